// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded bodies on the map: the orbit, marker and label of every ticked body (the
// points of the sets shown as points are the PointPlotter's).
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "canvas/canvas.h"
#include "elements/element_set.h"
#include "geometry.h"
#include "loaded_bodies.h"
#include "markers.h"
#include "picture.h"

namespace velmoran {

// A loaded body's marker: the small bodies' 8 × 8 disc on its screen point, its name as
// loaded for the label at (X − 6, Y + 4). nullopt when it has no position.
std::optional<MarkerPlacement> PlaceLoadedBody(const QString& name, const orbital::EclipticPosition& position,
                                               const MapFrame& frame);

// The colour of the body at place k among all loaded bodies: OrbitColors[k mod 14].
Color LoadedBodyColor(std::size_t place);

// A ticked body placed for one picture: which it is, its place among all loaded bodies
// (its colour) and its marker, nullopt where it has no position.
struct TickedBody {
  std::size_t set = 0;    // in LoadedBodies::sets
  std::size_t index = 0;  // in that set's bodies
  std::size_t place = 0;  // among all loaded bodies
  std::optional<MarkerPlacement> marker;
};

// Every ticked body, set by set and body by body, placed at jd: placed once, so that a
// picture knows where their markers lie before it draws them.
std::vector<TickedBody> PlaceTickedBodies(const LoadedBodies& loaded, const MapFrame& frame,
                                          double jd);  // Julian Day (TT)

// For every ticked body as placed: its orbit (ConicOrbitPolyline) in its colour, then its
// marker and label. Each marker drawn is appended to drawn.
void DrawTickedBodies(Canvas& canvas, const LoadedBodies& loaded, const MapFrame& frame, QSize view,
                      const std::vector<TickedBody>& ticked, std::vector<DrawnMarker>& drawn);

}  // namespace velmoran
