// SPDX-License-Identifier: GPL-3.0-or-later
// The plotter's pool and its frame: the sets' bodies cut into chunks that the caller and
// the helpers take in turn; each chunk is placed by the kernel and its screen points turned
// in place into indices of the picture's pixels, while they are still in the cache. Then
// the caller alone adds the points to the picture: one read of 4 bytes and 1 byte per body,
// and one pixel written. Adding is saturating and so the same in any order.
#include "point_plotter.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "orbital/calendar.h"

namespace velmoran {

namespace {

constexpr std::size_t kChunkBodies = std::size_t{1} << 15;  // bodies a chunk places: 128 KiB of screen points
constexpr std::int32_t kOffPicture = -1;                     // the pixel index of a point off the picture

std::vector<orbital::ConicElements> ConicsOf(const elements::ElementSet& bodies) {
  std::vector<orbital::ConicElements> conics(bodies.size());
  for (std::size_t i = 0; i < conics.size(); ++i) conics[i] = bodies.Conic(i);
  return conics;
}

double TodayJd() {
  const QDate today = QDate::currentDate();
  return orbital::JulianDay(today.year(), today.month(), today.day());
}

}  // namespace

double PointReferenceDay(double jd) { return kPointReferenceStepDays * std::nearbyint(jd / kPointReferenceStepDays); }

std::shared_ptr<const orbital::PointBatch> PreparePoints(const elements::ElementSet& bodies) {
  std::vector<double> epochs;
  epochs.reserve(bodies.size());
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (std::isfinite(bodies.EpochJd(i))) epochs.push_back(bodies.EpochJd(i));
  double day = TodayJd();
  if (!epochs.empty()) {
    const auto middle = epochs.begin() + std::ptrdiff_t(epochs.size() / 2);
    std::nth_element(epochs.begin(), middle, epochs.end());
    day = *middle;
  }
  return std::make_shared<const orbital::PointBatch>(orbital::PreparePointBatch(ConicsOf(bodies), PointReferenceDay(day)));
}

QRgb PointsOver(QRgb under, QRgb color, int count) {
  const auto channel = [&](int shift) {
    const int sum = int((under >> shift) & 0xFF) + count * int((color >> shift) & 0xFF);
    return QRgb(std::min(sum, 255)) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// A batch prepared on a helper for one set; the caller takes it once done.
struct PointPlotter::Preparing {
  std::shared_ptr<const elements::ElementSet> bodies;
  double referenceJd = 0;  // Julian Day (TT)
  std::shared_ptr<orbital::PointBatch> batch;  // with done, under mutex_
  bool done = false;
};

struct PointPlotter::Entry {
  std::weak_ptr<const elements::ElementSet> bodies;  // the set's, compared by owner
  std::shared_ptr<orbital::PointBatch> own;          // prepared here or moved to another day; null until needed
  std::shared_ptr<Preparing> preparing;              // in flight on a helper
  std::vector<std::int32_t> x, y;                    // by body: the screen points, then x the pixel's index or kOffPicture
  std::vector<std::uint8_t> classes;                 // by body: its BodyClass
  bool classesKnown = false;                         // once a frame has filled them
  bool seen = false, placed = false;                 // in this picture's sets; its chunks already given out
};

struct PointPlotter::Frame {
  struct Chunk {
    Entry* entry;
    const orbital::PointBatch* batch;
    const elements::ElementSet* bodies;
    std::size_t first, last;  // bodies, [first, last)
  };
  std::vector<Chunk> chunks;
  double jd = 0;           // Julian Day (TT)
  double pixelsPerAu = 0;  // px/AU
  std::int32_t sunX = 0, sunY = 0;  // px
  std::int32_t width = 0, height = 0, pitch = 0;  // px: the picture's size, and pixels from row to row
  std::size_t next = 0, done = 0;  // chunks given out, chunks finished; under mutex_

  void Run(const Chunk& c) const {
    Entry& e = *c.entry;
    orbital::PlacePoints(*c.batch, jd, pixelsPerAu, sunX, sunY, c.first, c.last, e.x, e.y);
    if (!e.classesKnown) {
      const std::vector<double>& q = c.bodies->PerihelionDistances();
      const std::vector<double>& ecc = c.bodies->Eccentricities();
      for (std::size_t i = c.first; i < c.last; ++i) e.classes[i] = std::uint8_t(ClassOf(c.bodies->Kind(i), q[i], ecc[i]));
    }
    // A picture holds fewer than 2^29 pixels (QImage's bytes stay below 2^31), so an index fits.
    for (std::size_t i = c.first; i < c.last; ++i) {
      const std::int32_t px = e.x[i], py = e.y[i];
      const bool inside = std::uint32_t(px) < std::uint32_t(width) && std::uint32_t(py) < std::uint32_t(height);
      e.x[i] = inside ? py * pitch + px : kOffPicture;
    }
  }
};

PointPlotter::PointPlotter(unsigned threads, std::function<void()> ready) : ready_(std::move(ready)) {
  for (unsigned k = 1; k < std::max(threads, 1u); ++k) helpers_.emplace_back([this] { HelperLoop(); });
}

PointPlotter::~PointPlotter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

unsigned PointPlotter::DefaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

PointPlotter::Entry& PointPlotter::EntryFor(const std::shared_ptr<const elements::ElementSet>& bodies) {
  for (const std::unique_ptr<Entry>& e : entries_)
    if (!e->bodies.owner_before(bodies) && !bodies.owner_before(e->bodies)) return *e;
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->bodies = bodies;
  return *entries_.back();
}

const orbital::PointBatch* PointPlotter::BatchAt(Entry& entry, const LoadedSet& set, double referenceJd,
                                                 bool& pending) {
  if (entry.preparing) {
    const std::lock_guard lock(mutex_);
    if (!entry.preparing->done) {
      pending = true;
      return nullptr;
    }
    entry.own = std::move(entry.preparing->batch);
    entry.preparing.reset();
  }
  const std::size_t n = set.bodies->size();
  const auto fits = [n](const auto& batch) { return batch && batch->count == n; };
  if (fits(entry.own) && entry.own->referenceJd == referenceJd) return entry.own.get();
  if (fits(set.points) && set.points->referenceJd == referenceJd) return set.points.get();
  // Only the mean anomalies move to the new day: one pass, on the caller, with exactly
  // the numbers a batch prepared at that day holds.
  if (!fits(entry.own) && fits(set.points)) entry.own = std::make_shared<orbital::PointBatch>(*set.points);
  if (fits(entry.own)) {
    orbital::RebasePointBatch(*entry.own, ConicsOf(*set.bodies), referenceJd);
    return entry.own.get();
  }
  if (helpers_.empty()) {
    entry.own = std::make_shared<orbital::PointBatch>(orbital::PreparePointBatch(ConicsOf(*set.bodies), referenceJd));
    return entry.own.get();
  }
  entry.preparing = std::make_shared<Preparing>();
  entry.preparing->bodies = set.bodies;
  entry.preparing->referenceJd = referenceJd;
  {
    const std::lock_guard lock(mutex_);
    preparations_.push_back(entry.preparing);
  }
  wake_.notify_one();
  pending = true;
  return nullptr;
}

bool PointPlotter::Plot(QImage& image, const LoadedBodies& loaded, const MapFrame& frame, double jd) {
  if (image.isNull() || image.format() != QImage::Format_RGB32) return false;
  for (const std::unique_ptr<Entry>& e : entries_) e->seen = e->placed = false;

  Frame work;
  work.jd = jd;
  work.pixelsPerAu = frame.mapScale;
  work.sunX = frame.cx;
  work.sunY = frame.cy;
  work.width = image.width();
  work.height = image.height();
  uchar* const bits = image.bits();  // detaches the image, if anyone else shares it
  work.pitch = std::int32_t(image.bytesPerLine() / qsizetype(sizeof(QRgb)));
  const double referenceJd = PointReferenceDay(jd);
  bool pending = false;
  std::vector<Entry*> shown;  // in the sets' order, to add to the picture
  for (const LoadedSet& set : loaded.sets) {
    if (!set.bodies) continue;
    Entry& entry = EntryFor(set.bodies);
    entry.seen = true;
    if (!set.asPoints || set.bodies->empty()) continue;
    const orbital::PointBatch* batch = BatchAt(entry, set, referenceJd, pending);
    if (!batch) continue;
    shown.push_back(&entry);
    if (entry.placed) continue;  // the same bodies twice: placed once, added twice
    entry.placed = true;
    const std::size_t n = set.bodies->size();
    entry.x.resize(n);
    entry.y.resize(n);
    entry.classes.resize(n);
    for (std::size_t first = 0; first < n; first += kChunkBodies)
      work.chunks.push_back({&entry, batch, set.bodies.get(), first, std::min(n, first + kChunkBodies)});
  }
  // A set no longer loaded lets go of its batch and points; a batch still being prepared
  // for it is thrown away when done.
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->seen; });

  RunFrame(work);

  QRgb* const pixels = reinterpret_cast<QRgb*>(bits);
  std::array<QRgb, std::size_t(BodyClass::Other) + 1> colors;
  for (std::size_t c = 0; c < colors.size(); ++c) colors[c] = ToRgb(ClassColor(BodyClass(c)));
  for (Entry* entry : shown) {
    entry->classesKnown = true;
    const std::int32_t* const index = entry->x.data();
    const std::uint8_t* const classes = entry->classes.data();
    for (std::size_t i = 0, n = entry->x.size(); i < n; ++i) {
      if (index[i] == kOffPicture) continue;
      QRgb& pixel = pixels[index[i]];
      pixel = PointsOver(pixel, colors[classes[i]]);
    }
  }
  return pending;
}

void PointPlotter::RunFrame(Frame& work) {
  if (work.chunks.empty()) return;
  std::unique_lock lock(mutex_);
  frame_ = &work;
  if (!helpers_.empty()) wake_.notify_all();
  while (work.next < work.chunks.size()) {
    const std::size_t k = work.next++;
    lock.unlock();
    work.Run(work.chunks[k]);
    lock.lock();
    ++work.done;
  }
  finished_.wait(lock, [&] { return work.done == work.chunks.size(); });
  frame_ = nullptr;
}

void PointPlotter::HelperLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] {
      return stopping_ || (frame_ && frame_->next < frame_->chunks.size()) || !preparations_.empty();
    });
    if (stopping_) return;
    if (frame_ && frame_->next < frame_->chunks.size()) {
      Frame& work = *frame_;
      while (work.next < work.chunks.size()) {
        const std::size_t k = work.next++;
        lock.unlock();
        work.Run(work.chunks[k]);
        lock.lock();
        if (++work.done == work.chunks.size()) finished_.notify_all();
      }
      continue;
    }
    const std::shared_ptr<Preparing> job = std::move(preparations_.front());
    preparations_.pop_front();
    if (job.use_count() == 1) continue;  // its set has gone meanwhile
    lock.unlock();
    auto batch = std::make_shared<orbital::PointBatch>(orbital::PreparePointBatch(ConicsOf(*job->bodies), job->referenceJd));
    lock.lock();
    job->batch = std::move(batch);
    job->done = true;
    if (ready_) {
      lock.unlock();
      ready_();
      lock.lock();
    }
  }
}

}  // namespace velmoran
