// SPDX-License-Identifier: GPL-3.0-or-later
// The plotter's pool and its frame, in two rounds that the caller and the helpers share.
// First the sets' bodies, cut into chunks: the kernel places each chunk and appends each
// point on the picture, while it still holds it, as one word (the pixel's index and the
// body's class) to the thread's list for its band of rows, a few lists written straight
// on; those writes go on while the kernel works out the next points. Then the bands:
// each adds the points of every thread's list to its own rows, a band small enough for
// the core's second cache. So every point costs one word written and read and one pixel
// written, and no two threads write one pixel; adding is saturating, so the order within
// a band does not matter.
#include "point_plotter.h"

#include <QDate>
#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>

#include "orbital/calendar.h"

namespace velmoran {

namespace {

// clang-format off
// name                    value                         unit     meaning
constexpr std::size_t   kChunkBodies  = std::size_t{1} << 15;  // bodies   a chunk places: jobs enough to share out, few enough to give out cheaply
constexpr std::size_t   kBandBytes    = std::size_t{1} << 17;  // bytes    a band of rows holds at most, unless one row is more: a quarter of a core's second cache
constexpr std::size_t   kMaxBands     = orbital::kMaxPointBands;  // bands at most, whatever the picture: lists a thread writes at once
constexpr int           kIndexBits    = orbital::kPointTagShift;  // bits  of a pixel's index: QImage's bytes stay below 2^31
constexpr std::uint32_t kIndexMask    = (std::uint32_t{1} << kIndexBits) - 1;
// clang-format on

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

// The same for one body, channel by channel within one word: the 7 low bits of each
// channel added apart, then the top bits, and every channel that carried set to 255.
inline QRgb OnePointOver(QRgb under, QRgb color) {
  constexpr std::uint32_t kLow = 0x007F7F7F, kTop = 0x00808080;
  const std::uint32_t low = (under & kLow) + (color & kLow);
  const std::uint32_t top = (under ^ color) & kTop;
  const std::uint32_t carried = ((under & color) | (top & low)) & kTop;
  return 0xFF000000u | ((low ^ top) & 0x00FFFFFF) | (carried >> 7) * 0xFF;
}

// OnePointOver for a colour of alpha 255, by the processor's saturating add of bytes
// where it has one: alpha comes out 255 as there.
inline QRgb SaturatedOver(QRgb under, QRgb color) {
#if defined(__SSE2__)
  return QRgb(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(int(under)), _mm_cvtsi32_si128(int(color)))));
#else
  return OnePointOver(under, color);
#endif
}

QRgb PointsOver(QRgb under, QRgb color, int count) {
  for (int k = 0; k < count; ++k) under = OnePointOver(under, color);
  return 0xFF000000u | under;
}

// A batch prepared on a helper for one set; the caller takes it once done.
struct PointPlotter::Preparing {
  std::shared_ptr<const elements::ElementSet> bodies;
  double referenceJd = 0;  // Julian Day (TT)
  std::shared_ptr<orbital::PointBatch> batch;  // with done, under mutex_
  bool done = false;
};

// Points on the picture, index | class << kIndexBits: room kept from frame to frame.
struct PointPlotter::PointList {
  // Never filled in advance: the room a chunk may need but does not use stays untouched,
  // so the system never backs it with memory.
  std::unique_ptr<std::uint32_t[]> words;  // its room; the first `used` count
  std::size_t room = 0;
  std::size_t used = 0;

  std::uint32_t* EndWithRoomFor(std::size_t more) {
    if (room < used + more) {
      const std::size_t grown = std::max(2 * room, used + more);
      std::unique_ptr<std::uint32_t[]> larger = std::make_unique_for_overwrite<std::uint32_t[]>(grown);
      std::copy(words.get(), words.get() + used, larger.get());
      words = std::move(larger);
      room = grown;
    }
    return words.get() + used;
  }
};

