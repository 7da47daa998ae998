/*
 * Holds the mapping editor windows of the main window and routes the management pages' requests to
 * them. Each window is created on first request with the same owner window and then reused. The
 * add and change windows ask for a category tree, which opens in a pick mode naming that editor. A
 * tree opened from a page gets Browse mode and no editor.
 */
#include "ui/mapping/mappingeditors.h"

#include "foundation/database/datamodule.h"
#include "ui/mapping/categorypairaddwindow.h"
#include "ui/mapping/categorypairchangewindow.h"
#include "ui/mapping/conversionwindow.h"
#include "ui/mapping/mappingpages.h"
#include "ui/mapping/mappingwindows.h"

namespace rs {

MappingEditors::MappingEditors(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, MappingWindows &windows,
                               QWidget *window)
    : QObject(window), m_data(data), m_pairs(pairs), m_prompter(prompter), m_windows(windows), m_window(window)
{
}

void MappingEditors::attach(CategoryMappingPage *categoryPage, AttributeMappingPage *attributePage)
{
    connect(categoryPage, &CategoryMappingPage::addPairRequested, this, &MappingEditors::openAdd);
    connect(categoryPage, &CategoryMappingPage::changePairRequested, this, &MappingEditors::openChange);
    connect(categoryPage, &CategoryMappingPage::treeRequested, this,
            [this](Site site) { openTree(site, PickMode::Browse); });
    connect(categoryPage, &CategoryMappingPage::attributesRequested, this, &MappingEditors::openAttributes);
    connect(attributePage, &AttributeMappingPage::attributesRequested, this, &MappingEditors::openAttributes);
}

CategoryTreeWindow *MappingEditors::treeWindow(Site site)
{
    // Alibaba takes slot 0 and any other site slot 1; the reference lets a new window be stored in
    // place.
    CategoryTreeWindow *&tree = m_trees[site == Site::Alibaba ? 0 : 1];
    if (!tree)
        tree = new CategoryTreeWindow(m_data.db(), site, m_prompter, m_windows, m_window);
    return tree;
}

CategoryPairAddWindow *MappingEditors::addWindow()
{
    if (!m_add) {
        m_add = new CategoryPairAddWindow(m_data, m_pairs, m_prompter, m_window);
        // A tree request from the add window opens that site's tree in ForAdd mode, handed the add
        // window; the change window does the same with ForChange.
        connect(m_add, &CategoryPairEditor::treeRequested, this,
                [this](Site site) { treeWindow(site)->open(PickMode::ForAdd, m_add); });
    }
    return m_add;
}

CategoryPairChangeWindow *MappingEditors::changeWindow()
{
    if (!m_change) {
        m_change = new CategoryPairChangeWindow(m_data, m_pairs, m_prompter, m_window);
        connect(m_change, &CategoryPairEditor::treeRequested, this,
                [this](Site site) { treeWindow(site)->open(PickMode::ForChange, m_change); });
    }
    return m_change;
}

ConversionWindow *MappingEditors::conversionWindow()
{
    if (!m_conversion)
        m_conversion = new ConversionWindow(m_data, m_pairs, m_prompter, m_windows, m_window);
    return m_conversion;
}

void MappingEditors::openTree(Site site, PickMode mode)
{
    treeWindow(site)->open(mode, nullptr);
}

void MappingEditors::openAdd()
{
    // Shown, raised and activated, so an add window already open behind others comes to the front.
    CategoryPairAddWindow *window = addWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

void MappingEditors::openChange()
{
    changeWindow()->open();
}

void MappingEditors::openAttributes(Site site)
{
    // The cid is read from the current row of the category pair view, alicid or tbcid by site. The
    // attribute window opens without starting a download.
    const QueryModel &pairs = m_data.view(ViewName::AdqAliTbCat);
    const qint64 cid = pairs.currentValue(site == Site::Alibaba ? u"alicid" : u"tbcid").toLongLong();
    m_windows.openAttributes(site, cid, false);
}

} // namespace rs
