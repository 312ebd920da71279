// SPDX-License-Identifier: GPL-3.0-or-later
// The MPC's packed forms, after its "Packed Provisional and Permanent Designations" and its
// extended scheme for more than 15500 designations in a half-month. Every character is
// checked, so that a malformed form gives nullopt and never a wrong name. Every readable
// form is at most 13 characters: it fits a string's own buffer and allocates nothing.
#include "designations.h"

#include <charconv>
#include <cstdint>

namespace elements {
namespace {

constexpr int kNoDigit = -1;

constexpr std::uint32_t kFirstLetterNumber = 100000;  // "A0000"
constexpr std::uint32_t kFirstTildeNumber = 620000;   // "~0000"
constexpr int kBase = 62;

// An extended provisional designation counts on from cycle 620 of letter A, i.e. from
// 620 · 25 designations, in the 25 letters A–Z without I.
constexpr char kOrderLetters[] = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
constexpr int kOrderLetterCount = 25;
constexpr int kFirstExtendedIndex = 620 * kOrderLetterCount;
constexpr int kExtendedFirstYear = 2000;  // "_A…" is 2010, "_Q…" 2026

// clang-format off
// Survey designations: the packed code in columns 1-3 and the survey written after the number.
struct Survey { std::string_view packed; std::string_view readable; };
constexpr Survey kSurveys[] = {
    // packed  readable
    {"PLS",    "P-L"},  // Palomar-Leiden survey
    {"T1S",    "T-1"},  // first Trojan survey
    {"T2S",    "T-2"},  // second Trojan survey
    {"T3S",    "T-3"},  // third Trojan survey
};
// clang-format on

int DecimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : kNoDigit; }

// 0-9, then A-Z for 10-35, then a-z for 36-61.
int Base62Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return kNoDigit;
}

// Decimal digits as one number; kNoDigit if any is not a digit.
int DecimalOf(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    const int d = DecimalDigit(c);
    if (d == kNoDigit) return kNoDigit;
    value = value * 10 + d;
  }
  return value;
}

// The year in a century letter (A = 10 … I = 18, J = 19, K = 20 … Z = 35) and two digits;
// kNoDigit if they are not.
int PackedYear(char century, char tens, char units) {
  const int t = DecimalDigit(tens), u = DecimalDigit(units);
  if (century < 'A' || century > 'Z' || t == kNoDigit || u == kNoDigit) return kNoDigit;
  return (century - 'A' + 10) * 100 + t * 10 + u;
}

// The half-month: A-Y without I (Z is not used).
bool IsHalfMonthLetter(char c) { return c >= 'A' && c <= 'Y' && c != 'I'; }

// The order within a half-month: A-Z without I.
bool IsOrderLetter(char c) { return c >= 'A' && c <= 'Z' && c != 'I'; }

// Columns 5-6: a count below 620, the tens as a base-62 digit and the units as a decimal one.
std::optional<int> PackedCount(char tens, char units) {
  const int t = Base62Digit(tens);
  const int u = DecimalDigit(units);
  if (t == kNoDigit || u == kNoDigit) return std::nullopt;
  return t * 10 + u;
}

