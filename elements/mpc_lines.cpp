// SPDX-License-Identifier: GPL-3.0-or-later
// The MPC's one-line formats, each as one table of its columns after the MPC's "Export
// Format for Minor-Planet Orbits" and "Export Format for Comet Orbits" (the layout of
// CometEls.txt). A line's reason for being left out comes from the row of the field at
// fault. The minor-planet reader runs for every line of MPCORB.DAT: it allocates nothing
// but what the set keeps, and reads the usual fixed-point numbers without std::from_chars.
#include "mpc_lines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "designations.h"
#include "field_values.h"
#include "orbital/conic_motion.h"
#include "orbital/constants.h"

namespace elements {
namespace {

// What a number must be for an orbit.
enum class Range : std::uint8_t {
  Any,
  NotNegative,    // >= 0
  Positive,       // > 0
  UpTo180,        // 0..180
  BelowOne,       // 0 <= x < 1: an ellipse
};

// What a Fortran format says: the letter, the width and, after a point, the decimals.
constexpr int NumberAfter(const char* text) {
  int value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + (*text++ - '0');
  return value;
}
constexpr int DecimalsOf(const char* f77) {
  while (*f77 && *f77 != '.') ++f77;
  return *f77 ? NumberAfter(f77 + 1) : 0;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallestPositive = std::numeric_limits<double>::denorm_min();
constexpr double kLargestBelowOne = 1.0 - 0x1p-53;

constexpr double LowestOf(Range range) {
  if (range == Range::Any) return -kInfinity;
  return range == Range::Positive ? kSmallestPositive : 0.0;
}
constexpr double HighestOf(Range range) {
  if (range == Range::UpTo180) return 180.0;
  return range == Range::BelowOne ? kLargestBelowOne : kInfinity;
}

// One field of a line format, as the MPC's document lists it.
struct Column {
  constexpr Column(int field, const char* name, int first, int last, const char* f77,
                   const char* unit, bool required, Range range)
      : field(field), name(name), first(first), last(last), kind(f77[0]),
        width(NumberAfter(f77 + 1)), decimals(DecimalsOf(f77)), unit(unit),
        required(required), range(range), lowest(LowestOf(range)), highest(HighestOf(range)) {}

  int field;          // the row's own index, checked below
  const char* name;   // German, as it opens a reason
  int first, last;    // columns, 1-based, both included
  char kind;          // from the document's Fortran format ("f9.5", "i4", "a7"): a, f or i
  int width;          // its width, columns
  int decimals;       // its decimals
  const char* unit;   // as written after a value in a reason: "°", " AE"
  bool required;      // false: a blank field is allowed
  Range range;
  double lowest, highest;  // the range as one test, lowest <= x <= highest
};

template <std::size_t N>
constexpr bool RowsInOrder(const Column (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].field != int(i)) return false;
  }
  return true;
}

// Each row's format is as wide as its columns, and of a kind the reader knows.
template <std::size_t N>
constexpr bool FormatsFitColumns(const Column (&table)[N]) {
  for (const Column& column : table) {
    if (column.kind != 'a' && column.kind != 'f' && column.kind != 'i') return false;
    if (column.width != column.last - column.first + 1) return false;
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
    // field                name                               first last  F77      unit    required   range
    {kDesignation,          "Bezeichnung",                         1,   7, "a7",    "",     kOptional, Range::Any},
    {kMagnitude,            "absolute Helligkeit",                 9,  13, "f5.2",  " mag", kOptional, Range::Any},
    {kEpoch,                "Epoche",                             21,  25, "a5",    "",     kRequired, Range::Any},
    {kMeanAnomaly,          "mittlere Anomalie",                  27,  35, "f9.5",  "°",    kRequired, Range::Any},
    {kPerihelionArgument,   "Argument des Perihels",              38,  46, "f9.5",  "°",    kRequired, Range::Any},
    {kNode,                 "Länge des aufsteigenden Knotens",    49,  57, "f9.5",  "°",    kRequired, Range::Any},
    {kInclination,          "Neigung",                            60,  68, "f9.5",  "°",    kRequired, Range::UpTo180},
    {kEccentricity,         "Exzentrizität",                      71,  79, "f9.7",  "",     kRequired, Range::BelowOne},
    {kMeanMotion,           "mittlere tägliche Bewegung",         81,  91, "f11.8", "°/d",  kOptional, Range::Positive},
    {kSemiMajorAxis,        "große Halbachse",                    93, 103, "f11.7", " AE",  kOptional, Range::Positive},
    {kReadableDesignation,  "lesbare Bezeichnung",               167, 194, "a28",   "",     kOptional, Range::Any},
};

enum CometField {
  kPeriodicNumber, kOrbitType, kCometDesignation, kPerihelionYear, kPerihelionMonth,
  kPerihelionDay, kPerihelionDistance, kCometEccentricity, kCometPerihelionArgument, kCometNode,
  kCometInclination, kEpochYear, kEpochMonth, kEpochDay, kCometMagnitude, kCometName,
  kCometFields,
};
// The slope parameter (97-100) and the reference (160-168) play no part here.
constexpr Column kCometColumns[] = {
    // field                    name                               first last  F77      unit    required   range
    {kPeriodicNumber,           "Kometennummer",                       1,   4, "i4",    "",     kOptional, Range::Positive},
    {kOrbitType,                "Bahntyp",                             5,   5, "a1",    "",     kOptional, Range::Any},
    {kCometDesignation,         "Bezeichnung",                         6,  12, "a7",    "",     kOptional, Range::Any},
    {kPerihelionYear,           "Periheljahr",                        15,  18, "i4",    "",     kRequired, Range::Any},
    {kPerihelionMonth,          "Perihelmonat",                       20,  21, "i2",    "",     kRequired, Range::Any},
    {kPerihelionDay,            "Periheltag",                         23,  29, "f7.4",  "",     kRequired, Range::Any},
    {kPerihelionDistance,       "Periheldistanz",                     31,  39, "f9.6",  " AE",  kRequired, Range::Positive},
    {kCometEccentricity,        "Exzentrizität",                      42,  49, "f8.6",  "",     kRequired, Range::NotNegative},
    {kCometPerihelionArgument,  "Argument des Perihels",              52,  59, "f8.4",  "°",    kRequired, Range::Any},
    {kCometNode,                "Länge des aufsteigenden Knotens",    62,  69, "f8.4",  "°",    kRequired, Range::Any},
    {kCometInclination,         "Neigung",                            72,  79, "f8.4",  "°",    kRequired, Range::UpTo180},
    {kEpochYear,                "Epochenjahr",                        82,  85, "i4",    "",     kOptional, Range::Any},
    {kEpochMonth,               "Epochenmonat",                       86,  87, "i2",    "",     kOptional, Range::Any},
    {kEpochDay,                 "Epochentag",                         88,  89, "i2",    "",     kOptional, Range::Any},
    {kCometMagnitude,           "absolute Helligkeit",                92,  95, "f4.1",  " mag", kOptional, Range::Any},
    {kCometName,                "Name",                              103, 158, "a56",   "",     kOptional, Range::Any},
};
// clang-format on

static_assert(std::size(kMinorPlanetColumns) == kMinorPlanetFields && RowsInOrder(kMinorPlanetColumns));
static_assert(std::size(kCometColumns) == kCometFields && RowsInOrder(kCometColumns));
static_assert(FormatsFitColumns(kMinorPlanetColumns) && FormatsFitColumns(kCometColumns));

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
constexpr int kMostDigits = 19;    // still fit 64 bits
constexpr std::size_t kExactDigits = 15;  // still below 2^53, exact in a double

// A number as NumberOf reads it. Fixed-point text of up to 19 digits is read directly: the
// digits and the power of ten are both exact, so one division rounds to the same double as
// std::from_chars. Everything else goes to NumberOf.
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

// The value of eight digits '0'-'9' held in a word, the first in its lowest byte, in three
// multiplications: neighbouring digits pair up into 2-digit values, those into 4-digit
// ones, and those into the whole. A space or a zero byte counts as a '0': only a digit's
// low four bits are kept.
[[gnu::always_inline]] inline std::uint64_t EightDigitsValue(std::uint64_t word) {
  constexpr std::uint64_t kEveryOtherPair = 0x000000FF000000FF;
  constexpr std::uint64_t kHighPairs = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kLowPairs = 1 + (std::uint64_t{10000} << 32);
  word &= 0x0F0F0F0F0F0F0F0F;
  word = word * 10 + (word >> 8);
  return ((word & kEveryOtherPair) * kHighPairs +
          ((word >> 16) & kEveryOtherPair) * kLowPairs) >> 32;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;  // times a byte: it in every byte
constexpr std::uint64_t kHighBits = 0x80 * kEveryByte;

// 0xFF in each byte of the word that is not a digit '0'-'9', 0 in each that is. Each
// byte's own high bit is set before the subtractions, so that no borrow crosses bytes.
[[gnu::always_inline]] inline std::uint64_t NotDigitBytes(std::uint64_t word) {
  const std::uint64_t from0 = ((word | kHighBits) - '0' * kEveryByte) & kHighBits;
  const std::uint64_t beyond9 = ((word | kHighBits) - ('9' + 1) * kEveryByte) & kHighBits;
  const std::uint64_t digits = from0 & ~beyond9 & ~(word & kHighBits);
  return ((digits ^ kHighBits) >> 7) * 0xFF;
}

// Whether every byte of the word is a digit: its high nibble 3, and still 3 after adding 6.
[[gnu::always_inline]] inline bool AllDigits(std::uint64_t word) {
  constexpr std::uint64_t kHighNibbles = 0xF0 * kEveryByte;
  return ((word & kHighNibbles) | (((word + 6 * kEveryByte) & kHighNibbles) >> 4)) ==
         0x33 * kEveryByte;
}

// A number of a row with decimals, written as the format writes it (Fortran's fw.d:
// right-aligned, the point d columns before the end, spaces and a minus before the
// digits), read eight bytes at a time and without a branch that depends on the text; NaN
// for any other text, which NumberIn then reads. Where the digits begin varies from line
// to line, and a branch on it would be mispredicted at every field. Both words lie inside
// the line: the eight bytes that end the field, and the eight before the point.
[[gnu::always_inline]] inline double FixedPointIn(std::string_view line, const Column& column) {
  constexpr double kNotFixedPoint = kNotGiven;
  const std::size_t decimals = std::size_t(column.decimals);
  const std::size_t end = std::size_t(column.last);                   // just after the field
  const std::size_t point = end - 1 - decimals;                        // index of the point
  const std::size_t wholeDigits = point - std::size_t(column.first - 1);  // columns before it
  if (std::endian::native != std::endian::little || line.size() < end || decimals < 1 ||
      decimals > 8 || wholeDigits < 1 || wholeDigits > 8 ||
      wholeDigits + decimals > kExactDigits || point < 8 ||
      line[point] != '.') {
    return kNotFixedPoint;
  }

  // The decimals, '0's put before them.
  std::uint64_t fraction;
  std::memcpy(&fraction, line.data() + end - 8, sizeof fraction);
  const std::uint64_t decimalBytes = ~std::uint64_t{0} << (8 * (8 - decimals));
  fraction = (fraction & decimalBytes) | ('0' * kEveryByte & ~decimalBytes);

  // Spaces, a minus, then at least one digit; the bytes before the field count as spaces.
  std::uint64_t whole;
  std::memcpy(&whole, line.data() + point - 8, sizeof whole);
  const std::uint64_t fieldBytes = ~std::uint64_t{0} << (8 * (8 - wholeDigits));
  whole = (whole & fieldBytes) | (' ' * kEveryByte & ~fieldBytes);
  const std::uint64_t lead = NotDigitBytes(whole);            // must be the first bytes
  const std::uint64_t lastLead = lead ^ (lead >> 8);          // the last of them
  const std::uint64_t unlike = (whole ^ ' ' * kEveryByte) & lead;  // what is not a space
  const bool minus = unlike != 0;
  const bool ok = (lead & (lead + 1)) == 0 && lead != ~std::uint64_t{0} &&
                  (unlike == 0 || unlike == ((' ' ^ '-') * kEveryByte & lastLead)) &&
                  AllDigits(fraction);
  if (!ok) return kNotFixedPoint;

  whole = (whole & ~lead) | ('0' * kEveryByte & lead);
  const double power = kExactPowersOfTen[decimals];
  double digits;
  if (wholeDigits + decimals <= 8) {  // f9.5, f9.7: all digits in one word, the point taken out
    digits = double(EightDigitsValue((whole >> (8 * decimals)) | (fraction & decimalBytes)));
  } else {
    digits = double(EightDigitsValue(whole)) * power + double(EightDigitsValue(fraction));
  }
  const double magnitude = digits / power;
  return minus ? -magnitude : magnitude;
}

FieldNumber IntegerIn(std::string_view field) {
  if (Trimmed(field).empty()) return {};
  if (const std::optional<std::int64_t> integer = IntegerOf(field)) {
    return {Found::Value, double(*integer)};
  }
  return {Found::NotAValue, kNotGiven};
}

// The text without the spaces around it, as Trimmed gives it, but eight trailing spaces at
// a time: a readable designation is mostly the blanks that pad it to 28 columns.
std::string_view WithoutSpaces(std::string_view text) {
  constexpr std::uint64_t kSpaces = ' ' * kEveryByte;
  std::size_t end = text.size();
  for (std::uint64_t word = 0; end >= 8; end -= 8) {
    std::memcpy(&word, text.data() + end - 8, sizeof word);
    if (word != kSpaces) {
      // The spaces that end the word, found at once: its last bytes, the highest on little-endian.
      if constexpr (std::endian::native == std::endian::little) end -= std::size_t(std::countl_zero(word ^ kSpaces)) / 8;
      break;
    }
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t begin = 0;
  if (std::endian::native == std::endian::little && end >= 8) {
    // The spaces that open a right-aligned number's name, "      (1) Ceres", at once.
    std::uint64_t word;
    std::memcpy(&word, text.data(), sizeof word);
    begin = word == kSpaces ? 8 : std::size_t(std::countr_zero(word ^ kSpaces)) / 8;
  }
  while (begin < end && text[begin] == ' ') ++begin;
  const std::string_view inner = text.substr(begin, end - begin);
  return !inner.empty() && (inner.front() == '\t' || inner.back() == '\t') ? Trimmed(inner) : inner;
}

// The reasons, each opened by the field's German name.
std::string Missing(const Column& column) { return std::string(column.name) + " fehlt"; }

std::string NotReadable(const Column& column, std::string_view text, const char* what) {
  return std::string(column.name) + " „" + std::string(Trimmed(text)) + "“ " + what;
}

std::string WithValue(const Column& column, double value, const char* what) {
  return std::string(column.name) + " " + GermanNumber(value) + column.unit + what;
}

// Why a value outside the row's range is no good.
std::string OutOfRange(const Column& column, double value) {
  switch (column.range) {
    case Range::NotNegative: return WithValue(column, value, " ist negativ");
    case Range::Positive: return WithValue(column, value, " ist nicht positiv");
    case Range::UpTo180: return WithValue(column, value, " liegt nicht zwischen 0 und 180");
    case Range::BelowOne:
      return WithValue(column, value,
                       value < 0 ? " ist negativ" : " ist nicht kleiner als 1: keine Ellipse");
    case Range::Any: break;
  }
  return {};
}

enum class Fault : std::uint8_t { None, Missing, NotANumber, OutOfRange };

// Reads row I of the table into value, NaN where a field allowed blank is blank. Each
// row becomes its own code, with its columns and its format as constants in it.
template <const auto& kTable, std::size_t I>
[[gnu::always_inline]] inline Fault ReadValue(std::string_view line, double& value) {
  constexpr const Column& column = kTable[I];
  value = kNotGiven;
  if constexpr (column.kind == 'a') {
    return Fault::None;
  } else {
    FieldNumber number;
    if constexpr (column.kind == 'i') {
      number = IntegerIn(TextOf(line, column));
    } else {
      const double fixed = FixedPointIn(line, column);
      number = std::isnan(fixed) ? NumberIn(TextOf(line, column)) : FieldNumber{Found::Value, fixed};
    }
    if (number.found == Found::Blank) return column.required ? Fault::Missing : Fault::None;
    if (number.found == Found::NotAValue) return Fault::NotANumber;
    value = number.value;
    if constexpr (column.range == Range::Any) return Fault::None;  // every number read is finite
    return value >= column.lowest && value <= column.highest ? Fault::None : Fault::OutOfRange;
  }
}

// The reason for the first fault a line's row gave, built only for a line left out.
std::string FaultReason(const Column& column, Fault fault, std::string_view line, double value) {
  switch (fault) {
    case Fault::None: return {};
    case Fault::Missing: return Missing(column);
    case Fault::NotANumber: return NotReadable(column, TextOf(line, column), "ist keine Zahl");
    case Fault::OutOfRange: return OutOfRange(column, value);
  }
  return {};
}

// Reads every number and integer of a line by its table, row after row up to the first
// fault, into values[field] as ReadValue leaves it. false at a fault, its reason then in
// reason.
template <const auto& kTable, std::size_t... I>
[[gnu::always_inline]] inline bool ReadValues(std::string_view line, double (&values)[sizeof...(I)],
                                              std::string& reason, std::index_sequence<I...>) {
  Fault fault = Fault::None;
  std::size_t at = 0;
  ((fault = ReadValue<kTable, I>(line, values[I]), at = I, fault == Fault::None) && ...);
  if (fault == Fault::None) return true;
  reason = FaultReason(kTable[at], fault, line, values[at]);
  return false;
}

// The short path for a minor-planet line in the usual form: every number row holds spaces,
// then digits, the point in its column and digits, with no sign, and the line reaches
// past its last number. Its bytes are told apart sixteen at a time against masks made from
// the table, and each number is read from two words with no test of its own; any other line
// goes the careful way of ReadValues, which gives the same double for every line both read.
using Bytes16 = signed char __attribute__((vector_size(16)));
constexpr std::size_t kPlainBytes = 96;  // six vectors of sixteen bytes

template <std::size_t N>
constexpr std::size_t EndOfNumbers(const Column (&table)[N]) {
  std::size_t end = 0;
  for (const Column& column : table) {
    if (column.kind == 'f') end = std::max(end, std::size_t(column.last));
  }
  return end;
}
// The bytes told apart, 0-based: they end with the last number's column.
constexpr std::size_t kPlainEnd = EndOfNumbers(kMinorPlanetColumns);
constexpr std::size_t kPlainBegin = kPlainEnd - kPlainBytes;

// What each byte of the span may be, one mask per kind, -1 where it may; a byte of a
// number's columns must be one of what its masks allow.
struct PlainMasks {
  signed char digit[kPlainBytes] = {};              // before or after the point
  signed char point[kPlainBytes] = {};              // the point
  signed char space[kPlainBytes] = {};              // before the point, not its last column
  signed char anything[kPlainBytes] = {};           // in no number's columns
  signed char noSpaceAfterDigit[kPlainBytes] = {};  // before the point, not its first column
};

template <std::size_t N>
constexpr PlainMasks PlainMasksOf(const Column (&table)[N]) {
  PlainMasks masks;
  for (signed char& byte : masks.anything) byte = -1;
  for (const Column& column : table) {
    if (column.kind != 'f') continue;
    const std::size_t first = std::size_t(column.first - 1) - kPlainBegin;
    const std::size_t end = std::size_t(column.last) - kPlainBegin;
    const std::size_t point = end - 1 - std::size_t(column.decimals);
    for (std::size_t i = first; i < end; ++i) masks.anything[i] = 0;
    for (std::size_t i = first; i + 1 < point; ++i) masks.space[i] = -1;
    for (std::size_t i = first + 1; i + 1 < point; ++i) masks.noSpaceAfterDigit[i] = -1;
    for (std::size_t i = first; i < end; ++i) masks.digit[i] = i == point ? 0 : -1;
    masks.point[point] = -1;
  }
  return masks;
}

template <std::size_t N>
constexpr bool FitsThePlainSpan(const Column (&table)[N]) {
  for (const Column& column : table) {
    if (column.kind != 'f') continue;
    const int wholeDigits = column.width - column.decimals - 1;
    const std::size_t point = std::size_t(column.last - 1 - column.decimals);
    // The first byte before the span is looked at too; the words of a number lie in the line.
    if (std::size_t(column.first - 1) < kPlainBegin || kPlainBegin < 1 || point < 8) return false;
    if (wholeDigits < 1 || wholeDigits > 8 || column.decimals < 1 || column.decimals > 8) return false;
  }
  return true;
}
static_assert(FitsThePlainSpan(kMinorPlanetColumns));

alignas(16) constexpr PlainMasks kPlainMasks = PlainMasksOf(kMinorPlanetColumns);

[[gnu::always_inline]] inline Bytes16 Load16(const void* bytes) {
  Bytes16 vector;
  std::memcpy(&vector, bytes, sizeof vector);
  return vector;
}

using UnsignedBytes16 = unsigned char __attribute__((vector_size(16)));

[[gnu::always_inline]] inline UnsignedBytes16 DigitBytes(Bytes16 bytes) {
  return (UnsignedBytes16(bytes) - '0') <= 9;  // -1 where a digit, one unsigned test
}

// Whether the span of the line has the usual form in every number row; line holds at least
// kPlainEnd bytes.
[[gnu::always_inline]] inline bool HasPlainNumbers(const char* line) {
  UnsignedBytes16 allowed = ~UnsignedBytes16{}, bad = {};
  for (std::size_t at = 0; at < kPlainBytes; at += 16) {
    const Bytes16 bytes = Load16(line + kPlainBegin + at);
    const UnsignedBytes16 digit = DigitBytes(bytes);
    const UnsignedBytes16 space = UnsignedBytes16(bytes == ' ');
    allowed &= (digit & UnsignedBytes16(Load16(kPlainMasks.digit + at))) |
               (UnsignedBytes16(bytes == '.') & UnsignedBytes16(Load16(kPlainMasks.point + at))) |
               (space & UnsignedBytes16(Load16(kPlainMasks.space + at))) |
               UnsignedBytes16(Load16(kPlainMasks.anything + at));
    // Each byte's left neighbour: a space after a digit is a gap inside a number.
    bad |= space & DigitBytes(Load16(line + kPlainBegin + at - 1)) &
           UnsignedBytes16(Load16(kPlainMasks.noSpaceAfterDigit + at));
  }
  const UnsignedBytes16 wrong = ~allowed | bad;
  std::uint64_t halves[2];
  std::memcpy(halves, &wrong, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Row I's number on a line that HasPlainNumbers: the digits before the point joined to
// those after it, its spaces and the bytes outside it read as '0' by EightDigitsValue,
// the whole divided once by an exact power of ten.
template <std::size_t I>
[[gnu::always_inline]] inline double PlainNumber(const char* line) {
  constexpr const Column& column = kMinorPlanetColumns[I];
  constexpr std::size_t decimals = std::size_t(column.decimals);
  constexpr std::size_t end = std::size_t(column.last);
  constexpr std::size_t point = end - 1 - decimals;
  constexpr std::size_t wholeDigits = point - std::size_t(column.first - 1);
  constexpr std::uint64_t decimalBytes = ~std::uint64_t{0} << (8 * (8 - decimals));
  constexpr std::uint64_t wholeBytes = ~std::uint64_t{0} << (8 * (8 - wholeDigits));
  std::uint64_t fraction, whole;
  std::memcpy(&fraction, line + end - 8, sizeof fraction);
  std::memcpy(&whole, line + point - 8, sizeof whole);
  std::uint64_t digits;
  if constexpr (wholeDigits + decimals <= 8) {
    digits = EightDigitsValue(((whole & wholeBytes) >> (8 * decimals)) | (fraction & decimalBytes));
  } else {
    digits = EightDigitsValue(whole & wholeBytes) * std::uint64_t(kExactPowersOfTen[decimals]) +
             EightDigitsValue(fraction & decimalBytes);
  }
  return double(std::int64_t(digits)) / kExactPowersOfTen[decimals];  // both exact: one rounding
}

// Every row of a line in the usual form into values as ReadValues leaves them; false, values
// then of no use, for a line of any other form or a number out of its row's range.
template <std::size_t... I>
[[gnu::always_inline]] inline bool ReadPlainValues(std::string_view line, double (&values)[sizeof...(I)],
                                                   std::index_sequence<I...>) {
  if (std::endian::native != std::endian::little || line.size() < kPlainEnd || !HasPlainNumbers(line.data())) {
    return false;
  }
  bool inRange = true;
  auto read = [&](auto index) {
    constexpr std::size_t i = decltype(index)::value;
    constexpr const Column& column = kMinorPlanetColumns[i];
    if constexpr (column.kind != 'f') {
      values[i] = kNotGiven;
    } else {
      values[i] = PlainNumber<i>(line.data());
      if constexpr (column.range != Range::Any) {
        inRange &= values[i] >= column.lowest && values[i] <= column.highest;
      }
    }
  };
  (read(std::integral_constant<std::size_t, I>()), ...);
  return inRange;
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
  if (!MakesAnOrbit(body.conic)) {
    Refuse(report, lineNumber, ConicProblem(body.conic));
    return false;
  }
  set.Add(body);
  return true;
}

// A fragment of a numbered comet, as the 12-column designation holds it: "b", "aa".
bool IsFragment(std::string_view letters) {
  if (letters.empty() || letters.size() > 2) return false;
  for (char c : letters) {
    if (c < 'a' || c > 'z') return false;
  }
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
                         ReadReport& report, MpcLineCache& cache) {
  report.Read();
  if (line.size() < kShortestMinorPlanetLine) return Refuse(report, lineNumber, "Zeile zu kurz");
  const auto& columns = kMinorPlanetColumns;

  double values[kMinorPlanetFields];
  if (std::string problem;
      !ReadPlainValues(line, values, std::make_index_sequence<kMinorPlanetFields>()) &&
      !ReadValues<kMinorPlanetColumns>(line, values, problem, std::make_index_sequence<kMinorPlanetFields>())) {
    return Refuse(report, lineNumber, problem);
  }

  const std::string_view epochText = TextOf(line, columns[kEpoch]);  // five columns: the line is long enough
  static_assert(sizeof cache.packedEpoch == kMinorPlanetColumns[kEpoch].width);
  if (!cache.filled || std::memcmp(cache.packedEpoch, epochText.data(), sizeof cache.packedEpoch) != 0) {
    const std::optional<PackedDate> epoch = UnpackedEpoch(epochText);  // five columns, no blanks
    if (!epoch) {
      return Refuse(report, lineNumber,
                    Trimmed(epochText).empty() ? Missing(columns[kEpoch])
                                               : NotReadable(columns[kEpoch], epochText,
                                                             "ist kein Datum"));
    }
    const std::optional<double> jd =
        JulianDayOfCalendarDay(epoch->year, epoch->month, double(epoch->day));
    if (!jd) {
      return Refuse(report, lineNumber, NotReadable(columns[kEpoch], epochText, "ist kein Datum"));
    }
    std::memcpy(cache.packedEpoch, epochText.data(), sizeof cache.packedEpoch);
    cache.epochJd = *jd;
    cache.filled = true;
  }
  const double epochJd = cache.epochJd;

  double semiMajorAxis = values[kSemiMajorAxis];
  if (std::isnan(semiMajorAxis)) {
    if (std::isnan(values[kMeanMotion])) return Refuse(report, lineNumber, Missing(columns[kSemiMajorAxis]));
    // Kepler's third law, a = (k/n)^(2/3) with n in radians per day.
    const long double n = values[kMeanMotion] * orbital::kRadiansPerDegree;
    semiMajorAxis = double(std::cbrt((orbital::kGaussianGravitation / n) *
                                     (orbital::kGaussianGravitation / n)));
  }

  // Before the name: the long-double divisions of q and T then run beside the work on it.
  const orbital::ConicElements conic = orbital::ConicFromMeanAnomaly(
      semiMajorAxis, values[kEccentricity], values[kInclination], values[kNode],
      values[kPerihelionArgument], values[kMeanAnomaly], epochJd);

  // The readable designation where the line has one, else the packed one unpacked.
  std::string_view name = WithoutSpaces(TextOf(line, columns[kReadableDesignation]));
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
  body.conic = conic;
  body.absoluteMagnitude = values[kMagnitude];
  body.epochJd = epochJd;
  AddChecked(body, lineNumber, set, report);
}

std::optional<std::vector<double>> MinorPlanetNumbers(std::string_view line, NumberPath path) {
  double values[kMinorPlanetFields];
  const auto rows = std::make_index_sequence<kMinorPlanetFields>();
  std::string problem;
  const bool read = path == NumberPath::Short ? ReadPlainValues(line, values, rows)
                                              : ReadValues<kMinorPlanetColumns>(line, values, problem, rows);
  if (!read) return std::nullopt;
  return std::vector<double>(std::begin(values), std::end(values));
}

void ReadCometLine(std::string_view line, std::uint64_t lineNumber, ElementSet& set,
                   ReadReport& report) {
  report.Read();
  if (line.size() < kShortestCometLine) return Refuse(report, lineNumber, "Zeile zu kurz");
  const auto& columns = kCometColumns;

  double values[kCometFields];
  if (std::string problem; !ReadValues<kCometColumns>(line, values, problem, std::make_index_sequence<kCometFields>())) {
    return Refuse(report, lineNumber, problem);
  }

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
  // of a damaged line. A numbered comet's fragment has only its letters there, at the end.
  const std::string_view packed = Trimmed(TextOf(line, columns[kCometDesignation]));
  const bool numbered = !std::isnan(values[kPeriodicNumber]);
  std::string_view fragment;
  std::optional<std::string> designation;
  if (numbered && IsFragment(packed)) {
    fragment = packed;
  } else if (!packed.empty()) {
    designation = UnpackedCometProvisional(packed);
    if (!designation) {
      return Refuse(report, lineNumber,
                    NotReadable(columns[kCometDesignation], packed, "ist keine MPC-Bezeichnung"));
    }
  }

  // The name as the file writes it, else "1P" or "73P-B" from the number or "C/1995 O1"
  // from the designation.
  std::string_view name = Trimmed(TextOf(line, columns[kCometName]));
  std::string built;
  if (name.empty()) {
    if (numbered) {
      built = std::to_string((long long)values[kPeriodicNumber]);
      if (type != ' ') built += type;
      if (!fragment.empty()) built += '-';
      for (char letter : fragment) built += char(letter - 'a' + 'A');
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
