/*
 * Adds category pairs on top of CategoryPairEditor with four buttons. saveAndAddNext checks the
 * picks, stores the pair through MappingPairs, shows it and clears the picks so the next pair can
 * be added. save does the same and then closes the window with accept. Each time the window is
 * shown, the picked cids are zeroed while the paths stay visible.
 */
#include "ui/mapping/categorypairaddwindow.h"

#include "foundation/database/datamodule.h"
#include "shell/mappingpairs.h"
#include "ui/main/windowprompter.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Creates a button with both a caption and an object name, so each button can be found by name.
QPushButton *named(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace

CategoryPairAddWindow::CategoryPairAddWindow(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter,
                                             QWidget *parent)
    : CategoryPairEditor(data, pairs, prompter, parent)
{
    setObjectName(u"categoryPairAddWindow"_s);
    setWindowTitle(u"增加类目对应关系"_s);
    QPushButton *saveButton = named(u"saveButton"_s, u"&S保存"_s);
    QPushButton *nextButton = named(u"saveAndAddNextButton"_s, u"&O保存并增加下一个"_s);
    QPushButton *resetButton = named(u"resetButton"_s, u"&R重置"_s);
    QPushButton *cancelButton = named(u"cancelButton"_s, u"&C取消"_s);
    for (QPushButton *button : {saveButton, nextButton, resetButton, cancelButton})
        addButton(button);
    connect(saveButton, &QPushButton::clicked, this, &CategoryPairAddWindow::save);
    connect(nextButton, &QPushButton::clicked, this, &CategoryPairAddWindow::saveAndAddNext);
    connect(resetButton, &QPushButton::clicked, this, &CategoryPairAddWindow::reset);
    connect(cancelButton, &QPushButton::clicked, this, &CategoryPairAddWindow::reject);
}

void CategoryPairAddWindow::showEvent(QShowEvent *event)
{
    // The paths of the last pair stay in sight, but a save needs new picks.
    m_aliCid = 0;
    m_tbCid = 0;
    CategoryPairEditor::showEvent(event);
}

bool CategoryPairAddWindow::saveAndAddNext()
{
    if (!checkPicked())
        return false;
    // On success the value is the new pair's id, which showPair then moves to.
    const Result<qint64> added = m_pairs.addCategoryPair(m_aliCid, m_tbCid);
    if (!added) {
        // A pair stored before pairing its attributes failed part way shows in the view: the window stays.
        m_prompter.information(added.error());
        // Shows the view's current row, since the failed call may have left part of a pair stored
        // there.
        showPair(m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbCat)));
        return false;
    }
    showPair(added.value());
    // Clears the picks only after a successful store, so a failed add keeps them for another try.
    reset();
    return true;
}

bool CategoryPairAddWindow::save()
{
    // The window closes only when the pair was stored.
    if (!saveAndAddNext())
        return false;
    accept();
    return true;
}

void CategoryPairAddWindow::reset()
{
    // Unlike showEvent, this also blanks the shown paths.
    setPicked(Site::Alibaba, 0, {});
    setPicked(Site::Taobao, 0, {});
}

} // namespace rs
