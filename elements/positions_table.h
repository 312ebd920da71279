// SPDX-License-Identifier: GPL-3.0-or-later
// Where the bodies of a set stand on one day, as CSV rows: the name in double quotes, x, y,
// z, the distance from the Sun, the ecliptic longitude and latitude, each number the
// shortest text that reads back as the same double, "." as the decimal point.
#pragma once

#include <string>
#include <string_view>

#include "element_set.h"

namespace elements {

inline constexpr std::string_view kPositionsHeader =
    "name,x_au,y_au,z_au,sun_distance_au,longitude_deg,latitude_deg\n";

// Appends one row for each of the bodies first .. first + count − 1 of set, in its order,
// placed at jd by their two-body motion.
void AppendPositionRows(const ElementSet& set, std::size_t first, std::size_t count,
                        double jd,            // Julian Day (TT), days
                        std::string& out);

// One body's row fields: the ecliptic longitude (degrees, [0, 360)) and latitude (degrees,
// -90..90) of a heliocentric position, 0 for the Sun's own place.
struct EclipticDirection {
  double longitudeDegrees = 0;
  double latitudeDegrees = 0;
};
EclipticDirection DirectionOf(const orbital::EclipticPosition& position);

}  // namespace elements
