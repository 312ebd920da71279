// SPDX-License-Identifier: GPL-3.0-or-later
// What one map picture keeps for the next, held by their owner (the window, a benchmark,
// the fuzzer) and handed to each new picture: the orbits and belt rings of the last
// pictures, and the buffers of the last two pictures. An orbit's polygon depends on its
// ellipse and the scale, and the pixels its lines set on the centre and the picture's
// size, but none of them on the date: so frame after frame they are looked up instead of
// worked out, with exactly the pixels that working them out afresh gives. A picture's
// buffer is drawn on again once no one else holds it, which saves fresh memory for each
// frame.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/canvas.h"
#include "geometry.h"
#include "still_view.h"

namespace velmoran {

class OrbitCache {
 public:
  static constexpr std::size_t kCapacity = 64;  // orbits kept; the least recently drawn goes first
  static constexpr std::size_t kMaxPixelsPerOrbit = std::size_t{1} << 14;  // longer lines are stepped each time
  static constexpr std::size_t kOutlineCapacity = 8;  // ellipse outlines kept: the belt rings
  // What the kept orbits and outlines hold at most for pictures up to this size (pixels):
  // per orbit its polygon and its pixel list, per outline its pixel list; each list three
  // times over (by memory order, by tile, where each tile starts) with its tiles' bits.
  static constexpr std::size_t MaxMemoryBytes(int width, int height) {
    const std::size_t tiles = std::size_t((width + kClipTile - 1) / kClipTile) * std::size_t((height + kClipTile - 1) / kClipTile);
    const std::size_t perList = (3 * kMaxPixelsPerOrbit + 1) * sizeof(std::uint32_t) + (tiles + 63) / 64 * 12;
    return kCapacity * (sizeof(OrbitVertices) + perList + 256) + kOutlineCapacity * (perList + 128);
  }

  // The end pixels DrawOrbit returns, without drawing.
  OrbitEnds EndsOf(const BodyOrbit& orbit, const MapFrame& frame);

  // Draws the orbit's closed polygon (OrbitPolygon of orbit and frame: MoveTo vertex 0,
  // then LineTo each further vertex) in the canvas's pen colour, as a solid pen draws
  // it, and returns its end pixels. The current point is left at the last vertex.
  OrbitEnds DrawOrbit(Canvas& canvas, const BodyOrbit& orbit, const MapFrame& frame);

  // Draws Ellipse(x1, y1, x2, y2) with the canvas's pen and brush, as the canvas draws
  // it. With a clear brush, once the same box and picture size come a second time, its
  // outline's pixels are kept and set again instead of working out its rows.
  void DrawEllipse(Canvas& canvas, int x1, int y1, int x2, int y2);  // pixels
  std::size_t Size() const { return entries_.size(); }  // orbits kept
  std::size_t MemoryBytes() const;                       // heap bytes held for the orbits

  // ReadBodyOrbit of the name's entry in the catalogue (IndexOf), kept per list position
  // while the catalogue's lines stay the same.
  std::optional<BodyOrbit> OrbitOf(const QStringList& catalogue, qsizetype item, const QString& name);

  // A kept picture of this size whose buffer only the cache holds, the newest first, with
  // what it shows; a null image when there is none.
  KeptPicture TakePicture(int width, int height);  // pixels
  // Shares the finished picture, to draw on it again once its other holders let go.
  // At most two pictures are kept, both of the last size handed in.
  void KeepPicture(const KeptPicture& picture);
  // The picture kept last, as it was kept (its image's cache key then, 0 when none), and
  // what it shows.
  qint64 LastPictureKey() const { return lastKey_; }
  const std::optional<StillView>& LastStillView() const { return last_.still; }
  const QRegion& LastMovingRegion() const { return last_.moving; }

 private:
  // The pixels of one thing drawn for one view (centre or box, and picture size): none
  // the first time the view comes, recorded the second time, set again from then on.
  struct KeptPixels {
    bool seenTwice = false;
    std::optional<PenPixels> pixels;
    // Sets the kept pixels, recording them with record(PenPixels&) -> bool on the
    // second sight; false when the caller must draw afresh.
    template <class Record>
    bool Set(Canvas& canvas, Record&& record);
  };

  // What a polygon's offsets from the centre depend on, compared bit for bit.
  struct Key {
    std::uint64_t perihelionLongitude = 0;
    std::uint64_t eccentricity = 0;
    std::uint64_t semiLatusRectum = 0;
    std::uint64_t mapScale = 0;
    bool operator==(const Key&) const = default;
  };

  struct Entry {
    Key key;
    OrbitVertices offsets;  // the polygon with the Sun at (0, 0), pixels
    std::uint64_t lastUse = 0;
    // The centre and picture size the orbit was last drawn for; its pixels there are
    // recorded when the same centre and size come a second time (a moving view never
    // pays for a recording), and none are kept when there are too many.
    QPoint centre;
    QSize size{-1, -1};
    KeptPixels kept;
  };

  Entry& Find(const BodyOrbit& orbit, double mapScale);

  std::vector<Entry> entries_;
  std::uint64_t uses_ = 0;

  struct OutlineEntry {
    std::array<int, 4> box{};  // x1, y1, x2, y2 as drawn, pixels
    QSize size{-1, -1};        // of the picture
    std::uint64_t lastUse = 0;
    KeptPixels kept;
  };
  std::vector<OutlineEntry> outlines_;
  std::array<KeptPicture, 2> pictures_;  // the newest last
  KeptPicture last_;                     // what the newest kept showed, without its image
  qint64 lastKey_ = 0;                   // its image's cache key when kept
  QStringList catalogue_;           // the lines the orbits below were read from
  struct ReadOrbit {
    QString name;
    std::optional<BodyOrbit> orbit;
  };
  std::vector<ReadOrbit> readOrbits_;  // by list position
};

}  // namespace velmoran