void AppendNumber(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// "PLS2040" as "2040 P-L".
std::optional<std::string> UnpackedSurvey(std::string_view packed) {
  for (const Survey& survey : kSurveys) {
    if (packed.substr(0, 3) != survey.packed) continue;
    const int number = DecimalOf(packed.substr(3, 4));
    if (number == kNoDigit || number == 0) return std::nullopt;
    std::string text;
    AppendNumber(text, number);
    text += ' ';
    text += survey.readable;
    return text;
  }
  return std::nullopt;
}

// "_QC0aEM" as "2026 CZ6190": the year after 2000 as a base-62 digit, the half-month, and
// the designations past the 15500th of that half-month as four base-62 digits.
std::optional<std::string> UnpackedExtended(std::string_view packed) {
  const int yearAfter2000 = Base62Digit(packed[1]);
  if (yearAfter2000 == kNoDigit || !IsHalfMonthLetter(packed[2])) return std::nullopt;
  int beyond = 0;
  for (char c : packed.substr(3, 4)) {
    const int d = Base62Digit(c);
    if (d == kNoDigit) return std::nullopt;
    beyond = beyond * kBase + d;
  }
  const int index = kFirstExtendedIndex + beyond;
  std::string text;
  AppendNumber(text, kExtendedFirstYear + yearAfter2000);
  text += ' ';
  text += packed[2];
  text += kOrderLetters[index % kOrderLetterCount];
  AppendNumber(text, index / kOrderLetterCount);
  return text;
}

bool IsLeapYear(std::int64_t year) {
  if (year < 1582) return year % 4 == 0;  // the Julian calendar before the Gregorian reform
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool DateExists(std::int64_t year, int month, int day) {
  constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const int last = month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
  if (day > last) return false;
  return !(year == 1582 && month == 10 && day > 4 && day < 15);  // left out by the reform
}

}  // namespace

std::optional<std::uint32_t> UnpackedNumber(std::string_view packed) {
  if (packed.size() != 5) return std::nullopt;
  const int lastFour = DecimalOf(packed.substr(1));
  if (DecimalDigit(packed[0]) != kNoDigit && lastFour != kNoDigit) {
    const std::uint32_t number = std::uint32_t(DecimalDigit(packed[0])) * 10000 + lastFour;
    if (number == 0) return std::nullopt;
    return number;
  }
  if (packed[0] == '~') {
    std::uint32_t beyond = 0;
    for (char c : packed.substr(1)) {
      const int d = Base62Digit(c);
      if (d == kNoDigit) return std::nullopt;
      beyond = beyond * kBase + std::uint32_t(d);
    }
    return kFirstTildeNumber + beyond;
  }
  const int tenThousands = Base62Digit(packed[0]);  // A = 10 for 100000 … z = 61 for 610000
  if (tenThousands < 10 || lastFour == kNoDigit) return std::nullopt;
  return kFirstLetterNumber + std::uint32_t(tenThousands - 10) * 10000 + std::uint32_t(lastFour);
}

std::optional<std::string> UnpackedProvisional(std::string_view packed) {
  if (packed.size() != 7) return std::nullopt;
  if (packed[0] == '_') return UnpackedExtended(packed);
  if (std::optional<std::string> survey = UnpackedSurvey(packed)) return survey;
  const int year = PackedYear(packed[0], packed[1], packed[2]);
  const std::optional<int> cycle = PackedCount(packed[4], packed[5]);
  if (year == kNoDigit || !cycle || !IsHalfMonthLetter(packed[3]) || !IsOrderLetter(packed[6])) {
    return std::nullopt;
  }
  std::string text;
  AppendNumber(text, year);
  text += ' ';
  text += packed[3];
  text += packed[6];
  if (*cycle > 0) AppendNumber(text, *cycle);
  return text;
}

std::optional<std::string> UnpackedCometProvisional(std::string_view packed) {
  if (packed.size() != 7) return std::nullopt;
  const char last = packed[6];
  if (IsOrderLetter(last)) return UnpackedProvisional(packed);  // "J97B06A": C/1997 BA6
  const int year = PackedYear(packed[0], packed[1], packed[2]);
  const std::optional<int> order = PackedCount(packed[4], packed[5]);
  const bool fragment = last >= 'a' && last <= 'z';
  if (year == kNoDigit || !order || *order == 0 || !IsHalfMonthLetter(packed[3]) ||
      !(last == '0' || fragment)) {
    return std::nullopt;
  }
  std::string text;
  AppendNumber(text, year);
  text += ' ';
  text += packed[3];
  AppendNumber(text, *order);
  if (fragment) {
    text += '-';
    text += char(last - 'a' + 'A');
  }
  return text;
}

std::optional<std::string> UnpackedMinorPlanetDesignation(std::string_view packed) {
  while (!packed.empty() && packed.back() == ' ') packed.remove_suffix(1);
  if (packed.size() == 5) {
    const std::optional<std::uint32_t> number = UnpackedNumber(packed);
    if (!number) return std::nullopt;
    std::string text = "(";
    AppendNumber(text, *number);
    text += ')';
    return text;
  }
  return UnpackedProvisional(packed);
}

std::optional<PackedDate> UnpackedEpoch(std::string_view packed) {
  if (packed.size() != 5) return std::nullopt;
  const int year = PackedYear(packed[0], packed[1], packed[2]);
  const int month = Base62Digit(packed[3]);  // 1-9, A-C
  const int day = Base62Digit(packed[4]);    // 1-9, A-V
  if (year == kNoDigit || !DateExists(year, month, day)) return std::nullopt;
  return PackedDate{year, month, day};
}

}  // namespace elements
