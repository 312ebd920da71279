// SPDX-License-Identifier: GPL-3.0-or-later
// The points of the loaded sets on the map, a pixel per body, placed by the vector kernel
// (orbital/point_batch.h) on a pool of threads started once. The plotter is a cache its
// owner keeps beside the OrbitCache and hands to every picture: per set it keeps the
// batch moved to the picture's reference day and the screen points, reused frame after
// frame. What it draws depends only on the set, the frame and the date, never on the
// pictures before, nor on the number of threads.
#pragma once

#include <QImage>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "elements/element_set.h"
#include "geometry.h"
#include "loaded_bodies.h"
#include "orbital/point_batch.h"

namespace velmoran {

// clang-format off
// name                          value                                  unit  meaning
inline constexpr double kPointReferenceStepDays = 2 * orbital::kPointBatchReachDays;  // d  the reference days' spacing: a date is never farther than the reach from its own
// clang-format on

// The reference day a batch places jd from: the nearest multiple of kPointReferenceStepDays
// (halves to even), so that the same date is always placed from the same batch.
double PointReferenceDay(double jd);  // jd and result: Julian Day (TT)

// The set's bodies prepared for the plotter, at the reference day of their median epoch
// (of today where no body gives one). About 450 ns a body: for the loader's worker thread.
std::shared_ptr<const orbital::PointBatch> PreparePoints(const elements::ElementSet& bodies);

// The pixel where `count` bodies of colour `color` fall on `under`: each adds its colour,
// channel by channel, up to 255. On black one body shows its class colour, and bodies that
// coincide show brighter, until the pixel turns white.
QRgb PointsOver(QRgb under, QRgb color, int count = 1);

class PointPlotter {
 public:
  // threads: how many place the points, the caller's own included; threads − 1 more are
  // started here and run until the plotter goes. With one, everything happens on the
  // caller's thread, and a set without a batch is prepared there at once.
  // ready, when given, is called on a worker thread whenever a batch prepared there is done.
  explicit PointPlotter(unsigned threads = DefaultThreads(), std::function<void()> ready = {});
  ~PointPlotter();
  PointPlotter(const PointPlotter&) = delete;
  PointPlotter& operator=(const PointPlotter&) = delete;

  static unsigned DefaultThreads();  // the cores this process may run on, at least one

  // One pixel per body of every set shown as points, where it falls on the image at jd
  // (an RGB32 picture, written straight into its rows; left detached), by PointsOver.
  // Returns true when the points of some set were left out because its batch is still
  // being prepared: a later picture draws them (see `ready`).
  bool Plot(QImage& image, const LoadedBodies& loaded, const MapFrame& frame,
            double jd);  // Julian Day (TT)

  unsigned Threads() const { return unsigned(helpers_.size()) + 1; }

 private:
  struct Preparing;  // a batch being prepared on a helper
  struct Entry;      // what is kept for one set
  struct Frame;      // one picture's work, shared out in chunks
  struct PointList;  // a thread's points of one band

  Entry& EntryFor(const std::shared_ptr<const elements::ElementSet>& bodies);
  const orbital::PointBatch* BatchAt(Entry& entry, const LoadedSet& set, double referenceJd, bool& pending);
  void RunFrame(Frame& frame);  // the caller's share, then waits for the helpers'
  void HelperLoop(unsigned slot);  // slot: the helper's lists, 1 on (the caller's are 0)

  std::vector<std::unique_ptr<Entry>> entries_;
  std::function<void()> ready_;

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;      // helpers: a frame or a preparation waits
  std::condition_variable finished_;  // the caller: the frame's last chunk is done
  Frame* frame_ = nullptr;
  std::deque<std::shared_ptr<Preparing>> preparations_;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace velmoran
