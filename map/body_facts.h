// SPDX-License-Identifier: GPL-3.0-or-later
// The facts of a body under the mouse, in German, one per line: its name, its distances
// from the Sun and the Earth, its longitude and its next perihelion passage. They are
// those of the placement that put its marker on the picture, whichever motion was in force.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "elements/element_set.h"
#include "loaded_bodies.h"
#include "markers.h"
#include "orbital/conic_motion.h"
#include "picture.h"

namespace velmoran {

// What the facts need of a picture on show, kept by its owner.
struct ShownMap {
  std::vector<DrawnMarker> markers;  // the picture's markers, in drawing order
  QList<ChecklistItem> items;        // the entries the markers' item positions refer to
  QStringList catalogue;             // where the Earth's ellipse is read
  double jd = 0.0;                   // Julian Day of the map's date
  QString decimalSeparator = QStringLiteral(".");  // of the user's locale
  std::shared_ptr<const LoadedBodies> loaded = nullptr;  // the loaded bodies the markers' loaded places refer to
};

// The marker drawn last whose disc box (right and bottom edges excluded) holds the
// pixel; nullptr when there is none.
const DrawnMarker* MarkerAt(const std::vector<DrawnMarker>& markers, QPoint pixel);  // pixel of the picture

// The Earth where the planet method places it on the day, on the catalogue's ellipse of
// "Erde"; nullopt when the catalogue has no such entry.
std::optional<BodyPosition> EarthPosition(const QStringList& catalogue, double jd);  // jd: Julian Day

// The distance from the Sun, AU.
double SunDistanceAu(const BodyPosition& body);
// The direction from the Sun, degrees, within [0, 360).
double LongitudeDegrees(const BodyPosition& body);
// The distance of two positions in the map's plane, AU.
double DistanceAu(const BodyPosition& a, const BodyPosition& b);

// The lines: the name; "Sonnenabstand: … AE"; "Erdabstand: … AE" unless the Earth is
// unknown or the body is "Erde"; "Länge: …°"; "Nächstes Perihel: d.m.yyyy" when it has
// one. Distances with 4 significant digits, the longitude to a tenth of a degree, both
// with the given decimal separator.
QString FactsText(const QString& name, const BodyPosition& body, const std::optional<BodyPosition>& earth,
                  const QString& decimalSeparator);

// The lines of a body loaded from an element file, standing at position on the map's day:
// the name as loaded; "Sonnenabstand: … AE", the distance in space; "Erdabstand: … AE"
// unless the Earth is unknown; "Länge: …°" in the ecliptic; then from its elements
// "Bahnelemente vom d.m.yyyy" when the epoch is given, "q: … AE", "e: …", "i: …°" with 4
// significant digits, and "Bahn: parabolisch" (e = 1) or "Bahn: hyperbolisch" (e > 1).
QString LoadedFactsText(const elements::Body& body, const orbital::EclipticPosition& position,
                        const std::optional<BodyPosition>& earth, const QString& decimalSeparator);

struct MarkerToolTip {
  QString text;  // FactsText of the body
  QRect disc;    // the marker's disc box, picture pixels: the tip holds while the pointer stays there
};

// The tool tip for a pixel of the shown map; nullopt where no marker lies. A loaded body's
// facts are those of its elements at the map's day, found through map.loaded.
std::optional<MarkerToolTip> ToolTipAt(const ShownMap& map, QPoint pixel);  // pixel of the picture

}  // namespace velmoran
