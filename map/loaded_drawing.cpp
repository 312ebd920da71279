// SPDX-License-Identifier: GPL-3.0-or-later
#include "loaded_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "conic_orbit.h"
#include "orbital/conic_motion.h"

namespace velmoran {

namespace {

constexpr int kDiscHalf = 4;               // the 8 × 8 disc covers X − 4 .. X + 3, pixels
constexpr QPoint kLabelOffset{-6, 4};      // top-left corner of the label from the body's point, pixels

QString NameOf(const elements::ElementSet& bodies, std::size_t i) {
  const std::string_view name = bodies.Name(i);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The first ticked body from i on, or `end`: eight ticks at a time, for the sets of a
// million bodies with a few ticked.
std::size_t NextTicked(const std::vector<std::uint8_t>& ticked, std::size_t i, std::size_t end) {
  for (; i + 8 <= end; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, ticked.data() + i, sizeof eight);
    if (eight != 0) break;
  }
  while (i < end && ticked[i] == 0) ++i;
  return i;
}

}  // namespace

std::optional<MarkerPlacement> PlaceLoadedBody(const QString& name, const orbital::EclipticPosition& position,
                                               const MapFrame& frame) {
  const QPoint centre = PositionScreenPoint(frame, position.xAu, position.yAu);
  if (centre == kNoScreenPoint) return std::nullopt;
  MarkerPlacement m;
  m.kind = MarkerKind::SmallBody;
  m.centre = centre;
  m.boxLeft = centre.x() - kDiscHalf;
  m.boxTop = centre.y() - kDiscHalf;
  m.boxRight = centre.x() + kDiscHalf;
  m.boxBottom = centre.y() + kDiscHalf;
  m.labelAt = centre + kLabelOffset;
  m.label = name;
  m.position = BodyPosition{position.xAu, position.yAu, std::nullopt};
  return m;
}

Color LoadedBodyColor(std::size_t place) { return OrbitColors[place % std::size(OrbitColors)]; }

std::vector<TickedBody> PlaceTickedBodies(const LoadedBodies& loaded, const MapFrame& frame, double jd) {
  std::vector<TickedBody> ticked;
  std::size_t firstPlace = 0;  // of the set's first body among all loaded bodies
  for (std::size_t s = 0; s < loaded.sets.size(); ++s) {
    const LoadedSet& set = loaded.sets[s];
    if (!set.bodies) continue;
    const elements::ElementSet& bodies = *set.bodies;
    const std::size_t ticks = std::min(set.ticked.size(), bodies.size());
    for (std::size_t i = 0; i < ticks; ++i) {
      i = NextTicked(set.ticked, i, ticks);
      if (i == ticks) break;
      ticked.push_back({s, i, firstPlace + i, PlaceLoadedBody(NameOf(bodies, i), orbital::ConicPosition(bodies.Conic(i), jd), frame)});
    }
    firstPlace += bodies.size();
  }
  return ticked;
}

void DrawTickedBodies(Canvas& canvas, const LoadedBodies& loaded, const MapFrame& frame, QSize view,
                      const std::vector<TickedBody>& ticked, std::vector<DrawnMarker>& drawn) {
  for (const TickedBody& body : ticked) {
    const Color color = LoadedBodyColor(body.place);
    canvas.SetPenColor(color);
    canvas.SetBrushColor(color);
    const ConicPolyline orbit = ConicOrbitPolyline(loaded.sets[body.set].bodies->Conic(body.index), frame, view);
    std::size_t begin = 0;
    for (const std::uint32_t end : orbit.runEnds) {
      canvas.MoveTo(orbit.vertices[begin].x(), orbit.vertices[begin].y());
      for (std::size_t v = begin + 1; v < end; ++v) canvas.LineTo(orbit.vertices[v].x(), orbit.vertices[v].y());
      begin = end;
    }
    if (!body.marker) continue;
    DrawMarker(canvas, *body.marker);
    DrawnMarker m;
    m.item = -1 - qsizetype(body.place);
    m.placement = *body.marker;
    m.loadedPlace = body.place;
    m.loadedSet = body.set;
    m.loadedIndex = body.index;
    drawn.push_back(std::move(m));
  }
}

}  // namespace velmoran
