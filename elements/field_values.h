// SPDX-License-Identifier: GPL-3.0-or-later
// What every reader does with a field's text: trims it, reads a number as
// std::from_chars does ("." as the decimal point), turns a calendar day into a Julian Day,
// and checks that the elements make an orbit, with the German reason where they do not.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "orbital/conic_motion.h"

namespace elements {

// The text without the spaces and tabs around it.
std::string_view Trimmed(std::string_view text);

// A decimal number, spaces around it allowed, a leading "+" too; nothing else in the field.
// nullopt for an empty field, other text or a value that is not finite.
std::optional<double> NumberOf(std::string_view field);

// A whole number in decimal, spaces around it allowed; nullopt otherwise.
std::optional<std::int64_t> IntegerOf(std::string_view field);

// Julian Day (TT) of a calendar day of the Gregorian calendar (the Julian one before
// 1582 October 15), dayOfMonth counting from 1.0 at its 0 h: 2022 August 9.0 gives
// 2459800.5. nullopt for a month outside 1..12 or a day outside its month (the fraction
// included: 31.5 of a 31-day month is fine, 32.0 is not).
std::optional<double> JulianDayOfCalendarDay(std::int64_t year,  // astronomical year
                                             int month,          // 1..12
                                             double dayOfMonth); // 1.0 <= d < last day + 1

// A German name for the value in a reason: "200" for 200.0, "0,25" for 0.25.
std::string GermanNumber(double value);

// Why the elements make no orbit, or an empty text when they do. Checks, in this order,
// that each is finite and that q > 0, e >= 0, 0 <= i <= 180.
std::string ConicProblem(const orbital::ConicElements& elements);

// Whether ConicProblem finds nothing, without building its text. Inline: every body of
// every reader passes it.
inline bool MakesAnOrbit(const orbital::ConicElements& c) {
  return std::isfinite(c.perihelionDistanceAu) && std::isfinite(c.eccentricity) &&
         std::isfinite(c.inclinationDegrees) && std::isfinite(c.ascendingNodeDegrees) &&
         std::isfinite(c.perihelionArgumentDegrees) && std::isfinite(c.perihelionJd) &&
         c.perihelionDistanceAu > 0 && c.eccentricity >= 0 && c.inclinationDegrees >= 0 &&
         c.inclinationDegrees <= 180;
}

}  // namespace elements
