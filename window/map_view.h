// SPDX-License-Identifier: GPL-3.0-or-later
// The map's view as arithmetic on plain values: the scale steps that the buttons and the
// wheel share, zooming about a point, wheel turns counted in whole notches, where the
// map's centre stands in the paint box, and the marker under the pointer that the view
// can follow.
#pragma once

#include <QPoint>
#include <QSize>
#include <cstddef>
#include <optional>
#include <vector>

#include "map/picture.h"

namespace velmoran {

inline constexpr double kDefaultMapScale = 60.0;       // pixels per astronomical unit
inline constexpr double kMaxMapScale = 500.0;          // pixels per astronomical unit
inline constexpr double kMinMapScale = 60.0 / 1024.0;  // pixels per AU: twenty reductions from the default

inline constexpr int kWheelNotch = 120;         // eighths of a degree: one notch of a common wheel
inline constexpr int kMaxPanPixels = 1 << 29;   // |offset| per axis: the centre stays far inside int
inline constexpr int kMarkerGripPixels = 3;     // a marker answers this far around its disc

// ---- Scale steps

// mapScale (pixels per AU) × √2 and ÷ √2, each product formed in extended precision.
double EnlargedMapScale(double mapScale);
double ReducedMapScale(double mapScale);
// Capped at kMaxMapScale, then floored at kMinMapScale.
double LimitedMapScale(double mapScale);

// ---- Zoom and pan

// The paint box's centre: (width div 2, height div 2), pixels.
QPoint BoxCentre(QSize box);
// The map's centre, the Sun's pixel: the box's centre plus the pan offset, pixels.
QPoint ViewCentre(QSize box, QPoint panOffset);
// The pan offset that puts the map's centre at centre (pixels), each axis kept within
// ±kMaxPanPixels.
QPoint PanOffsetFor(QSize box, QPoint centre);

// The pan offset moved by a drag of by pixels, each axis kept within ±kMaxPanPixels.
QPoint PannedBy(QPoint panOffset, QPoint by);
// The pan offset that brings the map point now at point (pixels) onto the box's centre,
// each axis kept within ±kMaxPanPixels.
QPoint PanBringingToCentre(QSize box, QPoint panOffset, QPoint point);

// The map's centre after the scale goes from oldScale to newScale (pixels per AU) with
// the map point under the pointer (pixels) kept under it: per axis
// c′ = u − Round((u − c) · s′ / s), halves to even. Equal scales leave c as it is.
QPoint ZoomedCentre(QPoint pointer, QPoint centre, double oldScale, double newScale);

// Adds a wheel turn (eighths of a degree, positive away from the user) to what earlier
// turns left over (remainderEighths, updated) and returns the whole notches they make
// together, positive away from the user. A turn against the left-over direction drops
// what was left over, so a wheel that is turned back starts counting afresh.
int TakeWheelNotches(int& remainderEighths, int angleDeltaEighths);

// ---- Markers under the pointer and the one followed

// The topmost marker (the last drawn) whose disc, widened by kMarkerGripPixels on each
// side, holds the point (pixels); its index in markers, or nullopt.
std::optional<std::size_t> GrippedMarkerAt(const std::vector<DrawnMarker>& markers, QPoint at);

// A marker as it is found again in the next picture: the entry of the check list it
// belongs to and which of that entry's markers it is, in drawing order.
struct FollowedMarker {
  qsizetype item = 0;
  int nth = 0;
  bool operator==(const FollowedMarker&) const = default;
};
FollowedMarker FollowedMarkerOf(const std::vector<DrawnMarker>& markers, std::size_t index);
// Its centre in a picture's marker list (pixels), or nullopt when the picture has no
// such marker (the entry is not ticked).
std::optional<QPoint> FollowedCentre(const std::vector<DrawnMarker>& markers, const FollowedMarker& followed);

}  // namespace velmoran
