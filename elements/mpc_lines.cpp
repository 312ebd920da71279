// SPDX-License-Identifier: GPL-3.0-or-later
// The MPC's one-line formats, each as one table of its columns after the MPC's "Export
// Format for Minor-Planet Orbits" and "Export Format for Comet Orbits" (the layout of
// CometEls.txt). A line's reason for being left out comes from the row of the field at
// fault. The minor-planet reader runs for every line of MPCORB.DAT: it allocates nothing
// but what the set keeps, and reads the usual fixed-point numbers without std::from_chars.
#include "mpc_lines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "designations.h"
#include "field_values.h"
#include "orbital/conic_motion.h"
#include "orbital/constants.h"

namespace elements {
namespace {

// How a field's text is read.
enum class Reading : std::uint8_t {
  Text,     // kept as text (designations, names)
  Number,   // a decimal number
  Integer,  // a whole number
};

// What a number must be for an orbit.
enum class Range : std::uint8_t {
  Any,
  NotNegative,    // >= 0
  Positive,       // > 0
  UpTo180,        // 0..180
  BelowOne,       // 0 <= x < 1: an ellipse
};

// One field of a line format.
struct Column {
  int field;          // the row's own index, checked below
  const char* name;   // German, as it opens a reason
  int first, last;    // columns, 1-based, both included
  const char* unit;   // as written after a value in a reason: "°", " AE"
  Reading reading;
  bool required;      // false: a blank field is allowed
  Range range;
};

template <std::size_t N>
constexpr bool RowsInOrder(const Column (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].field != int(i)) return false;
  }
  return true;
}

constexpr bool kRequired = true;
constexpr bool kOptional = false;

// clang-format off
enum MinorPlanetField {
  kDesignation, kMagnitude, kEpoch, kMeanAnomaly, kPerihelionArgument, kNode, kInclination,
  kEccentricity, kMeanMotion, kSemiMajorAxis, kReadableDesignation, kMinorPlanetFields,
};
// The slope parameter G (15-19) and the columns after a (105-165) play no part here.
constexpr Column kMinorPlanetColumns[] = {
    // field                name                               first last  unit    reading            required   range
    {kDesignation,          "Bezeichnung",                         1,   7, "",     Reading::Text,     kOptional, Range::Any},
    {kMagnitude,            "absolute Helligkeit",                 9,  13, " mag", Reading::Number,   kOptional, Range::Any},
    {kEpoch,                "Epoche",                             21,  25, "",     Reading::Text,     kRequired, Range::Any},
    {kMeanAnomaly,          "mittlere Anomalie",                  27,  35, "°",    Reading::Number,   kRequired, Range::Any},
    {kPerihelionArgument,   "Argument des Perihels",              38,  46, "°",    Reading::Number,   kRequired, Range::Any},
    {kNode,                 "Länge des aufsteigenden Knotens",    49,  57, "°",    Reading::Number,   kRequired, Range::Any},
    {kInclination,          "Neigung",                            60,  68, "°",    Reading::Number,   kRequired, Range::UpTo180},
    {kEccentricity,         "Exzentrizität",                      71,  79, "",     Reading::Number,   kRequired, Range::BelowOne},
    {kMeanMotion,           "mittlere tägliche Bewegung",         81,  91, "°/d",  Reading::Number,   kOptional, Range::Positive},
    {kSemiMajorAxis,        "große Halbachse",                    93, 103, " AE",  Reading::Number,   kOptional, Range::Positive},
    {kReadableDesignation,  "lesbare Bezeichnung",               167, 194, "",     Reading::Text,     kOptional, Range::Any},
};

