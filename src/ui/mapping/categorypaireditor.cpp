/*
 * Builds the widgets the add and change windows share: two read-only path boxes, two tree buttons
 * that emit treeRequested with their site, and a button row that subclasses extend with addButton.
 * A tree window's pick arrives through setPicked, which stores the cID in m_aliCid or m_tbCid and
 * shows the path. checkPicked tests those cIDs before a save. showPair re-runs the category pair
 * view on a pair id and reports a failure through the prompter.
 */
#include "ui/mapping/categorypaireditor.h"

#include "foundation/database/datamodule.h"
#include "ui/main/windowprompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

CategoryPairEditor::CategoryPairEditor(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *parent)
    : QDialog(parent), m_data(data), m_pairs(pairs), m_prompter(prompter)
{
    // Not modal, so other windows of the application, such as a tree window, stay usable while
    // this one is shown.
    setModal(false);
    resize(640, 200);
    m_aliPathLineEdit = new QLineEdit;
    m_aliPathLineEdit->setObjectName(u"aliPathLineEdit"_s);
    // Read-only: the two paths change only through setPicked, never by typing.
    m_aliPathLineEdit->setReadOnly(true);
    m_tbPathLineEdit = new QLineEdit;
    m_tbPathLineEdit->setObjectName(u"tbPathLineEdit"_s);
    m_tbPathLineEdit->setReadOnly(true);
    auto *aliTreeButton = new QPushButton(u"&A阿里类目树>>"_s);
    aliTreeButton->setObjectName(u"aliTreeButton"_s);
    auto *tbTreeButton = new QPushButton(u"&T淘宝类目树>>"_s);
    tbTreeButton->setObjectName(u"tbTreeButton"_s);
    connect(aliTreeButton, &QPushButton::clicked, this, [this] { Q_EMIT treeRequested(Site::Alibaba); });
    connect(tbTreeButton, &QPushButton::clicked, this, [this] { Q_EMIT treeRequested(Site::Taobao); });

    auto *form = new QFormLayout;
    form->addRow(u"阿里类目："_s, m_aliPathLineEdit);
    form->addRow(u"淘宝类目："_s, m_tbPathLineEdit);
    // Kept as a member so that addButton can append the subclass buttons after the stretch, at the
    // right edge of the row.
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(aliTreeButton);
    m_buttons->addWidget(tbTreeButton);
    m_buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(m_buttons);
}

QString CategoryPairEditor::pathText(Site site) const
{
    return (site == Site::Alibaba ? m_aliPathLineEdit : m_tbPathLineEdit)->text();
}

// Writes the cID and the shown path of one site together, so pickedCid and pathText stay in step.
// A cID of 0 makes checkPicked treat the site as not picked again.
void CategoryPairEditor::setPicked(Site site, qint64 cid, const QString &path)
{
    (site == Site::Alibaba ? m_aliCid : m_tbCid) = cid;
    (site == Site::Alibaba ? m_aliPathLineEdit : m_tbPathLineEdit)->setText(path);
}

void CategoryPairEditor::addButton(QPushButton *button)
{
    m_buttons->addWidget(button);
}

// Alibaba is checked first, so when neither category is picked only the Alibaba message is shown.
bool CategoryPairEditor::checkPicked()
{
    if (m_aliCid == 0) {
        m_prompter.information(u"请先选择阿里类目..."_s);
        return false;
    }
    if (m_tbCid == 0) {
        m_prompter.information(u"请先选择淘宝类目..."_s);
        return false;
    }
    return true;
}

void CategoryPairEditor::showPair(qint64 pairId)
{
    // The result is only reported, not returned, so a caller cannot tell whether the re-run
    // worked.
    const Result<void> requeried = m_data.RequeryView(m_data.view(ViewName::AdqAliTbCat), pairId);
    if (!requeried)
        m_prompter.information(requeried.error());
}

} // namespace rs
