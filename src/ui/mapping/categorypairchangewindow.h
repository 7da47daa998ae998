#pragma once

#include "ui/mapping/categorypaireditor.h"

namespace rs {

// "修改类目对应关系": points the current category pair of the management view at other categories.
class CategoryPairChangeWindow final : public CategoryPairEditor
{
    Q_OBJECT

public:
    CategoryPairChangeWindow(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter,
                             QWidget *parent = nullptr);

    // Takes the current pair of the category pair view; shows the window.
    void open();
    // "&E修改": true when the window closed.
    bool change();
    // "&R重置": the categories of the pair as it was shown.
    void reset();

    qint64 pairId() const { return m_pairId; }

private:
    qint64 m_pairId = 0;
    qint64 m_shownAliCid = 0;
    qint64 m_shownTbCid = 0;
    QString m_shownAliPath;
    QString m_shownTbPath;
};

} // namespace rs
