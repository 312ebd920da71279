// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "orbital/rounding.h"

namespace velmoran {

namespace {

// Callers form sums in 64 bits and narrow to int only after clamping to ±kMaxPanPixels, so no int
// addition can overflow.
int ClampPan(std::int64_t pixels) {
  return int(std::clamp<std::int64_t>(pixels, -kMaxPanPixels, kMaxPanPixels));
}

int ClampPixel(std::int64_t pixels) {
  return int(std::clamp<std::int64_t>(pixels, -orbital::kPixelLimit, orbital::kPixelLimit));
}

// u − Round((u − c) · s′ / s) on one axis.
int ZoomedAxis(int pointer, int centre, long double ratioNumerator, long double ratioDenominator) {
  // The difference is taken in 64 bits because a pointer at 2^30 and a centre at −2^30 differ by
  // 2^31, which int cannot hold.
  const long double fromPointer = static_cast<long double>(std::int64_t{pointer} - centre);  // pixels
  // The ratio is newScale/oldScale. With pointer 524, centre 424 and scale 60 going to 84.85, 100
  // · 84.85 / 60 = 141.42 rounds to 141, so the centre becomes 524 − 141 = 383.
  const int kept = orbital::RoundToPixel(fromPointer * ratioNumerator / ratioDenominator);
  return ClampPixel(std::int64_t{pointer} - kept);
}

// The right and bottom edges are exclusive. With the grip added, a box from boxLeft 97 to boxRight
// 104 answers for x from 94 to 106.
bool Holds(const MarkerPlacement& marker, QPoint at) {
  return at.x() >= std::int64_t{marker.boxLeft} - kMarkerGripPixels &&
         at.x() < std::int64_t{marker.boxRight} + kMarkerGripPixels &&
         at.y() >= std::int64_t{marker.boxTop} - kMarkerGripPixels &&
         at.y() < std::int64_t{marker.boxBottom} + kMarkerGripPixels;
}

}  // namespace

double EnlargedMapScale(double mapScale) { return double(mapScale * std::sqrt(2.0L)); }

double ReducedMapScale(double mapScale) { return double(mapScale / std::sqrt(2.0L)); }

double LimitedMapScale(double mapScale) {
  if (mapScale > kMaxMapScale) mapScale = kMaxMapScale;
  if (mapScale < kMinMapScale) mapScale = kMinMapScale;  // keeps the scale bar's count in range
  return mapScale;
}

QPoint BoxCentre(QSize box) { return {box.width() / 2, box.height() / 2}; }

QPoint ViewCentre(QSize box, QPoint panOffset) {
  const QPoint centre = BoxCentre(box);
  return {ClampPixel(std::int64_t{centre.x()} + panOffset.x()), ClampPixel(std::int64_t{centre.y()} + panOffset.y())};
}

QPoint PanOffsetFor(QSize box, QPoint centre) {
  const QPoint boxCentre = BoxCentre(box);
  return {ClampPan(std::int64_t{centre.x()} - boxCentre.x()), ClampPan(std::int64_t{centre.y()} - boxCentre.y())};
}

QPoint PannedBy(QPoint panOffset, QPoint by) {
  return {ClampPan(std::int64_t{panOffset.x()} + by.x()), ClampPan(std::int64_t{panOffset.y()} + by.y())};
}

// Offset (10, −10), box 848 × 679 and point (500, 300) give (10 + 424 − 500, −10 + 339 − 300) =
// (−66, 29).
QPoint PanBringingToCentre(QSize box, QPoint panOffset, QPoint point) {
  const QPoint boxCentre = BoxCentre(box);
  return {ClampPan(std::int64_t{panOffset.x()} + boxCentre.x() - point.x()),
          ClampPan(std::int64_t{panOffset.y()} + boxCentre.y() - point.y())};
}

QPoint ZoomedCentre(QPoint pointer, QPoint centre, double oldScale, double newScale) {
  if (newScale == oldScale) return centre;
  return {ZoomedAxis(pointer.x(), centre.x(), newScale, oldScale), ZoomedAxis(pointer.y(), centre.y(), newScale, oldScale)};
}

int TakeWheelNotches(int& remainderEighths, int angleDeltaEighths) {
  std::int64_t total = angleDeltaEighths;
  // The rest counts only when it points the same way as the new turn, or when the turn is zero.
  // The 64-bit sum keeps INT_MAX plus a rest from overflowing.
  if ((remainderEighths > 0 && angleDeltaEighths >= 0) || (remainderEighths < 0 && angleDeltaEighths <= 0))
    total += remainderEighths;
  const std::int64_t notches = total / kWheelNotch;  // toward zero: the rest keeps its sign
  // For turns of 100 and then 100, the second total of 200 gives 1 notch and leaves a rest of 80.
  remainderEighths = int(total - notches * kWheelNotch);
  return int(notches);
}

std::optional<std::size_t> GrippedMarkerAt(const std::vector<DrawnMarker>& markers, QPoint at) {
  // The loop walks from the last marker back, since the later-drawn one lies on top; on an empty
  // list it does nothing.
  for (std::size_t i = markers.size(); i-- > 0;)
    if (Holds(markers[i].placement, at)) return i;
  return std::nullopt;
}

FollowedMarker FollowedMarkerOf(const std::vector<DrawnMarker>& markers, std::size_t index) {
  // index must be below markers.size(); nth counts the earlier markers that belong to the same
  // entry.
  FollowedMarker followed{markers[index].item, 0};
  for (std::size_t i = 0; i < index; ++i) followed.nth += markers[i].item == followed.item;
  return followed;
}

std::optional<QPoint> FollowedCentre(const std::vector<DrawnMarker>& markers, const FollowedMarker& followed) {
  int seen = 0;
  for (const DrawnMarker& marker : markers) {
    if (marker.item != followed.item) continue;
    // The result is nullopt when the entry has fewer than nth + 1 markers.
    if (seen++ == followed.nth) return marker.placement.centre;
  }
  return std::nullopt;
}

}  // namespace velmoran
