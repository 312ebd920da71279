// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the map's tests: dates, one body on the window's map, a picture composed
// with a cache of its own, and colour checks on its pixels.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <memory>

#include "catalogue.h"
#include "geometry.h"
#include "orbit_cache.h"
#include "orbital/calendar.h"
#include "picture.h"

namespace velmoran::map_test {

struct Date {
  int year;
  int month;
  int day;
};

inline constexpr int kWidth = 848;  // the window's paint box, pixels
inline constexpr int kHeight = 679;
inline constexpr int kCx = kWidth / 2;
inline constexpr int kCy = kHeight / 2;

inline double DayOf(Date date) { return orbital::JulianDay(date.year, date.month, date.day); }

// The catalogue's six lines of the named body.
inline QStringList EntryOf(const char* name) {
  const qsizetype k = IndexOf(BodyCatalogue(), QString::fromUtf8(name));
  EXPECT_GE(k, 0) << name;
  return BodyCatalogue().mid(k, kLinesPerBody);
}

inline BodyOrbit OrbitOf(const QStringList& entry) {
  const std::optional<BodyOrbit> orbit = ReadBodyOrbit(entry, 0);
  EXPECT_TRUE(orbit.has_value());
  return orbit.value_or(BodyOrbit{});
}

inline MapFrame FrameAt(double mapScale) { return MapFrame{kCx, kCy, mapScale}; }

// The end pixels of the orbit as the picture draws it.
inline OrbitEnds EndsOf(const BodyOrbit& orbit, const MapFrame& frame) { return OrbitEndPixels(OrbitPolygon(orbit, frame)); }

// Entry 0 is a spare, never ticked, so the body drawn as entry 1 is blue: apart from
// the white labels, the white scale bar and the Sun's white rim.
// The window's map on 1 January 2025, the catalogue there and nothing of it ticked.
inline MapInputs MapWith(std::shared_ptr<const LoadedBodies> loaded, double mapScale = 60.0, QPoint pan = {}) {
  MapInputs in;
  in.width = kWidth;
  in.height = kHeight;
  in.yearText = QStringLiteral("2025");
  in.monthText = QStringLiteral("1");
  in.dayText = QStringLiteral("1");
  in.catalogue = BodyCatalogue();
  for (const QString& name : CatalogueWalk(in.catalogue)) in.items.push_back({name, false});
  in.mapScale = mapScale;
  in.panOffset = pan;
  in.loaded = std::move(loaded);
  return in;
}

inline const QStringList kSpare = {"Leer", "0", "1", "0", "0", "0"};
inline constexpr Color kBodyColor = OrbitColors[1];

// The window's map with the one body ticked on the date.
inline MapInputs OneBody(const QStringList& entry, double mapScale, Date date, bool kepler = false) {
  MapInputs in;
  in.width = kWidth;
  in.height = kHeight;
  in.yearText = QString::number(date.year);
  in.monthText = QString::number(date.month);
  in.dayText = QString::number(date.day);
  in.catalogue = kSpare + entry;
  in.items = {{kSpare[0], false}, {entry[0], true}};
  in.mapScale = mapScale;
  in.keplerMotion = kepler;
  return in;
}

// A picture composed with a cache of its own, as the first picture of a window is.
inline MapPicture Compose(const MapInputs& in) {
  OrbitCache cache;
  return ComposeMap(in, cache);
}

inline bool HasColor(const QImage& image, int x, int y, Color color) {
  return image.rect().contains(x, y) && image.pixel(x, y) == ToRgb(color);
}

// Every pixel of the square from (x1, y1) to (x2, y2), inclusive, has the colour.
inline bool Filled(const QImage& image, int x1, int y1, int x2, int y2, Color color) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (!HasColor(image, x, y, color)) return false;
  return true;
}

}  // namespace velmoran::map_test
