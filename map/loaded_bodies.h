// SPDX-License-Identifier: GPL-3.0-or-later
// The bodies loaded from element files, as the map shows them: per file its set, whether
// it shows as points, and which of its bodies are ticked. The picture takes one snapshot
// of them as a plain value; nothing in it changes while a picture is composed.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/canvas.h"
#include "elements/element_set.h"
#include "orbital/point_batch.h"

namespace velmoran {

// One file's bodies.
struct LoadedSet {
  QString path;      // absolute path of the file read: loading it again replaces this set
  QString fileName;  // the file's name as shown
  std::shared_ptr<const elements::ElementSet> bodies;
  bool asPoints = false;              // every body a pixel in its class's colour
  std::vector<std::uint8_t> ticked;   // one per body: 1 draws its orbit, marker and label
  // The bodies prepared for placing as points (PreparePoints), off the window's thread;
  // null: the map's point plotter prepares them on its own pool when first shown.
  std::shared_ptr<const orbital::PointBatch> points = nullptr;
};

// All loaded sets, in the order they were loaded. A body's place k among all loaded
// bodies counts on over the sets: it chooses the body's colour.
struct LoadedBodies {
  std::vector<LoadedSet> sets;

  std::size_t BodyCount() const;
  std::size_t FirstPlaceOf(std::size_t set) const;  // k of the set's first body
};

// The classes the points are coloured by, told by the elements alone.
enum class BodyClass : std::uint8_t {
  NearEarth,       // q < 1.3 AU
  MainBelt,        // 2.0 <= a <= 3.3 AU
  Hilda,           // 3.7 <= a <= 4.2 AU, e < 0.3
  JupiterTrojan,   // 5.05 <= a <= 5.35 AU, e < 0.3
  Centaur,         // q > 5.2 AU and a < 30.1 AU
  TransNeptunian,  // a > 30.1 AU
  Comet,           // every comet
  Other,           // the rest: Mars crossers, hyperbolic minor planets, ...
};
// The first class whose rule holds, in the order above, with a = q / (1 − e): a comet is a
// Comet whatever its orbit; a minor planet on an open orbit (e >= 1), or with elements
// that make no orbit, is Other.
BodyClass ClassOf(elements::BodyKind kind,
                  double perihelionAu,   // q, AU
                  double eccentricity);  // e, none
// A colour of its own per class, bright on the map's black and apart from the Sun's yellow.
Color ClassColor(BodyClass bodyClass);

}  // namespace velmoran
