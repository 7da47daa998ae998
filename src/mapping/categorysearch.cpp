/*
 * Scans the category list linearly from `from`, one step either way, for a caption containing the
 * text; the loop bounds make an out-of-range start return -1.
 */
#include "mapping/categorysearch.h"

namespace rs {

int FindCategory(const QList<const CategoryNode *> &nodes, QStringView text, int from, SearchDirection direction)
{
    if (text.isEmpty())
        return -1;
    const int step = direction == SearchDirection::Forwards ? 1 : -1;
    for (int i = from; i >= 0 && i < nodes.size(); i += step) {
        if (nodes.at(i)->caption().contains(text))
            return i;
    }
    return -1;
}

} // namespace rs
