// SPDX-License-Identifier: GPL-3.0-or-later
// The MPC's one-line formats: minor planets ("Export Format for Minor-Planet Orbits", as in
// MPCORB.DAT, NEA.DAT, DistantObjects.DAT and the ephemeris service's one-line output)
// and comets (CometEls.txt). One table of columns per format.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "element_set.h"
#include "read_report.h"

namespace elements {

enum class MpcLineFormat { MinorPlanet, Comet };

// The last packed epoch a minor-planet line gave and its Julian Day: nearly every line of
// MPCORB.DAT shares one epoch. The caller owns it, one per run of lines.
struct MpcLineCache {
  bool filled = false;       // false before the first epoch
  char packedEpoch[5] = {};  // the epoch's five columns
  double epochJd = 0;        // Julian Day (TT) of that epoch, days
};

// Which of the two formats a line (no line end, trailing spaces cut) is written in, by the
// shape of its columns; nullopt when it is neither.
std::optional<MpcLineFormat> MpcLineFormatOf(std::string_view line);

// Reads one line of the format into the set, or reports it (line number 1-based) with its
// German reason ("Exzentrizität fehlt", "Neigung 200° liegt nicht zwischen 0 und 180",
// "Zeile zu kurz") and adds nothing. Calls report.Read() once either way. A field past
// the end of a short line is blank. The name is the line's own (a minor planet's readable
// designation, a comet's name), else built from its packed designation: "(433)",
// "2022 GP4", "1P", "C/1995 O1". A minor planet's a and M become q and T; one without a
// takes a from its mean motion n. The cache only saves work: a line reads the same with
// any cache.
void ReadMinorPlanetLine(std::string_view line, std::uint64_t lineNumber, ElementSet& set,
                         ReadReport& report, MpcLineCache& cache);
// The numbers of a minor-planet line as the reader takes them, one per row of the format's
// table in its order, NaN for a row of text or a blank one: by the short path, which reads
// only a line in the usual form (spaces, digits, the point in its column, digits; no sign;
// every number given and in its range), or by the careful one, which reads any. nullopt
// where the path does not read the line: the short one for any other form, the careful
// one at its first fault. The reader tries the short path first; both give the same doubles.
enum class NumberPath : std::uint8_t { Short, Careful };
std::optional<std::vector<double>> MinorPlanetNumbers(std::string_view line, NumberPath path);

void ReadCometLine(std::string_view line, std::uint64_t lineNumber, ElementSet& set,
                   ReadReport& report);

}  // namespace elements