enum CometField {
  kPeriodicNumber, kOrbitType, kCometDesignation, kPerihelionYear, kPerihelionMonth,
  kPerihelionDay, kPerihelionDistance, kCometEccentricity, kCometPerihelionArgument, kCometNode,
  kCometInclination, kEpochYear, kEpochMonth, kEpochDay, kCometMagnitude, kCometName,
  kCometFields,
};
// The slope parameter (97-100) and the reference (160-168) play no part here.
constexpr Column kCometColumns[] = {
    // field                    name                               first last  unit    reading            required   range
    {kPeriodicNumber,           "Kometennummer",                       1,   4, "",     Reading::Integer,  kOptional, Range::Positive},
    {kOrbitType,                "Bahntyp",                             5,   5, "",     Reading::Text,     kOptional, Range::Any},
    {kCometDesignation,         "Bezeichnung",                         6,  12, "",     Reading::Text,     kOptional, Range::Any},
    {kPerihelionYear,           "Periheljahr",                        15,  18, "",     Reading::Integer,  kRequired, Range::Any},
    {kPerihelionMonth,          "Perihelmonat",                       20,  21, "",     Reading::Integer,  kRequired, Range::Any},
    {kPerihelionDay,            "Periheltag",                         23,  29, "",     Reading::Number,   kRequired, Range::Any},
    {kPerihelionDistance,       "Periheldistanz",                     31,  39, " AE",  Reading::Number,   kRequired, Range::Positive},
    {kCometEccentricity,        "Exzentrizität",                      42,  49, "",     Reading::Number,   kRequired, Range::NotNegative},
    {kCometPerihelionArgument,  "Argument des Perihels",              52,  59, "°",    Reading::Number,   kRequired, Range::Any},
    {kCometNode,                "Länge des aufsteigenden Knotens",    62,  69, "°",    Reading::Number,   kRequired, Range::Any},
    {kCometInclination,         "Neigung",                            72,  79, "°",    Reading::Number,   kRequired, Range::UpTo180},
    {kEpochYear,                "Epochenjahr",                        82,  85, "",     Reading::Integer,  kOptional, Range::Any},
    {kEpochMonth,               "Epochenmonat",                       86,  87, "",     Reading::Integer,  kOptional, Range::Any},
    {kEpochDay,                 "Epochentag",                         88,  89, "",     Reading::Integer,  kOptional, Range::Any},
    {kCometMagnitude,           "absolute Helligkeit",                92,  95, " mag", Reading::Number,   kOptional, Range::Any},
    {kCometName,                "Name",                              103, 158, "",     Reading::Text,     kOptional, Range::Any},
};
// clang-format on

static_assert(std::size(kMinorPlanetColumns) == kMinorPlanetFields && RowsInOrder(kMinorPlanetColumns));
static_assert(std::size(kCometColumns) == kCometFields && RowsInOrder(kCometColumns));

// A line that ends before the last field an orbit needs is cut short: the mean motion or
// the semi-major axis for a minor planet (one of them), the inclination for a comet.
constexpr std::size_t kShortestMinorPlanetLine = kMinorPlanetColumns[kMeanMotion].first;
constexpr std::size_t kShortestCometLine = kCometColumns[kCometInclination].first;

constexpr std::string_view kOrbitTypes = "CPDXIA";  // comet, periodic, defunct, uncertain,
                                                    // interstellar, asteroidal
constexpr double kNotGiven = Body::kNotGiven;

// The text of a row's columns; blank where the line ends before them.
std::string_view TextOf(std::string_view line, const Column& column) {
  const std::size_t first = std::size_t(column.first) - 1;
  if (line.size() <= first) return {};
  return line.substr(first, std::size_t(column.last - column.first + 1));
}

enum class Found : std::uint8_t { Blank, Value, NotAValue };
struct FieldNumber {
  Found found = Found::Blank;
  double value = kNotGiven;
};

// Powers of ten that a double holds exactly (up to 10^22), for the fixed-point path.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
constexpr int kMostDigits = 19;  // still fit 64 bits

// A number as NumberOf reads it. Fixed-point text of up to 15 digits, the MPC's own, is
// read directly: digits and a power of ten both exact, one division rounds correctly to
// the same double as std::from_chars. Everything else goes to NumberOf.
FieldNumber NumberIn(std::string_view field) {
  std::size_t begin = 0, end = field.size();
  while (begin < end && field[begin] == ' ') ++begin;
  while (end > begin && field[end - 1] == ' ') --end;
  if (begin == end) return {};

  std::size_t i = begin;
  const bool negative = field[i] == '-';
  if (field[i] == '-' || field[i] == '+') ++i;
  std::uint64_t digits = 0;
  int digitCount = 0, fractionDigits = 0;
  bool point = false, fast = i < end;
  for (; i < end && fast; ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + std::uint64_t(c - '0');
      fractionDigits += point;
      fast = ++digitCount < kMostDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      fast = false;
    }
  }
  if (fast && digitCount > 0 && digits <= kLargestExactInteger &&
      fractionDigits < int(std::size(kExactPowersOfTen))) {
    const double magnitude = double(digits) / kExactPowersOfTen[fractionDigits];
    return {Found::Value, negative ? -magnitude : magnitude};
  }
  if (const std::optional<double> number = NumberOf(field)) return {Found::Value, *number};
  return {Trimmed(field).empty() ? Found::Blank : Found::NotAValue, kNotGiven};
}