struct PointPlotter::Entry {
  std::weak_ptr<const elements::ElementSet> bodies;  // the set's, compared by owner
  std::shared_ptr<orbital::PointBatch> own;          // prepared here or moved to another day; null until needed
  std::shared_ptr<Preparing> preparing;              // in flight on a helper
  std::vector<PointList> lists;                      // by thread and band, band after band: the points of this picture
  std::array<QRgb, std::size_t(BodyClass::Other) + 1> colors{};  // by class: its colour added timesShown times
  std::vector<std::uint8_t> classes;                 // by body: its BodyClass
  bool classesKnown = false;                         // once a frame has filled them
  bool seen = false;                                 // among this picture's sets
  int timesShown = 0;                                // sets of this picture that show these bodies as points
};

struct PointPlotter::Frame {
  struct Chunk {
    Entry* entry;
    const orbital::PointBatch* batch;
    const elements::ElementSet* bodies;
    std::size_t first, last;  // bodies, [first, last)
  };
  std::vector<Chunk> chunks;
  std::vector<Entry*> shown;              // the entries of the chunks, each once
  std::size_t threads = 0;                // placing, and lists per band
  double jd = 0;                          // Julian Day (TT)
  double pixelsPerAu = 0;                 // px/AU
  std::int32_t sunX = 0, sunY = 0;        // px
  orbital::PointPicture picture;          // its size, pixels from row to row, and rows to a band
  std::size_t bands = 0;
  QRgb* pixels = nullptr;
  bool adding = false;                    // the second round: the bands
  std::size_t next = 0, done = 0;         // jobs given out, jobs finished; under mutex_

  std::size_t Jobs() const { return adding ? bands : chunks.size(); }
  void Run(std::size_t job, unsigned slot) {
    if (adding) AddBand(job);
    else PlaceChunk(job, slot);
  }

  void PlaceChunk(std::size_t k, unsigned slot) {
    const Chunk& c = chunks[k];
    Entry& e = *c.entry;
    if (!e.classesKnown) {
      const std::vector<double>& q = c.bodies->PerihelionDistances();
      const std::vector<double>& ecc = c.bodies->Eccentricities();
      for (std::size_t i = c.first; i < c.last; ++i) e.classes[i] = std::uint8_t(ClassOf(c.bodies->Kind(i), q[i], ecc[i]));
    }
    // Each point on the picture to the end of its band's list, room made before.
    const std::size_t n = c.last - c.first;
    PointList* const lists = e.lists.data() + std::size_t(slot) * bands;
    std::array<std::uint32_t*, kMaxBands> ends;
    for (std::size_t b = 0; b < bands; ++b) ends[b] = lists[b].EndWithRoomFor(n);
    orbital::AppendPointRange(*c.batch, jd, pixelsPerAu, sunX, sunY, c.first, c.last, picture,
                              std::span(e.classes).subspan(c.first, n), std::span(ends.data(), bands));
    for (std::size_t b = 0; b < bands; ++b) lists[b].used = std::size_t(ends[b] - lists[b].words.get());
  }

  void AddBand(std::size_t b) {
    for (const Entry* e : shown)
      for (std::size_t slot = 0; slot < threads; ++slot) {
        const PointList& list = e->lists[slot * bands + b];
        const std::uint32_t* const words = list.words.get();
        // Unrolled: the loop's own steps stand less in the way of the pixels' loads.
#pragma GCC unroll 4
        for (std::size_t w = 0; w < list.used; ++w) {
          QRgb& pixel = pixels[words[w] & kIndexMask];
          pixel = SaturatedOver(pixel, e->colors[words[w] >> kIndexBits]);
        }
      }
  }
};

PointPlotter::PointPlotter(unsigned threads, std::function<void()> ready) : ready_(std::move(ready)) {
  for (unsigned k = 1; k < std::max(threads, 1u); ++k) helpers_.emplace_back([this, k] { HelperLoop(k); });
}

PointPlotter::~PointPlotter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

