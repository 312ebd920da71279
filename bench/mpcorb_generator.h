// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up MPCORB.DAT for measuring the element readers: the MPC's "Export Format for
// Minor-Planet Orbits" with the real file's header, blank lines and sections, and a
// population of orbits shaped like the real one (mostly main belt; near-Earth objects,
// Hungarias, Mars-crossers, Hildas, Jupiter trojans, centaurs and trans-Neptunian objects
// in about the real shares). The same bytes on every machine and standard library: one
// fixed seed, splitmix64, and no arithmetic but IEEE's exactly rounded operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmoran::bench {

constexpr std::size_t kMpcorbBodies = 1'500'000;  // about the real file's bodies in 2025
constexpr std::size_t kMpcorbLineLength = 202;    // characters of a body's line, without its end

// The whole text: header, then `bodies` lines of 202 characters (numbered bodies, a blank
// line, unnumbered ones of several oppositions, a blank line, those of one), each ended by
// LF. Up to 10 million bodies keep their designations distinct.
std::string GenerateMpcorb(std::size_t bodies = kMpcorbBodies);

// A minor planet's number as columns 1-5 pack it: five digits to 99999, a letter and four
// digits to 619999 (A = 10 … z = 61), beyond "~" and four base-62 digits of number − 620000.
std::string PackedMinorPlanetNumber(std::uint64_t number);  // 1 <= number <= 15 396 335

// One gzip member holding the text, made by zlib at the level (0 none … 9 smallest).
std::string GzipOf(std::string_view text, int level = 6);

}  // namespace velmoran::bench
