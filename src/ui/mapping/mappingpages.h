#pragma once

#include "mapping/catalogstore.h"

#include <QWidget>

namespace rs {

class DataModule;
class MappingGrid;
class MappingPairs;
class PairChooser;
class WindowPrompter;

// The management view of the correspondences between the two sites, on the main window's hidden pages. The grids
// show the shared views, so choosing a category pair shows its attribute pairs and sale aliases, and choosing an
// attribute pair its value pairs. Pairs are deleted through the engine's MappingPairs.

// "类目和属性转换": the category pairs, with the attribute pairs of the current one below.
class CategoryMappingPage final : public QWidget
{
    Q_OBJECT

public:
    CategoryMappingPage(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *parent = nullptr);

    MappingGrid *categoryGrid() const { return m_categoryGrid; }
    MappingGrid *attributeGrid() const { return m_attributeGrid; }

    // "&E修改" and the double click: the change window of the current pair, when there is one.
    void changeCurrentPair();
    PairChooser *chooser() const { return m_chooser; }

Q_SIGNALS:
    void addPairRequested();
    void changePairRequested();
    // The tree window of a site, for browsing.
    void treeRequested(rs::Site site);
    // The attribute window of a site.
    void attributesRequested(rs::Site site);

private:
    WindowPrompter &m_prompter;
    MappingGrid *m_categoryGrid;
    MappingGrid *m_attributeGrid;
    PairChooser *m_chooser;
};

// "属性名和值转换": the attribute pairs of the current category pair, with the value pairs of the current one.
class AttributeMappingPage final : public QWidget
{
    Q_OBJECT

public:
    AttributeMappingPage(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *parent = nullptr);

    MappingGrid *attributeGrid() const { return m_attributeGrid; }
    MappingGrid *valueGrid() const { return m_valueGrid; }

    PairChooser *chooser() const { return m_chooser; }

Q_SIGNALS:
    // The attribute window of a site.
    void attributesRequested(rs::Site site);

private:
    MappingGrid *m_attributeGrid;
    MappingGrid *m_valueGrid;
    PairChooser *m_chooser;
};

// "销售属性别名": the sale attribute aliases of the current category pair; shown only.
class SaleAliasPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SaleAliasPage(DataModule &data, QWidget *parent = nullptr);

    MappingGrid *aliasGrid() const { return m_aliasGrid; }

private:
    MappingGrid *m_aliasGrid;
};

} // namespace rs
