#pragma once

#include "foundation/settings/settingsvalues.h"
#include "ui/options/optiondialog.h"

#include <QPointer>

#include <array>
#include <vector>

class QPlainTextEdit;
class QTabWidget;

namespace rs {

// "产品描述批量编辑": the edit mode and one page per mode with its HTML snippets and keyword options. Choosing a
// page chooses its mode; the placeholder labels insert their text where the caret of the focused editor is.
class DescBatchEditDialog final : public OptionDialog
{
    Q_OBJECT

public:
    static constexpr int ModeCount = 7;

    DescBatchEditDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);
    // The editor of a list file of this dialog.
    QPlainTextEdit *editor(SettingsList list) const;
    // An option box: `set` is one of "PT", "QSTZ", "JSTZ", "Del1", "Del2"; `option` one of YM, DXX, QBJ, KG, HH.
    QCheckBox *optionCheckBox(const QString &set, const QString &option) const;

    // "&R重  来": empties every editor of the current page.
    void resetPage();
    // Inserts a placeholder at the caret of the editor that last had the focus (on the current page).
    void insertPlaceholder(const QString &placeholder);

private:
    struct Editor
    {
        SettingsList list;
        int page;
        QPlainTextEdit *edit;
    };
    struct OptionSet
    {
        QString name;
        KeywordOptions DescEdit::*member;
        std::array<QCheckBox *, 5> boxes{}; // YM, DXX, QBJ, KG, HH; nullptr where the set has no such option
    };

    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    QWidget *editorBlock(SettingsList list, int page, const QString &label);
    QWidget *optionRow(const QString &set, bool withKeep);

    QComboBox *m_modeComboBox;
    QTabWidget *m_pageTabWidget;
    QPushButton *m_resetButton;
    std::vector<Editor> m_editors;
    std::vector<OptionSet> m_optionSets;
    QPointer<QPlainTextEdit> m_lastEditor;
};

} // namespace rs
