#pragma once

#include "mapping/catalogstore.h"
#include "ui/options/optiondialogkind.h"
#include "ui/options/settingsform.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace rs {

class NumberLineEdit;

// The "选项" page: the options of UPDATEINFO shown and edited by controls, saved with the whole file by "&S保 存",
// reset with "&R还 原", and tracked: any change marks the options changed until they are saved or dropped.
class OptionsPage final : public QWidget, public SettingsForm
{
    Q_OBJECT

public:
    OptionsPage(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

    // "&R还 原" with its messages.
    void restore();

    // The text of the task the list shows now (saved or not).
    QString taskText() const;

Q_SIGNALS:
    // Restore has put the defaults into the store and the controls.
    void restored();
    void proxyRequested();
    void otherOptionsRequested();
    // The download window of a site's whole category tree.
    void categoryUpdateRequested(rs::Site site);
    void optionDialogRequested(rs::OptionDialogKind kind);
    // "类目属性对应管理": the pages of the category and attribute pairs.
    void mappingManagementRequested();

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void controlEdited() override;
    QWidget *buildRunGroup();
    QWidget *buildProductGroup();
    QWidget *buildImageGroup();
    QWidget *buildFinishGroup();
    QWidget *buildMessageGroup();
    QWidget *buildDescriptionGroup();
    QPushButton *addOptionButton(OptionDialogKind kind, const QString &name, const QString &caption);
    void updateDependents();
    void correctPageRange(bool startEdited);

    // Every control carries its member's name without "m_" as its object name.
    QComboBox *m_taskComboBox;
    QCheckBox *m_lapseCheckBox;
    NumberLineEdit *m_lapseTimeLineEdit;
    QLabel *m_lapseTimeLabel;
    NumberLineEdit *m_startPageLineEdit;
    NumberLineEdit *m_endPageLineEdit;
    NumberLineEdit *m_pageNumLineEdit;
    NumberLineEdit *m_listThreadLineEdit;
    NumberLineEdit *m_productThreadLineEdit;
    NumberLineEdit *m_listErrorLineEdit;
    NumberLineEdit *m_babyErrorLineEdit;
    NumberLineEdit *m_pageTimeoutLineEdit;
    NumberLineEdit *m_imageTimeoutLineEdit;
    QComboBox *m_downMessageComboBox;
    NumberLineEdit *m_messClearLineEdit;
    QLabel *m_messClearLabel;
    QCheckBox *m_messAllCheckBox;
    QCheckBox *m_salePropsCheckBox;
    QCheckBox *m_propsCheckBox;
    QCheckBox *m_autoKeyProCheckBox;
    QRadioButton *m_retailPriceRadioButton;
    QRadioButton *m_tradePriceRadioButton;
    NumberLineEdit *m_baseNumberLineEdit;
    QComboBox *m_imageModeComboBox;
    QComboBox *m_imageDirNameComboBox;
    QCheckBox *m_downloadImageCheckBox;
    QCheckBox *m_replaceImageCheckBox;
    QLabel *m_descPictureFailLabel;
    QCheckBox *m_realTimeDisplayCheckBox;
    QCheckBox *m_autoDetectMulCheckBox;
    QCheckBox *m_onlyNewCheckBox;
    QPushButton *m_saveButton;
    QPushButton *m_restoreButton;
    QPushButton *m_proxyButton;
    QPushButton *m_otherOptionsButton;
    QMap<OptionDialogKind, QPushButton *> m_optionButtons;
};

} // namespace rs
