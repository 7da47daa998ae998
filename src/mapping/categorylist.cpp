/*
 * Parses both sites' category list answers into TCatInfos, builds their request addresses and
 * level names, and loads a site's stored categories into a CategoryTree. LoadCategoryTree reads
 * rows by level and ID, so parents are met before their children. m_nodes owns every node, while
 * m_top and each children list hold plain pointers into it. Both are then sorted by name, ignoring
 * case, and topDown and find walk that sorted order.
 */
#include "mapping/categorylist.h"

#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

// Words are tried before numbers, so "TRUE" and "2" both give true, while "yes" or an empty text
// gives nullopt.
std::optional<bool> booleanText(QStringView text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool number = false;
    const qlonglong value = text.toLongLong(&number);
    if (number)
        return value != 0;
    return std::nullopt;
}

namespace {

// A text that is not a 32-bit integer gives 0; for example, "3000000000" overflows qint32.
qint32 cidOf(const QString &text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TCatInfos ParseCategoryList(QStringView answer, Site site)
{
    TCatInfos categories;
    if (site == Site::Alibaba) {
        // For Alibaba, an item is the text from "id" to the first closing brace; an unreadable
        // isLeaf counts as not a leaf.
        static const Pattern item(uR"~(("id".*?)})~");
        static const Pattern id(uR"~("id":(\d+))~");
        static const Pattern leaf(uR"~("isLeaf":"(.*?)")~");
        static const Pattern name(uR"~("name":"(.*?)")~");
        for (const QString &line : RegexCollectLines(answer, item, u"$1")) {
            TCatInfo info;
            info.cID = cidOf(RegexCollect(line, id, u"$1"));
            info.isLower = booleanText(RegexCollect(line, leaf, u"$1")).value_or(false);
            info.name = RegexCollect(line, name, u"$1");
            categories.append(info);
        }
        return categories;
    }
    // For Taobao, is_parent is read up to the next comma and inverted, so an unreadable value
    // counts as a parent; escaped "\/" in names becomes "/".
    static const Pattern item(uR"~({("cid":.*?)})~");
    static const Pattern id(uR"~("cid":(\d+))~");
    static const Pattern parent(uR"~("is_parent":(.*?),)~");
    static const Pattern name(uR"~("name":"(.*?)")~");
    for (const QString &line : RegexCollectLines(answer, item, u"$1")) {
        TCatInfo info;
        info.cID = cidOf(RegexCollect(line, id, u"$1"));
        info.isLower = !booleanText(RegexCollect(line, parent, u"$1")).value_or(true);
        info.name = ReplaceAll(RegexCollect(line, name, u"$1"), u"\\/", u"/");
        categories.append(info);
    }
    return categories;
}

QString LevelName(int level)
{
    static const QStringList names = {u"【一级】"_s, u"二级"_s, u"三级"_s, u"四级"_s, u"五级"_s,
                                      u"六级"_s,     u"七级"_s, u"八级"_s, u"九级"_s};
    // Level 3 gives names[2] "三级"; zero, negative numbers and 10 or above give "十级".
    return level >= 1 && level <= 9 ? names[level - 1] : u"十级"_s;
}

QString categoryListAddress(Site site, const SiteHosts &hosts, qint64 cID)
{
    if (site == Site::Alibaba)
        return u"http://"_s + hosts.aliOfferPostHost + u"/offer/post/json/categoryList.htm?categoryId="_s +
               QString::number(cID) + u"&tradeType=1"_s;
    return u"http://"_s + hosts.tbOpenHost + u"/api_tool/props/ajaxProps.php?cid="_s + QString::number(cID) +
           u"&action=childCid&restBool=false"_s;
}

QList<const CategoryNode *> CategoryTree::topDown() const
{
    QList<const CategoryNode *> order;
    order.reserve(qsizetype(m_nodes.size()));
    // Top-level nodes and each node's children are pushed in reverse so that they pop in list
    // order: with tops A and B, where A has child A1, the order is A, A1, B.
    std::vector<const CategoryNode *> stack(m_top.rbegin(), m_top.rend());
    while (!stack.empty()) {
        const CategoryNode *node = stack.back();
        stack.pop_back();
        order.append(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

const CategoryNode *CategoryTree::find(qint64 cID) const
{
    // Each lookup builds the whole top-down list.
    for (const CategoryNode *node : topDown()) {
        if (node->info.cID == cID)
            return node;
    }
    return nullptr;
}

CategoryTreeLoad LoadCategoryTree(Database &db, Site site)
{
    CategoryTreeLoad load;
    CategoryTree &tree = load.tree;
    QHash<qint64, CategoryNode *> byCid;
    Statement rows =
        db.prepare(u"Select cID, isLower, cName, pID from %1 order by cLevel, ID"_s.arg(categoryTable(site)));
    while (rows.next()) {
        auto node = std::make_unique<CategoryNode>();
        node->info.cID = qint32(rows.integer(0));
        node->info.isLower = rows.yes(1);
        node->info.name = rows.text(2);
        const qint64 parentCid = rows.integer(3);
        if (parentCid == 0) {
            tree.m_top.append(node.get());
        } else {
            CategoryNode *parent = byCid.value(parentCid);
            // A missing parent stops the load; the current node is dropped because it never
            // reaches m_nodes, and the nodes read before it stay.
            if (!parent) {
                load.error =
                    u"类目 %1(%2) 的父类目 %3 不存在"_s.arg(node->info.name).arg(node->info.cID).arg(parentCid);
                break;
            }
            node->parent = parent;
            parent->children.append(node.get());
        }
        // Only the first node of a repeated cID is recorded, so later children link to that
        // earliest node.
        if (!byCid.contains(node->info.cID))
            byCid.insert(node->info.cID, node.get());
        tree.m_nodes.push_back(std::move(node));
    }
    // A missing-parent error takes precedence over the statement's own error.
    if (load.error.isEmpty() && !rows.ok())
        load.error = rows.error();

    const auto byCaption = [](const CategoryNode *a, const CategoryNode *b) {
        return a->info.name.compare(b->info.name, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(tree.m_top.begin(), tree.m_top.end(), byCaption);
    for (const auto &node : tree.m_nodes)
        std::stable_sort(node->children.begin(), node->children.end(), byCaption);
    return load;
}

QString CategoryPath(const CategoryNode &node)
{
    QString path;
    // Walks upward and prepends, so for C under B under A the path is "A>>B>>" without C itself.
    for (const CategoryNode *up = node.parent; up; up = up->parent)
        path.prepend(up->caption() + u">>"_s);
    return path;
}

} // namespace rs
