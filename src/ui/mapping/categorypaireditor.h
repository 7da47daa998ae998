#pragma once

#include "mapping/catalogstore.h"

#include <QDialog>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace rs {

class DataModule;
class MappingPairs;
class WindowPrompter;

// What the add and change windows share: the picked Alibaba and Taobao categories (cID 0: none) with their paths,
// the buttons that open the tree windows to pick them, and the checks before a save.
class CategoryPairEditor : public QDialog
{
    Q_OBJECT

public:
    qint64 pickedCid(Site site) const { return site == Site::Alibaba ? m_aliCid : m_tbCid; }
    QString pathText(Site site) const;
    // A tree window hands over its pick.
    void setPicked(Site site, qint64 cid, const QString &path);

Q_SIGNALS:
    // "&A阿里类目树>>" or "&T淘宝类目树>>".
    void treeRequested(rs::Site site);

protected:
    CategoryPairEditor(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *parent);

    // The buttons of the window, right of the tree buttons.
    void addButton(QPushButton *button);
    // Both categories picked; else the message and false.
    bool checkPicked();
    // Re-runs the category pair view on the pair.
    void showPair(qint64 pairId);

    DataModule &m_data;
    MappingPairs &m_pairs;
    WindowPrompter &m_prompter;
    qint64 m_aliCid = 0;
    qint64 m_tbCid = 0;

private:
    QLineEdit *m_aliPathLineEdit;
    QLineEdit *m_tbPathLineEdit;
    QHBoxLayout *m_buttons;
};

} // namespace rs
