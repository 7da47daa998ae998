#pragma once

#include "ui/mapping/categorypaireditor.h"

namespace rs {

// "增加类目对应关系": pairs two picked leaf categories, with their attributes paired by name.
class CategoryPairAddWindow final : public CategoryPairEditor
{
    Q_OBJECT

public:
    CategoryPairAddWindow(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *parent = nullptr);

    // "&S保存" and "&O保存并增加下一个": true when the pair was stored.
    bool save();
    bool saveAndAddNext();
    // "&R重置".
    void reset();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace rs
