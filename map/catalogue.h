// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in body catalogue: 32 entries of six text lines each.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "geometry.h"

namespace velmoran {

// Lines per body: the name, then its five values.
inline constexpr qsizetype kLinesPerBody = 6;

// The 192 lines: per body its name, longitude of perihelion (degrees), semi-major
// axis (AU), eccentricity, perihelion passage (decimal year) and period (years).
const QStringList& BodyCatalogue();

// The names for the check list: from line 0 on, a name then five skipped lines,
// stopping at the end or at a line that begins with "[".
QStringList CatalogueWalk(const QStringList& lines);

// Index of the first line equal to name, letter case ignored; -1 when none is.
qsizetype IndexOf(const QStringList& lines, QStringView name);

// The five value lines after the name line (index nameLine), read with Val, and p
// derived from them; nullopt when nameLine is not followed by five lines.
std::optional<BodyOrbit> ReadBodyOrbit(const QStringList& catalogue, qsizetype nameLine);

}  // namespace velmoran
