#pragma once

#include "mapping/categorylist.h"

#include <QList>
#include <QStringView>

namespace rs {

enum class SearchDirection { Forwards, Backwards };

// The index in nodes (a tree in top-down order) of the first node from `from` on (or back from `from` to the
// first node) whose caption contains text, exactly and with letter case counting; -1 when none does or the text
// is empty. A start outside the list finds nothing.
int FindCategory(const QList<const CategoryNode *> &nodes, QStringView text, int from,
                 SearchDirection direction = SearchDirection::Forwards);

} // namespace rs