FieldNumber IntegerIn(std::string_view field) {
  if (Trimmed(field).empty()) return {};
  if (const std::optional<std::int64_t> integer = IntegerOf(field)) {
    return {Found::Value, double(*integer)};
  }
  return {Found::NotAValue, kNotGiven};
}

// The reasons, each opened by the field's German name.
std::string Missing(const Column& column) { return std::string(column.name) + " fehlt"; }

std::string NotReadable(const Column& column, std::string_view text, const char* what) {
  return std::string(column.name) + " „" + std::string(Trimmed(text)) + "“ " + what;
}

std::string WithValue(const Column& column, double value, const char* what) {
  return std::string(column.name) + " " + GermanNumber(value) + column.unit + what;
}

// Why the value does not fit the row's range; empty where it does.
std::string RangeProblem(const Column& column, double value) {
  switch (column.range) {
    case Range::Any:
      return {};
    case Range::NotNegative:
      return value >= 0 ? std::string() : WithValue(column, value, " ist negativ");
    case Range::Positive:
      return value > 0 ? std::string() : WithValue(column, value, " ist nicht positiv");
    case Range::UpTo180:
      return value >= 0 && value <= 180
                 ? std::string()
                 : WithValue(column, value, " liegt nicht zwischen 0 und 180");
    case Range::BelowOne:
      if (value < 0) return WithValue(column, value, " ist negativ");
      return value < 1 ? std::string()
                       : WithValue(column, value, " ist nicht kleiner als 1: keine Ellipse");
  }
  return {};
}

// Reads every number and integer of a line by its table: values[field] is the value, NaN
// where a field allowed blank is blank. Returns the first row's reason, empty if none.
template <std::size_t N>
std::string ReadValues(std::string_view line, const Column (&table)[N], double (&values)[N]) {
  for (const Column& column : table) {
    values[column.field] = kNotGiven;
    if (column.reading == Reading::Text) continue;
    const std::string_view text = TextOf(line, column);
    const FieldNumber number =
        column.reading == Reading::Number ? NumberIn(text) : IntegerIn(text);
    switch (number.found) {
      case Found::Blank:
        if (column.required) return Missing(column);
        continue;
      case Found::NotAValue:
        return NotReadable(column, text, "ist keine Zahl");
      case Found::Value:
        break;
    }
    std::string problem = RangeProblem(column, number.value);
    if (!problem.empty()) return problem;
    values[column.field] = number.value;
  }
  return {};
}