unsigned PointPlotter::DefaultThreads() {
  // The cores this process may run on: fewer than the machine's under taskset or a container's limit.
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return unsigned(std::max(1, CPU_COUNT(&allowed)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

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
  for (const std::unique_ptr<Entry>& e : entries_) e->seen = false, e->timesShown = 0;

  Frame work;
  work.jd = jd;
  work.pixelsPerAu = frame.mapScale;
  work.sunX = frame.cx;
  work.sunY = frame.cy;
  work.picture.width = image.width();
  work.picture.height = image.height();
  work.pixels = reinterpret_cast<QRgb*>(image.bits());  // detaches the image, if anyone else shares it
  work.picture.pitch = std::int32_t(image.bytesPerLine() / qsizetype(sizeof(QRgb)));
  // Rows per band a power of two, for a shift.
  const std::size_t rowBytes = std::size_t(image.bytesPerLine());
  std::size_t rows = std::bit_floor(std::max<std::size_t>(1, kBandBytes / rowBytes));
  while ((std::size_t(work.picture.height) + rows - 1) / rows > kMaxBands) rows *= 2;
  work.picture.bandShift = std::countr_zero(rows);
  work.bands = (std::size_t(work.picture.height) + rows - 1) / rows;
  work.threads = Threads();

  const double referenceJd = PointReferenceDay(jd);
  bool pending = false;
  for (const LoadedSet& set : loaded.sets) {
    if (!set.bodies) continue;
    Entry& entry = EntryFor(set.bodies);
    entry.seen = true;
    if (!set.asPoints || set.bodies->empty()) continue;
    const orbital::PointBatch* batch = BatchAt(entry, set, referenceJd, pending);
    if (!batch) continue;
    if (entry.timesShown++ > 0) continue;  // the same bodies twice: placed once, added twice
    const std::size_t n = set.bodies->size();
    entry.classes.resize(n);
    entry.lists.resize(work.threads * work.bands);
    for (PointList& list : entry.lists) list.used = 0;
    work.shown.push_back(&entry);
    for (std::size_t first = 0; first < n; first += kChunkBodies)
      work.chunks.push_back({&entry, batch, set.bodies.get(), first, std::min(n, first + kChunkBodies)});
  }
  // A set no longer loaded lets go of its batch and points; a batch still being prepared
  // for it is thrown away when done.
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->seen; });
  if (work.chunks.empty()) return pending;

  // Added n times, a colour is added once as n times itself: saturating, the sums agree.
  for (Entry* e : work.shown)
    for (std::size_t c = 0; c < e->colors.size(); ++c) e->colors[c] = PointsOver(0, ToRgb(ClassColor(BodyClass(c))), e->timesShown);
  RunFrame(work);
  for (const Frame::Chunk& c : work.chunks) c.entry->classesKnown = true;
  work.adding = true;
  RunFrame(work);
  return pending;
}

void PointPlotter::RunFrame(Frame& work) {
  std::unique_lock lock(mutex_);
  work.next = work.done = 0;
  frame_ = &work;
  if (!helpers_.empty()) wake_.notify_all();
  while (work.next < work.Jobs()) {
    const std::size_t k = work.next++;
    lock.unlock();
    work.Run(k, 0);
    lock.lock();
    ++work.done;
  }
  finished_.wait(lock, [&] { return work.done == work.Jobs(); });
  frame_ = nullptr;
}

void PointPlotter::HelperLoop(unsigned slot) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] {
      return stopping_ || (frame_ && frame_->next < frame_->Jobs()) || !preparations_.empty();
    });
    if (stopping_) return;
    if (frame_ && frame_->next < frame_->Jobs()) {
      Frame& work = *frame_;
      while (work.next < work.Jobs()) {
        const std::size_t k = work.next++;
        lock.unlock();
        work.Run(k, slot);
        lock.lock();
        if (++work.done == work.Jobs()) finished_.notify_all();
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
