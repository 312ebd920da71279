// SPDX-License-Identifier: GPL-3.0-or-later
// The orbit map as a function of plain values and of the orbit cache its caller owns:
// it reads the date texts, the ticks, the catalogue and the scale, and returns the
// composed picture or the conversion error.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/canvas.h"
#include "loaded_bodies.h"
#include "markers.h"
#include "orbit_cache.h"
#include "point_plotter.h"
#include "still_view.h"

namespace velmoran {

// Orbit and marker colours, chosen by the entry's position in the check list mod 14.
inline constexpr Color OrbitColors[14] = {
    0x00FFFFFF, 0x00FF0000, 0x000000FF, 0x0000FF00, 0x00FFFF00, 0x00FF00FF, 0x0000FFFF,
    0x00FF7FFF, 0x007FFFFF, 0x00FFFF7F, 0x00FF7F00, 0x00FF007F, 0x00FF7F7F, 0x0000FF7F,
};

struct MapInputs {
  int width = 0;                 // paint box, pixels
  int height = 0;                // paint box, pixels
  QString yearText;              // E3 as typed
  QString monthText;             // E2 as typed
  QString dayText;               // E1 as typed
  bool belts = false;            // CheckBox1: asteroid and Kuiper belt rings
  QList<ChecklistItem> items;    // CL1's entries in list order
  QStringList catalogue;         // BodyCatalogue's lines
  double mapScale = 60.0;        // pixels per astronomical unit
  QPoint panOffset;              // pixels from the paint box's centre to the Sun's; (0, 0) unless panned
  QString decimalSeparator = QStringLiteral(".");  // of the user's locale, for the scale text
  bool keplerMotion = false;     // Pluto and the small bodies by Kepler's equation, not mean motion
  // The bodies of the element files, drawn after the catalogue's: the sets shown as points,
  // then the ticked bodies with orbit, marker and label. Null or empty: none. A snapshot
  // is never changed once handed to a picture; changed bodies come as a new one.
  std::shared_ptr<const LoadedBodies> loaded = nullptr;
};

// A marker as the picture drew it.
struct DrawnMarker {
  // The entry's position in MapInputs::items; for a loaded body −1 − its place, so that
  // markers of different bodies never share an item.
  qsizetype item = 0;
  MarkerPlacement placement;    // where its disc and label went
  std::optional<std::size_t> loadedPlace = std::nullopt;  // a loaded body's place among all loaded bodies; none for an entry
  std::size_t loadedSet = 0;    // with loadedPlace: the set in MapInputs::loaded
  std::size_t loadedIndex = 0;  // with loadedPlace: the body in that set
};

struct MapPicture {
  QImage image;   // null when error is set
  QString error;  // the conversion error of the first bad date field, else empty
  std::vector<DrawnMarker> markers;  // in drawing order: a later one lies over an earlier
  double jd = 0.0;                   // Julian Day of the map's date, when error is empty
  // Some set's points are left out while its batch is being prepared: compose again once
  // the plotter says it is ready (or on the next tick), and they are there.
  bool pointsPending = false;
  // Where the picture differs from the one whose image had cache key changedFrom, the
  // cache's last picture; changedFrom 0 (and the whole picture here): from any other.
  QRegion changed;
  qint64 changedFrom = 0;
  bool ok() const { return error.isEmpty(); }
};

// The cache and the plotter change only what is kept for later pictures, never the pixels.
// A kept picture of the same still view is composed again only where the markers and
// labels were and are; the pixels are those of composing it whole.
// Without a plotter the points are placed by one made for this picture alone, on the
// caller's thread, preparing there what no batch holds yet: the same pixels, slowly.
MapPicture ComposeMap(const MapInputs& inputs, OrbitCache& cache, PointPlotter* plotter = nullptr);

// The scale bar: its length and the text beside it.
struct ScaleBar {
  int lengthPixels = 50;  // L, from (10, 10) to (10 + L, 10), end pixel excluded
  QString text;           // the number, 4 significant digits, then " AE"
};
ScaleBar ComposeScaleBar(double mapScale, const QString& decimalSeparator);

}  // namespace velmoran
