// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/conversions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace velmoran {

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

std::optional<std::int32_t> StrToInt(QStringView text) {
  qsizetype pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
    negative = text[pos] == QLatin1Char('-');
    ++pos;
  }
  if (pos == text.size()) return std::nullopt;  // no digit at all

  // Magnitude in 64 bits, stopped as soon as it leaves the range, so it never overflows.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // |INT32_MIN|
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    if (!IsAsciiDigit(text[pos])) return std::nullopt;
    magnitude = magnitude * 10 + (text[pos].unicode() - u'0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

QString NotAnIntegerMessage(QStringView text) {
  return QLatin1Char('\'') + text.toString() + QStringLiteral("' ist kein g\u00FCltiger Integerwert");
}

double Val(QStringView text) {
  // Leading blanks are skipped; then an optional sign, digits with at most one ".",
  // an optional exponent, and nothing after it. Anything else is not a number: 0.
  qsizetype pos = 0;
  while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;

  // from_chars takes no "+"; it is handled here, the "-" is left to from_chars.
  if (pos < text.size() && text[pos] == QLatin1Char('+')) {
    ++pos;
    if (pos < text.size() && text[pos] == QLatin1Char('-')) return 0.0;
  }
  const qsizetype length = text.size() - pos;
  if (length == 0) return 0.0;

  // Short texts stay on the stack; the catalogue's lines are a few characters long.
  std::array<char, 64> small{};
  std::string large;
  char* chars = small.data();
  if (length > qsizetype(small.size())) {
    large.resize(size_t(length));
    chars = large.data();
  }
  for (qsizetype k = 0; k < length; ++k) {
    const char16_t c = text[pos + k].unicode();
    if (c > 0x7F) return 0.0;
    chars[k] = char(c);
  }
  // from_chars would also read "inf" and "nan": a number begins with a digit or ".".
  const char first = chars[0] == '-' ? (length > 1 ? chars[1] : '\0') : chars[0];
  if (!(first == '.' || (first >= '0' && first <= '9'))) return 0.0;

  double value = 0.0;
  const char* end = chars + length;
  const auto [stop, error] = std::from_chars(chars, end, value, std::chars_format::general);
  if (error != std::errc{} || stop != end) return 0.0;
  return value;
}

QString FloatToStrF(double value, int precision, const QString& decimalSeparator) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (value == 0.0) return QStringLiteral("0");
  // A double holds 17 significant decimal digits at most; one is the least there is.
  precision = precision < 1 ? 1 : (precision > 17 ? 17 : precision);

  // to_chars rounds the exact binary value to `precision` digits, halves to even, as
  // printf's %.*e does, and ignores the C locale: "d.ddde±xx".
  std::array<char, 64> chars{};
  const auto [stop, error] = std::to_chars(chars.data(), chars.data() + chars.size(), std::fabs(value),
                                           std::chars_format::scientific, precision - 1);
  if (error != std::errc{}) return QStringLiteral("NAN");  // cannot happen with 64 chars

  std::string digits;  // significant digits, trailing zeros removed
  const char* p = chars.data();
  for (; p < stop && *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  int exponent = 0;  // decimal exponent of the first digit
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), stop, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  QString out;
  if (value < 0) out += QLatin1Char('-');
  // Fixed while the rounded number has at most `precision` digits before the point and
  // is at least 0.00001; scientific otherwise.
  if (exponent >= -5 && exponent < precision) {
    if (exponent >= 0) {
      const size_t whole = size_t(exponent) + 1;
      for (size_t k = 0; k < whole; ++k) out += QLatin1Char(k < digits.size() ? digits[k] : '0');
      if (digits.size() > whole) {
        out += decimalSeparator;
        out += QLatin1String(digits.data() + whole, qsizetype(digits.size() - whole));
      }
    } else {
      out += QLatin1Char('0');
      out += decimalSeparator;
      out += QString(-exponent - 1, QLatin1Char('0'));
      out += QLatin1String(digits.data(), qsizetype(digits.size()));
    }
  } else {
    out += QLatin1Char(digits[0]);
    if (digits.size() > 1) {
      out += decimalSeparator;
      out += QLatin1String(digits.data() + 1, qsizetype(digits.size() - 1));
    }
    out += QLatin1Char('E');
    out += QString::number(exponent);
  }
  return out;
}

}  // namespace velmoran
