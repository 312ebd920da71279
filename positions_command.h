// SPDX-License-Identifier: GPL-3.0-or-later
// velmoran --positions: where the bodies of element files stand on one day, as CSV on
// standard output, with no window and no display.
#pragma once

#include <QStringList>

namespace velmoran {

// Prints the header and one row per body read, the files in the order given; every line
// left out and every file refused goes to standard error in German with the file's name.
// Returns 0 when every file gave at least one body, 1 otherwise.
int PrintPositions(const QStringList& files, int year, int month, int day);

}  // namespace velmoran
