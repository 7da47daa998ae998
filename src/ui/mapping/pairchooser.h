#pragma once

#include "mapping/catalogstore.h"
#include "ui/mapping/pairpicker.h"

#include <QObject>

#include <array>

class QWidget;

namespace rs {

class DataModule;
class MappingPairs;
class MappingGrid;
class WindowPrompter;

// The drop-down choices of the pair grids: the name cells of an attribute pair grid choose an attribute of their
// site, those of a value pair grid a value. The choice is stored at once (a blank row becomes a new pair of the
// current category or attribute pair) and the grid's view is re-run on the pair.
class PairChooser final : public QObject
{
    Q_OBJECT

public:
    // The pickers open over window.
    PairChooser(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, QWidget *window);

    // The name cells of grid choose attributes (Kind::Attribute) or values (Kind::Value) of their site.
    void attachGrid(MappingGrid *grid, PairPicker::Kind kind);

    // Choosing another attribute for a pair pairs the new attribute's values by name (on by default).
    void setRematchValues(bool on) { m_rematchValues = on; }

private:
    // The choice of the cell of row in the site's column; cell is its place on the screen.
    void choose(MappingGrid *grid, PairPicker::Kind kind, int row, Site side, const QRect &cell);
    // The picker of a kind and site, made on first use.
    PairPicker *picker(PairPicker::Kind kind, Site side);

    DataModule &m_data;
    MappingPairs &m_pairs;
    WindowPrompter &m_prompter;
    QWidget *m_window;
    bool m_rematchValues = true;
    std::array<PairPicker *, 4> m_pickers{}; // attribute Alibaba, attribute Taobao, value Alibaba, value Taobao
};

} // namespace rs
