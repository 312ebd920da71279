// SPDX-License-Identifier: GPL-3.0-or-later
#include "field_values.h"

#include <charconv>
#include <cmath>

namespace elements {
namespace {

bool IsLeapYear(std::int64_t year, bool gregorian) {
  if (!gregorian) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month, bool gregorian) {
  // clang-format off
  //                                Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec
  constexpr int kDaysInMonth[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // clang-format on
  return kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year, gregorian) ? 1 : 0);
}

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Julian Day Number of the day's noon, by the usual integer formulas with floored division.
std::int64_t DayNumber(std::int64_t year, int month, int day, bool gregorian) {
  const std::int64_t a = (14 - month) / 12;
  const std::int64_t y = year + 4800 - a;
  const std::int64_t m = month + 12 * a - 3;
  const std::int64_t days = day + (153 * m + 2) / 5 + 365 * y + FloorDivide(y, 4);
  if (gregorian) return days - FloorDivide(y, 100) + FloorDivide(y, 400) - 32045;
  return days - 32083;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::optional<double> NumberOf(std::string_view field) {
  std::string_view text = Trimmed(field);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> IntegerOf(std::string_view field) {
  std::string_view text = Trimmed(field);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> JulianDayOfCalendarDay(std::int64_t year, int month, double dayOfMonth) {
  constexpr std::int64_t kYearLimit = 1'000'000;  // years, far beyond any orbit's epoch
  if (year < -kYearLimit || year > kYearLimit || month < 1 || month > 12) return std::nullopt;
  if (!(dayOfMonth >= 1.0)) return std::nullopt;  // NaN too
  const double wholeDay = std::floor(dayOfMonth);
  const int day = int(std::min(wholeDay, 99.0));
  const bool gregorian = year * 10000 + month * 100 + day >= 15821015;
  if (day > DaysInMonth(year, month, gregorian)) return std::nullopt;
  if (year == 1582 && month == 10 && day > 4 && day < 15) return std::nullopt;  // left out by the reform
  const long double midnight = (long double)DayNumber(year, month, day, gregorian) - 0.5L;
  return double(midnight + ((long double)dayOfMonth - wholeDay));
}

std::string GermanNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

std::string ConicProblem(const orbital::ConicElements& c) {
  struct Value {
    const char* name;
    double value;
  } const values[] = {
      {"Periheldistanz", c.perihelionDistanceAu},     {"Exzentrizität", c.eccentricity},
      {"Neigung", c.inclinationDegrees},              {"Knotenlänge", c.ascendingNodeDegrees},
      {"Argument des Perihels", c.perihelionArgumentDegrees}, {"Periheldatum", c.perihelionJd},
  };
  for (const Value& v : values) {
    if (!std::isfinite(v.value)) return std::string(v.name) + " ist keine endliche Zahl";
  }
  if (!(c.perihelionDistanceAu > 0)) {
    return "Periheldistanz " + GermanNumber(c.perihelionDistanceAu) + " AE ist nicht positiv";
  }
  if (c.eccentricity < 0) return "Exzentrizität " + GermanNumber(c.eccentricity) + " ist negativ";
  if (c.inclinationDegrees < 0 || c.inclinationDegrees > 180) {
    return "Neigung " + GermanNumber(c.inclinationDegrees) + "° liegt nicht zwischen 0 und 180";
  }
  return {};
}

}  // namespace elements
