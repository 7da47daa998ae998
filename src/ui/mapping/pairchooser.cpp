/*
 * Routes the choice requests of attached pair grids to one of four PairPickers, made on first use,
 * stores the choice through MappingPairs and re-runs the grid's view. The path runs from
 * attachGrid through the grid's choiceRequested signal to choose(), then picker(), then
 * chooseAttribute or chooseValue, and ends at RequeryView.
 */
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
// Must match the order of the pair grids' columns (code, Alibaba name, Taobao name, code).
constexpr int TbNameColumn = 2;

Site sideOf(int column)
{
    // Any column but 1 maps to Taobao; attachGrid limits choice columns to 1 and 2.
    return column == AliNameColumn ? Site::Alibaba : Site::Taobao;
}

} // namespace

// Parented to the window, as are the pickers, so all of them go with it.
PairChooser::PairChooser(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *window)
    : QObject(window), m_data(data), m_pairs(pairs), m_prompter(prompter), m_window(window)
{
}

void PairChooser::attachGrid(MappingGrid *grid, PairPicker::Kind kind)
{
    grid->setChoiceColumns({AliNameColumn, TbNameColumn});
    // The lambda captures the grid and kind, so one chooser can serve several grids of different
    // kinds.
    connect(grid, &MappingGrid::choiceRequested, this, [this, grid, kind](int row, int column, const QRect &cell) {
        choose(grid, kind, row, sideOf(column), cell);
    });
}

PairPicker *PairChooser::picker(PairPicker::Kind kind, Site side)
{
    const bool attribute = kind == PairPicker::Kind::Attribute;
    const bool alibaba = side == Site::Alibaba;
    // Slots: attribute Alibaba 0, attribute Taobao 1, value Alibaba 2, value Taobao 3. The
    // reference lets the assignment below fill the array.
    PairPicker *&picker = m_pickers[(attribute ? 0 : 2) + (alibaba ? 0 : 1)];
    if (!picker) {
        const ViewName choices = attribute ? (alibaba ? ViewName::AdqAliPro : ViewName::AdqTbPro)
                                           : (alibaba ? ViewName::AdqAliVal : ViewName::AdqTbVal);
        // The picker lists rows from the shared view, so its contents follow whatever that view
        // currently holds.
        picker = new PairPicker(kind, m_data.view(choices), m_window);
    }
    return picker;
}

void PairChooser::choose(MappingGrid *grid, PairPicker::Kind kind, int row, Site side, const QRect &cell)
{
    const bool attribute = kind == PairPicker::Kind::Attribute;
    const bool alibaba = side == Site::Alibaba;
    QueryModel &pairs = grid->view();
    // A blank row has no pair yet: pair id 0 goes to the store and current 0 opens the picker on
    // its first row.
    const bool blank = grid->isBlankRow(row);
    const qint64 pairId = blank ? 0 : pairs.value(row, u"mid").toLongLong();
    const QStringView choiceColumn = attribute ? (alibaba ? u"apid" : u"tpid") : (alibaba ? u"avid" : u"tvid");
    const qint64 current = blank ? 0 : pairs.value(row, choiceColumn).toLongLong();
    const std::optional<qint64> chosen = picker(kind, side)->choose(current, cell);
    // Cancel or a click elsewhere: nothing stored, no requery.
    if (!chosen)
        return;
    // A new pair belongs to the current pair one level up: the category pair of an attribute pair, the attribute
    // pair of a value pair.
    const qint64 parentPair =
        m_data.CurrentViewId(m_data.view(attribute ? ViewName::AdqAliTbCat : ViewName::AdqAliTbPro));
    // Only attribute choices take m_rematchValues.
    const Result<qint64> stored = attribute
                                      ? m_pairs.chooseAttribute(pairId, side, *chosen, parentPair, m_rematchValues)
                                      : m_pairs.chooseValue(pairId, side, *chosen, parentPair);
    // Positions on the stored pair's id, or the old pairId when storing failed (0 for a blank
    // row). If a blank row's store returns 57, the view re-runs on pair 57.
    const Result<void> requeried = m_data.RequeryView(pairs, stored.valueOr(pairId));
    // The store error wins; a requery error is shown only when storing succeeded.
    if (!stored.ok())
        m_prompter.information(stored.error());
    else if (!requeried)
        m_prompter.information(requeried.error());
}

} // namespace rs
