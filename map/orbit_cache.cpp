// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbit_cache.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "catalogue.h"
#include "orbital/rounding.h"

namespace velmoran {

namespace {

// Both ends beyond the same edge of the box the canvas's clip lets through: every pixel
// of the segment lies in the box of its ends, so none is drawn.
bool OffTheClip(QPoint a, QPoint b, const QRect& clip) {
  return (a.x() < clip.left() && b.x() < clip.left()) || (a.y() < clip.top() && b.y() < clip.top()) ||
         (a.x() > clip.right() && b.x() > clip.right()) || (a.y() > clip.bottom() && b.y() > clip.bottom());
}

// The closed polygon: MoveTo the perihelion, then 180 segments. Segments that cannot
// show, and empty ones, are passed over (the canvas would draw nothing for them either);
// the next one that can show starts with a MoveTo, so the pixels are the same.
void DrawOrbitLines(Canvas& canvas, const OrbitVertices& vertices) {
  const QRect clip = canvas.ClipBounds();
  canvas.MoveTo(vertices[0].x(), vertices[0].y());
  bool penOnPrevious = true;  // the canvas's current point is vertices[j - 1]
  for (size_t j = 1; j < vertices.size(); ++j) {
    const QPoint from = vertices[j - 1], to = vertices[j];
    if (from == to) continue;
    if (OffTheClip(from, to, clip)) {
      penOnPrevious = false;
      continue;
    }
    if (!penOnPrevious) canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    penOnPrevious = true;
  }
  if (!penOnPrevious) canvas.MoveTo(vertices.back().x(), vertices.back().y());
}

// The centre plus an offset, clamped as ScreenPoint clamps its sums: the same point as
// ScreenPoint gives with that centre, since the offset is already a clamped rounding.
int Shifted(int centre, int offset) {
  return int(std::clamp<std::int64_t>(std::int64_t{centre} + offset, -orbital::kPixelLimit, orbital::kPixelLimit));
}

// Vertex j of a polygon kept as offsets from the Sun, on the screen of frame.
QPoint OnScreen(const OrbitVertices& offsets, const MapFrame& frame, size_t j) {
  return QPoint(Shifted(frame.cx, offsets[j].x()), Shifted(frame.cy, offsets[j].y()));
}

OrbitEnds EndsOnScreen(const OrbitVertices& offsets, const MapFrame& frame) {
  return {OnScreen(offsets, frame, 0), OnScreen(offsets, frame, size_t(kAphelionVertex))};
}

// The entry drawn longest ago, to make room.
template <class Entry>
Entry& LeastRecentlyUsed(std::vector<Entry>& entries) {
  return *std::min_element(entries.begin(), entries.end(),
                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
}

}  // namespace

template <class Record>
bool OrbitCache::KeptPixels::Set(Canvas& canvas, Record&& record) {
  if (pixels) {
    if (canvas.SetPenPixels(*pixels)) return true;
    *this = KeptPixels{};  // another pen or a solid brush: recorded again when seen again
    return false;
  }
  if (seenTwice) return false;  // too many pixels, or refused: drawn afresh from now on
  seenTwice = true;
  PenPixels recorded;
  if (!record(recorded) || !canvas.SetPenPixels(recorded)) return false;
  pixels = std::move(recorded);
  return true;
}

OrbitCache::Entry& OrbitCache::Find(const BodyOrbit& orbit, double mapScale) {
  const Key key{std::bit_cast<std::uint64_t>(orbit.perihelionLongitude),
                std::bit_cast<std::uint64_t>(orbit.eccentricity),
                std::bit_cast<std::uint64_t>(orbit.semiLatusRectum), std::bit_cast<std::uint64_t>(mapScale)};
  ++uses_;
  for (Entry& entry : entries_) {
    if (entry.key == key) {
      entry.lastUse = uses_;
      return entry;
    }
  }
  Entry* entry;
  if (entries_.size() < kCapacity) {
    if (entries_.capacity() < kCapacity) entries_.reserve(kCapacity);
    entry = &entries_.emplace_back();
  } else {
    entry = &LeastRecentlyUsed(entries_);
    *entry = Entry{};
  }
  entry->key = key;
  entry->lastUse = uses_;
  entry->offsets = OrbitPolygon(orbit, MapFrame{0, 0, mapScale});
  return *entry;
}

OrbitEnds OrbitCache::EndsOf(const BodyOrbit& orbit, const MapFrame& frame) {
  return EndsOnScreen(Find(orbit, frame.mapScale).offsets, frame);
}

OrbitEnds OrbitCache::DrawOrbit(Canvas& canvas, const BodyOrbit& orbit, const MapFrame& frame) {
  Entry& entry = Find(orbit, frame.mapScale);
  const OrbitEnds ends = EndsOnScreen(entry.offsets, frame);

  const QPoint centre(frame.cx, frame.cy);
  const QSize size(canvas.Width(), canvas.Height());
  const auto vertices = [&] {
    OrbitVertices points;
    for (size_t j = 0; j < points.size(); ++j) points[j] = OnScreen(entry.offsets, frame, j);
    return points;
  };
  if (entry.centre != centre || entry.size != size) {
    entry.centre = centre;
    entry.size = size;
    entry.kept = KeptPixels{};
  } else if (entry.kept.Set(canvas, [&](PenPixels& out) {
               return canvas.RecordPolyline(vertices(), kMaxPixelsPerOrbit, out);
             })) {
    // Replaying the kept pixels needs no vertices: the list holds what a solid pen
    // draws, and orbits are drawn with one.
    return ends;
  }
  DrawOrbitLines(canvas, vertices());
  return ends;
}

void OrbitCache::DrawEllipse(Canvas& canvas, int x1, int y1, int x2, int y2) {
  const std::array<int, 4> box{x1, y1, x2, y2};
  const QSize size(canvas.Width(), canvas.Height());
  ++uses_;
  OutlineEntry* entry = nullptr;
  for (OutlineEntry& outline : outlines_)
    if (outline.box == box && outline.size == size) entry = &outline;
  const bool seen = entry != nullptr;
  if (!seen) {
    entry = outlines_.size() < kOutlineCapacity ? &outlines_.emplace_back() : &LeastRecentlyUsed(outlines_);
    *entry = OutlineEntry{box, size, 0, KeptPixels{}};
  }
  entry->lastUse = uses_;
  const auto record = [&](PenPixels& out) {
    return canvas.RecordEllipseOutline(x1, y1, x2, y2, kMaxPixelsPerOrbit, out);
  };
  if (seen && entry->kept.Set(canvas, record)) return;
  canvas.Ellipse(x1, y1, x2, y2);
}

namespace {

// Lines shared with the kept list compare by their data; others by their text.
bool SameLines(const QStringList& a, const QStringList& b) {
  if (a.constData() == b.constData() && a.size() == b.size()) return true;
  if (a.size() != b.size()) return false;
  for (qsizetype k = 0; k < a.size(); ++k) {
    const bool shared = a[k].constData() == b[k].constData() && a[k].size() == b[k].size();
    if (!shared && a[k] != b[k]) return false;
  }
  return true;
}

}  // namespace

std::optional<BodyOrbit> OrbitCache::OrbitOf(const QStringList& catalogue, qsizetype item, const QString& name) {
  if (!SameLines(catalogue, catalogue_)) {
    catalogue_ = catalogue;
    readOrbits_.clear();
  }
  if (item < 0 || item >= qsizetype(kCapacity)) return ReadBodyOrbit(catalogue, IndexOf(catalogue, name));
  if (readOrbits_.size() <= size_t(item)) readOrbits_.resize(size_t(item) + 1);
  ReadOrbit& kept = readOrbits_[size_t(item)];
  if (kept.name.isNull() || kept.name != name) kept = {name, ReadBodyOrbit(catalogue, IndexOf(catalogue, name))};
  return kept.orbit;
}

KeptPicture OrbitCache::TakePicture(int width, int height) {
  // The newest first: its memory is the likeliest to be in the cache still.
  for (KeptPicture& kept : {std::ref(pictures_[1]), std::ref(pictures_[0])})
    if (kept.image.isDetached() && kept.image.width() == width && kept.image.height() == height)
      return std::exchange(kept, KeptPicture{});
  return KeptPicture{};
}

void OrbitCache::KeepPicture(const KeptPicture& picture) {
  pictures_[0] = std::exchange(pictures_[1], picture);
  last_ = KeptPicture{QImage(), picture.still, picture.moving};
  lastKey_ = picture.image.isNull() ? 0 : picture.image.cacheKey();
}

std::size_t OrbitCache::MemoryBytes() const {
  std::size_t bytes = entries_.capacity() * sizeof(Entry) + outlines_.capacity() * sizeof(OutlineEntry);
  for (const Entry& entry : entries_)
    if (entry.kept.pixels) bytes += entry.kept.pixels->MemoryBytes();
  for (const OutlineEntry& outline : outlines_)
    if (outline.kept.pixels) bytes += outline.kept.pixels->MemoryBytes();
  return bytes;
}

}  // namespace velmoran
