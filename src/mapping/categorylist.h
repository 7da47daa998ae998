#pragma once

#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "foundation/settings/sitehosts.h"
#include "mapping/catalogstore.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace rs {

// The categories of one category list answer, in answer order.
TCatInfos ParseCategoryList(QStringView answer, Site site);

// "【一级】", "二级" ... "九级"; any other number "十级".
QString LevelName(int level);

// The address of the list of the children of a category (0: the top level).
QString categoryListAddress(Site site, const SiteHosts &hosts, qint64 cID);

// A boolean text: "true" or "false" in any letter case, or a number (0 false, any other true).
std::optional<bool> booleanText(QStringView text);

// One node of a category tree: a stored category with its children sorted by name, ignoring letter case.
struct CategoryNode final
{
    TCatInfo info;
    CategoryNode *parent = nullptr;
    QList<CategoryNode *> children;
    QString caption() const { return info.name; }
};

struct CategoryTreeLoad;

// The categories of one site as a tree, for the tree windows.
class CategoryTree final
{
public:
    const QList<CategoryNode *> &topLevel() const { return m_top; }
    int size() const { return int(m_nodes.size()); }
    // The nodes in top-down order (each node before its children, siblings in their order).
    QList<const CategoryNode *> topDown() const;
    // The first node of that cID in top-down order; null when there is none.
    const CategoryNode *find(qint64 cID) const;

private:
    friend CategoryTreeLoad LoadCategoryTree(Database &db, Site site);
    std::vector<std::unique_ptr<CategoryNode>> m_nodes;
    QList<CategoryNode *> m_top;
};

struct CategoryTreeLoad final
{
    CategoryTree tree;
    QString error; // a database error, or a row whose parent was not loaded before it (the nodes before it stay)
};

// Builds the tree from the site's category table, rows by level and ID.
CategoryTreeLoad LoadCategoryTree(Database &db, Site site);

// The captions of the node's ancestors from the top down, each followed by ">>"; empty for a top-level node.
QString CategoryPath(const CategoryNode &node);

} // namespace rs
