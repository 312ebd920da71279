// SPDX-License-Identifier: GPL-3.0-or-later
// Number conversions of the map: text to integer, text to double independent of the
// locale, and the general number format.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace velmoran {

// Optional sign and decimal digits, nothing else, within the range of a 32-bit int.
std::optional<std::int32_t> StrToInt(QStringView text);

// "'<text>' ist kein gültiger Integerwert", naming the text as typed.
QString NotAnIntegerMessage(QStringView text);

// Decimal text to double with "." as the decimal point whatever the locale; 0 when
// the text is not a number.
double Val(QStringView text);

// General format: the shortest text with at most `precision` significant digits
// (1 to 17; the double's exact value rounded, halves to even), no trailing zeros.
// Fixed notation while the rounded number is at least 0.00001 and below
// 10^precision, scientific ("1.2E4", "1.5E-6") otherwise; "INF", "-INF", "NAN".
QString FloatToStrF(double value, int precision, const QString& decimalSeparator);

}  // namespace velmoran