// "2022-02-30", the day cut to its whole part.
std::string DateText(double year, double month, double day) {
  auto twoDigits = [](double value) {
    const long long whole = (long long)std::floor(value);
    std::string text(whole >= 0 && whole < 10 ? 1 : 0, '0');
    return text += std::to_string(whole);
  };
  return std::to_string((long long)year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::optional<double> JulianDayOf(double year, double month, double day) {
  if (!(std::fabs(month) < 1e6)) return std::nullopt;  // too far out for an int
  return JulianDayOfCalendarDay(std::int64_t(year), int(month), day);
}

void Refuse(ReadReport& report, std::uint64_t lineNumber, const std::string& reason) {
  report.Skip(lineNumber, reason);
}

// Adds the body unless its elements make no orbit; true when it was added.
bool AddChecked(const Body& body, std::uint64_t lineNumber, ElementSet& set, ReadReport& report) {
  const std::string problem = ConicProblem(body.conic);
  if (!problem.empty()) {
    Refuse(report, lineNumber, problem);
    return false;
  }
  set.Add(body);
  return true;
}

bool IsBlankColumn(std::string_view line, int column) {
  return line.size() < std::size_t(column) || line[std::size_t(column) - 1] == ' ';
}

// The element columns that every line of the format holds as numbers.
template <std::size_t N, std::size_t M>
bool HoldsNumbers(std::string_view line, const Column (&table)[N], const int (&fields)[M]) {
  for (int field : fields) {
    if (NumberIn(TextOf(line, table[field])).found != Found::Value) return false;
  }
  return true;
}

bool LooksLikeMinorPlanet(std::string_view line) {
  constexpr int kElements[] = {kMeanAnomaly, kPerihelionArgument, kNode, kInclination,
                               kEccentricity};
  const Column& epoch = kMinorPlanetColumns[kEpoch];
  return line.size() >= kShortestMinorPlanetLine && IsBlankColumn(line, epoch.first - 1) &&
         IsBlankColumn(line, epoch.last + 1) && UnpackedEpoch(TextOf(line, epoch)) &&
         HoldsNumbers(line, kMinorPlanetColumns, kElements);
}

bool LooksLikeComet(std::string_view line) {
  constexpr int kElements[] = {kPerihelionDay, kPerihelionDistance, kCometEccentricity,
                               kCometPerihelionArgument, kCometNode, kCometInclination};
  const Column& year = kCometColumns[kPerihelionYear];
  const Column& month = kCometColumns[kPerihelionMonth];
  const char type = line.size() >= 5 ? line[4] : ' ';
  return line.size() >= kShortestCometLine && kOrbitTypes.find(type) != std::string_view::npos &&
         IsBlankColumn(line, year.first - 1) && IsBlankColumn(line, year.last + 1) &&
         IsBlankColumn(line, month.last + 1) &&
         IntegerIn(TextOf(line, year)).found == Found::Value &&
         IntegerIn(TextOf(line, month)).found == Found::Value &&
         HoldsNumbers(line, kCometColumns, kElements);
}

}  // namespace

std::optional<MpcLineFormat> MpcLineFormatOf(std::string_view line) {
  if (LooksLikeMinorPlanet(line)) return MpcLineFormat::MinorPlanet;
  if (LooksLikeComet(line)) return MpcLineFormat::Comet;
  return std::nullopt;
}

void ReadMinorPlanetLine(std::string_view line, std::uint64_t lineNumber, ElementSet& set,
                         ReadReport& report) {
  report.Read();
  if (line.size() < kShortestMinorPlanetLine) return Refuse(report, lineNumber, "Zeile zu kurz");
  const auto& columns = kMinorPlanetColumns;

  double values[kMinorPlanetFields];
  std::string problem = ReadValues(line, columns, values);
  if (!problem.empty()) return Refuse(report, lineNumber, problem);

  const std::string_view epochText = TextOf(line, columns[kEpoch]);
  const std::optional<PackedDate> epoch = UnpackedEpoch(Trimmed(epochText));
  if (!epoch) {
    return Refuse(report, lineNumber,
                  Trimmed(epochText).empty() ? Missing(columns[kEpoch])
                                             : NotReadable(columns[kEpoch], epochText,
                                                           "ist kein Datum"));
  }
  const std::optional<double> epochJd =
      JulianDayOfCalendarDay(epoch->year, epoch->month, double(epoch->day));
  if (!epochJd) {
    return Refuse(report, lineNumber, NotReadable(columns[kEpoch], epochText, "ist kein Datum"));
  }

  double semiMajorAxis = values[kSemiMajorAxis];
  if (std::isnan(semiMajorAxis)) {
    if (std::isnan(values[kMeanMotion])) return Refuse(report, lineNumber, Missing(columns[kSemiMajorAxis]));
    // Kepler's third law, a = (k/n)^(2/3) with n in radians per day.
    const long double n = values[kMeanMotion] * orbital::kRadiansPerDegree;
    semiMajorAxis = double(std::cbrt((orbital::kGaussianGravitation / n) *
                                     (orbital::kGaussianGravitation / n)));
  }

  // The readable designation where the line has one, else the packed one unpacked.
  std::string_view name = Trimmed(TextOf(line, columns[kReadableDesignation]));
  std::optional<std::string> unpacked;
  if (name.empty()) {
    const std::string_view packed = Trimmed(TextOf(line, columns[kDesignation]));
    if (packed.empty()) return Refuse(report, lineNumber, Missing(columns[kDesignation]));
    unpacked = UnpackedMinorPlanetDesignation(packed);
    if (!unpacked) {
      return Refuse(report, lineNumber,
                    NotReadable(columns[kDesignation], packed, "ist keine MPC-Bezeichnung"));
    }
    name = *unpacked;
  }

  Body body;
  body.name = name;
  body.kind = BodyKind::MinorPlanet;
  body.conic = orbital::ConicFromMeanAnomaly(
      semiMajorAxis, values[kEccentricity], values[kInclination], values[kNode],
      values[kPerihelionArgument], values[kMeanAnomaly], *epochJd);
  body.absoluteMagnitude = values[kMagnitude];
  body.epochJd = *epochJd;
  AddChecked(body, lineNumber, set, report);
}

void ReadCometLine(std::string_view line, std::uint64_t lineNumber, ElementSet& set,
                   ReadReport& report) {
  report.Read();
  if (line.size() < kShortestCometLine) return Refuse(report, lineNumber, "Zeile zu kurz");
  const auto& columns = kCometColumns;

  double values[kCometFields];
  std::string problem = ReadValues(line, columns, values);
  if (!problem.empty()) return Refuse(report, lineNumber, problem);

  const std::string_view typeText = TextOf(line, columns[kOrbitType]);
  const char type = typeText.empty() ? ' ' : typeText[0];
  if (type != ' ' && kOrbitTypes.find(type) == std::string_view::npos) {
    return Refuse(report, lineNumber, NotReadable(columns[kOrbitType], typeText, "ist unbekannt"));
  }

  const std::optional<double> perihelionJd = JulianDayOf(
      values[kPerihelionYear], values[kPerihelionMonth], values[kPerihelionDay]);
  if (!perihelionJd) {
    return Refuse(report, lineNumber,
                  "Periheldatum " +
                      DateText(values[kPerihelionYear], values[kPerihelionMonth],
                               values[kPerihelionDay]) +
                      " gibt es nicht");
  }

  // The epoch is given whole or not at all.
  double epochJd = kNotGiven;
  const int epochParts[] = {kEpochYear, kEpochMonth, kEpochDay};
  int givenParts = 0;
  for (int part : epochParts) givenParts += !std::isnan(values[part]);
  if (givenParts > 0) {
    for (int part : epochParts) {
      if (std::isnan(values[part])) return Refuse(report, lineNumber, Missing(columns[part]));
    }
    const std::optional<double> jd =
        JulianDayOf(values[kEpochYear], values[kEpochMonth], values[kEpochDay]);
    if (!jd) {
      return Refuse(report, lineNumber,
                    "Epoche " + DateText(values[kEpochYear], values[kEpochMonth], values[kEpochDay]) +
                        " gibt es nicht");
    }
    epochJd = *jd;
  }

  // The designation is read even where the name makes it unneeded: a damaged one tells
  // of a damaged line.
  const std::string_view packed = Trimmed(TextOf(line, columns[kCometDesignation]));
  std::optional<std::string> designation;
  if (!packed.empty()) {
    designation = UnpackedCometProvisional(packed);
    if (!designation) {
      return Refuse(report, lineNumber,
                    NotReadable(columns[kCometDesignation], packed, "ist keine MPC-Bezeichnung"));
    }
  }

  // The name as the file writes it, else "1P" from the number or "C/1995 O1" from the
  // designation.
  std::string_view name = Trimmed(TextOf(line, columns[kCometName]));
  std::string built;
  if (name.empty()) {
    if (!std::isnan(values[kPeriodicNumber])) {
      built = std::to_string((long long)values[kPeriodicNumber]);
      if (type != ' ') built += type;
    } else if (designation) {
      if (type != ' ') (built += type) += '/';
      built += *designation;
    } else {
      return Refuse(report, lineNumber, "Name und Bezeichnung fehlen");
    }
    name = built;
  }

  Body body;
  body.name = name;
  body.kind = BodyKind::Comet;
  body.conic = {values[kPerihelionDistance],     values[kCometEccentricity],
                values[kCometInclination],       values[kCometNode],
                values[kCometPerihelionArgument], *perihelionJd};
  body.absoluteMagnitude = values[kCometMagnitude];
  body.epochJd = epochJd;
  AddChecked(body, lineNumber, set, report);
}

}  // namespace elements
