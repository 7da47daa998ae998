#pragma once

#include "run/runprogress.h"

#include <QString>

namespace rs {

// The progress line of a terminal: a bar of the share done, then the figures, cut to fit `columns` (a Chinese
// character takes two), so that the line never wraps and a carriage return can redraw it in place.
QString progressLine(const RunProgress &progress, const RunPace &pace, int columns);

// The columns a text takes on a terminal: two for the wide characters of East Asian scripts, one otherwise.
int terminalWidth(QStringView text);

} // namespace rs
