#pragma once

#include "mapping/catalogstore.h"
#include "ui/mapping/categorytreewindow.h"

#include <QObject>
#include <QPointer>

#include <array>

class QWidget;

namespace rs {

class AttributeMappingPage;
class CategoryMappingPage;
class CategoryPairAddWindow;
class CategoryPairChangeWindow;
class ConversionWindow;
class DataModule;
class MappingPairs;
class MappingWindows;
class WindowPrompter;

// The mapping windows of the main window, each made on first use and then shown again: the two category tree
// windows, the add and change windows of a category pair and the conversion window; and what the management
// pages ask of them.
class MappingEditors final : public QObject
{
    Q_OBJECT

public:
    // The windows open over window; windows are the download windows they open in turn.
    MappingEditors(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, MappingWindows &windows,
                   QWidget *window);

    void attach(CategoryMappingPage *categoryPage, AttributeMappingPage *attributePage);

    CategoryTreeWindow *treeWindow(Site site);
    CategoryPairAddWindow *addWindow();
    CategoryPairChangeWindow *changeWindow();
    ConversionWindow *conversionWindow();

    void openTree(Site site, PickMode mode);
    void openAdd();
    void openChange();
    // The attribute window of the current category pair's category of a site.
    void openAttributes(Site site);

private:
    DataModule &m_data;
    MappingPairs &m_pairs;
    WindowPrompter &m_prompter;
    MappingWindows &m_windows;
    QWidget *m_window;
    std::array<CategoryTreeWindow *, 2> m_trees{};
    CategoryPairAddWindow *m_add = nullptr;
    CategoryPairChangeWindow *m_change = nullptr;
    ConversionWindow *m_conversion = nullptr;
};

} // namespace rs
