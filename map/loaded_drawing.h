// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded bodies on the map: the points of the sets shown as points, and the orbit,
// marker and label of every ticked body. Positions come through one seam,
// FillScreenPoints, so that a faster way of working them out can take its place.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "canvas/canvas.h"
#include "elements/element_set.h"
#include "geometry.h"
#include "loaded_bodies.h"
#include "markers.h"
#include "picture.h"

namespace velmoran {

// The screen points (PositionScreenPoint) of bodies first .. first + out.size() − 1 of the
// set where they stand at jd; kNoScreenPoint for a body without a position. The caller
// keeps the range within the set.
void FillScreenPoints(const elements::ElementSet& bodies, std::size_t first, const MapFrame& frame,
                      double jd,  // Julian Day (TT)
                      std::span<QPoint> out);

// One pixel per body of every set shown as points, in its class's colour, where its
// screen point falls on the image (an RGB32 picture, written straight into its rows).
// A picture that is not null is left detached, the only holder of its pixels.
void PlotPoints(QImage& image, const LoadedBodies& loaded, const MapFrame& frame, double jd);  // jd: Julian Day (TT)

// A loaded body's marker: the small bodies' 8 × 8 disc on its screen point, its name as
// loaded for the label at (X − 6, Y + 4). nullopt when it has no position.
std::optional<MarkerPlacement> PlaceLoadedBody(const QString& name, const orbital::EclipticPosition& position,
                                               const MapFrame& frame);

// The colour of the body at place k among all loaded bodies: OrbitColors[k mod 14].
Color LoadedBodyColor(std::size_t place);

// For every ticked body, set by set and body by body: its orbit (ConicOrbitPolyline) in
// its colour, then its marker and label. Each marker drawn is appended to drawn.
void DrawTickedBodies(Canvas& canvas, const LoadedBodies& loaded, const MapFrame& frame,
                      double jd,  // Julian Day (TT)
                      QSize view, std::vector<DrawnMarker>& drawn);

}  // namespace velmoran
