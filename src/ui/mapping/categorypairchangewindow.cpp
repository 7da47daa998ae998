/*
 * Changes the category pair that is current in the pair view. open copies that row's id, both cids
 * and both paths as the shown pair and shows the window. reset returns the picks to the shown
 * pair. change stores new picks only when a cid differs from the shown one and then closes the
 * window with accept. Calling open first is what loads the pair; otherwise the shown values are
 * whatever was last loaded.
 */
#include "ui/mapping/categorypairchangewindow.h"

#include "foundation/database/datamodule.h"
#include "shell/mappingpairs.h"
#include "ui/main/windowprompter.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rs {

CategoryPairChangeWindow::CategoryPairChangeWindow(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter,
                                                   QWidget *parent)
    : CategoryPairEditor(data, pairs, prompter, parent)
{
    setObjectName(u"categoryPairChangeWindow"_s);
    setWindowTitle(u"修改类目对应关系"_s);
    auto *changeButton = new QPushButton(u"&E修改"_s);
    changeButton->setObjectName(u"changeButton"_s);
    auto *resetButton = new QPushButton(u"&R重置"_s);
    resetButton->setObjectName(u"resetButton"_s);
    auto *cancelButton = new QPushButton(u"&C取消"_s);
    cancelButton->setObjectName(u"cancelButton"_s);
    for (QPushButton *button : {changeButton, resetButton, cancelButton})
        addButton(button);
    connect(changeButton, &QPushButton::clicked, this, &CategoryPairChangeWindow::change);
    connect(resetButton, &QPushButton::clicked, this, &CategoryPairChangeWindow::reset);
    connect(cancelButton, &QPushButton::clicked, this, &CategoryPairChangeWindow::reject);
}

void CategoryPairChangeWindow::open()
{
    // Everything is read from the view's current row, so the pair to change must be current before
    // open is called.
    const QueryModel &pairs = m_data.view(ViewName::AdqAliTbCat);
    m_pairId = pairs.currentId();
    m_shownAliCid = pairs.currentValue(u"alicid").toLongLong();
    m_shownTbCid = pairs.currentValue(u"tbcid").toLongLong();
    m_shownAliPath = pairs.currentValue(u"alicName").toString();
    m_shownTbPath = pairs.currentValue(u"tbcName").toString();
    // Picks are restored before show, so the window never appears with the picks of an earlier
    // pair.
    reset();
    show();
    raise();
    activateWindow();
}

void CategoryPairChangeWindow::reset()
{
    setPicked(Site::Alibaba, m_shownAliCid, m_shownAliPath);
    setPicked(Site::Taobao, m_shownTbCid, m_shownTbPath);
}

bool CategoryPairChangeWindow::change()
{
    if (!checkPicked())
        return false;
    // If neither cid changed, nothing is written but the window still closes. Re-picking the same
    // two categories therefore just accepts.
    if (m_aliCid != m_shownAliCid || m_tbCid != m_shownTbCid) {
        const Result<void> changed = m_pairs.changeCategoryPair(m_pairId, m_aliCid, m_tbCid);
        if (!changed) {
            // On failure the window stays open with the user's picks.
            m_prompter.information(changed.error());
            return false;
        }
        // After a successful store, the view is moved back to the changed pair's row.
        showPair(m_pairId);
    }
    accept();
    return true;
}

} // namespace rs
