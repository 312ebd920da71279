// SPDX-License-Identifier: GPL-3.0-or-later
#include "positions_table.h"

#include <charconv>
#include <cmath>

#include "orbital/constants.h"

namespace elements {
namespace {

void AppendNumber(double value, std::string& out) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendQuoted(std::string_view text, std::string& out) {
  out.push_back('"');
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.append(text.substr(0, quote + 1)).push_back('"');
  }
  out.append(text).push_back('"');
}

}  // namespace

EclipticDirection DirectionOf(const orbital::EclipticPosition& p) {
  const long double x = p.xAu, y = p.yAu, z = p.zAu;
  long double longitude = std::atan2(y, x) * orbital::kDegreesPerRadian;
  if (longitude < 0) longitude += 360.0L;
  double result = double(longitude);
  if (result >= 360.0) result = 0.0;  // a tiny negative angle that rounds up to a whole turn
  const long double latitude = std::atan2(z, std::hypot(x, y)) * orbital::kDegreesPerRadian;
  return {result + 0.0, double(latitude)};
}

void AppendPositionRows(const ElementSet& set, std::size_t first, std::size_t count, double jd, std::string& out) {
  for (std::size_t i = first; i < first + count && i < set.size(); ++i) {
    const orbital::EclipticPosition p = orbital::ConicPosition(set.Conic(i), jd);
    const long double x = p.xAu, y = p.yAu, z = p.zAu;
    const double r = double(std::sqrt(x * x + y * y + z * z));
    const EclipticDirection direction = DirectionOf(p);
    AppendQuoted(set.Name(i), out);
    for (double value : {p.xAu, p.yAu, p.zAu, r, direction.longitudeDegrees, direction.latitudeDegrees}) {
      out.push_back(',');
      AppendNumber(value, out);
    }
    out.push_back('\n');
  }
}

}  // namespace elements
