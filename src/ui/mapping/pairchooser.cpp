#include "ui/mapping/pairchooser.h"

#include "foundation/database/datamodule.h"
#include "shell/mappingpairs.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/mappinggrid.h"
#include "ui/mapping/pairpicker.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The name columns of a pair grid: the Alibaba one, then the Taobao one.
constexpr int AliNameColumn = 1;
constexpr int TbNameColumn = 2;

Site sideOf(int column)
{
    return column == AliNameColumn ? Site::Alibaba : Site::Taobao;
}

} // namespace

PairChooser::PairChooser(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *window)
    : QObject(window), m_data(data), m_pairs(pairs), m_prompter(prompter), m_window(window)
{
}

void PairChooser::attachAttributeGrid(MappingGrid *grid)
{
    grid->setChoiceColumns({AliNameColumn, TbNameColumn});
    connect(grid, &MappingGrid::choiceRequested, this,
            [this, grid](int row, int column, const QRect &cell) { chooseAttribute(grid, row, sideOf(column), cell); });
}

void PairChooser::attachValueGrid(MappingGrid *grid)
{
    grid->setChoiceColumns({AliNameColumn, TbNameColumn});
    connect(grid, &MappingGrid::choiceRequested, this,
            [this, grid](int row, int column, const QRect &cell) { chooseValue(grid, row, sideOf(column), cell); });
}

PairPicker *PairChooser::attributePicker(Site side)
{
    PairPicker *&picker = m_pickers[side == Site::Alibaba ? 0 : 1];
    if (!picker)
        picker =
            new PairPicker(PairPicker::Kind::Attribute,
                           m_data.view(side == Site::Alibaba ? ViewName::AdqAliPro : ViewName::AdqTbPro), m_window);
    return picker;
}

PairPicker *PairChooser::valuePicker(Site side)
{
    PairPicker *&picker = m_pickers[side == Site::Alibaba ? 2 : 3];
    if (!picker)
        picker =
            new PairPicker(PairPicker::Kind::Value,
                           m_data.view(side == Site::Alibaba ? ViewName::AdqAliVal : ViewName::AdqTbVal), m_window);
    return picker;
}

void PairChooser::chooseAttribute(MappingGrid *grid, int row, Site side, const QRect &cell)
{
    View &pairs = grid->view();
    const bool blank = grid->isBlankRow(row);
    const qint64 pairId = blank ? 0 : pairs.value(row, u"mid").toLongLong();
    const qint64 current = blank ? 0 : pairs.value(row, side == Site::Alibaba ? u"apid" : u"tpid").toLongLong();
    const std::optional<qint64> chosen = attributePicker(side)->choose(current, cell);
    if (!chosen)
        return;
    const qint64 categoryPair = m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbCat));
    const Result<qint64> stored = m_pairs.chooseAttribute(pairId, side, *chosen, categoryPair, m_rematchValues);
    const Result<void> requeried = m_data.RequeryView(pairs, stored.valueOr(pairId));
    if (!stored.ok())
        m_prompter.information(stored.error());
    else if (!requeried)
        m_prompter.information(requeried.error());
}

void PairChooser::chooseValue(MappingGrid *grid, int row, Site side, const QRect &cell)
{
    View &pairs = grid->view();
    const bool blank = grid->isBlankRow(row);
    const qint64 pairId = blank ? 0 : pairs.value(row, u"mid").toLongLong();
    const qint64 current = blank ? 0 : pairs.value(row, side == Site::Alibaba ? u"avid" : u"tvid").toLongLong();
    const std::optional<qint64> chosen = valuePicker(side)->choose(current, cell);
    if (!chosen)
        return;
    const qint64 attributePair = m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbPro));
    const Result<qint64> stored = m_pairs.chooseValue(pairId, side, *chosen, attributePair);
    const Result<void> requeried = m_data.RequeryView(pairs, stored.valueOr(pairId));
    if (!stored.ok())
        m_prompter.information(stored.error());
    else if (!requeried)
        m_prompter.information(requeried.error());
}

} // namespace rs
