// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one map picture against the floor that no picture can beat: an image of
// the same size filled black and copied once; and the same picture with a whole MPCORB.DAT
// of bodies as points.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "elements/read_elements.h"
#include "map/catalogue.h"
#include "map/point_plotter.h"
#include "mpcorb_generator.h"
#include "testing/headless_application.h"
#include "map/picture.h"

namespace {

// The paint box's copy of the finished picture: one block of memory.
void CopyToScreen(const QImage& picture, QImage& screen) {
  std::memcpy(screen.bits(), picture.constBits(), static_cast<size_t>(picture.sizeInBytes()));
}

velmoran::MapInputs AllBodies(int width, int height) {
  velmoran::MapInputs in;
  in.width = width;
  in.height = height;
  in.yearText = QStringLiteral("2025");
  in.monthText = QStringLiteral("1");
  in.dayText = QStringLiteral("1");
  in.belts = true;
  in.catalogue = velmoran::BodyCatalogue();
  for (const QString& name : velmoran::CatalogueWalk(in.catalogue)) in.items.push_back({name, true});
  in.mapScale = 60.0;
  return in;
}

void BM_MapFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  velmoran::EnsureHeadlessApplication();
  const velmoran::MapInputs in = AllBodies(width, height);
  QImage screen(width, height, QImage::Format_RGB32);
  velmoran::OrbitCache cache;
  for (auto _ : state) {
    velmoran::MapPicture picture = velmoran::ComposeMap(in, cache);
    CopyToScreen(picture.image, screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
}

// A simulation step: the date a day on, the last picture held as a screen holds it, so
// that the cache brings its other buffer up to date where the markers were and are; the
// screen takes only the changed part.
void BM_MapStep(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  velmoran::EnsureHeadlessApplication();
  velmoran::MapInputs in = AllBodies(width, height);
  QImage screen(width, height, QImage::Format_RGB32);
  velmoran::OrbitCache cache;
  QImage shown;
  int day = 0;
  std::int64_t changedPixels = 0, steps = 0;
  for (auto _ : state) {
    in.dayText = QString::number(1 + day++ % 3650);
    velmoran::MapPicture picture = velmoran::ComposeMap(in, cache);
    for (const QRect& part : picture.changed) {
      for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(screen.scanLine(y) + part.left() * 4, picture.image.constScanLine(y) + part.left() * 4,
                    size_t(part.width()) * 4);
      changedPixels += std::int64_t(part.width()) * part.height();
    }
    ++steps;
    shown = std::move(picture.image);
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["changed_pixels"] = double(changedPixels) / double(std::max<std::int64_t>(steps, 1));
}

// What every picture must do and no more: fill its buffer, which it draws on again
// frame after frame as the map's pictures do, and hand it to the screen.
void BM_MapFloor(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  QImage screen(width, height, QImage::Format_RGB32);
  QImage picture(width, height, QImage::Format_RGB32);
  for (auto _ : state) {
    picture.fill(Qt::black);
    CopyToScreen(picture, screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
}

// The made-up MPCORB.DAT's bodies as the loader hands them over, their batch prepared:
// made once, outside every timed loop.
std::shared_ptr<const velmoran::LoadedBodies> MadeUpPoints(std::size_t bodies) {
  static std::shared_ptr<velmoran::LoadedBodies> loaded;
  if (!loaded || loaded->BodyCount() != bodies) {
    const std::string text = velmoran::bench::GenerateMpcorb(bodies);
    elements::ReadResult read = elements::ReadElements(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    velmoran::LoadedSet set;
    set.path = set.fileName = QStringLiteral("MPCORB.DAT");
    set.bodies = std::make_shared<const elements::ElementSet>(std::move(read.set));
    set.asPoints = true;
    set.ticked.assign(set.bodies->size(), 0);
    set.points = velmoran::PreparePoints(*set.bodies);
    loaded = std::make_shared<velmoran::LoadedBodies>();
    loaded->sets.push_back(std::move(set));
  }
  return loaded;
}

// BM_MapFrame's picture of 848 × 679 with every body of the file as a point, the date a
// day on each frame, plotter and cache kept from frame to frame as the window keeps them.
void BM_MapPoints(benchmark::State& state) {
  velmoran::EnsureHeadlessApplication();
  velmoran::MapInputs in = AllBodies(848, 679);
  in.loaded = MadeUpPoints(std::size_t(state.range(0)));
  if (in.loaded->BodyCount() != std::size_t(state.range(0))) {
    state.SkipWithError("the reader did not read every body of the made-up MPCORB.DAT");
    return;
  }
  QImage screen(in.width, in.height, QImage::Format_RGB32);
  velmoran::OrbitCache cache;
  velmoran::PointPlotter plotter;
  int day = 0;
  for (auto _ : state) {
    in.dayText = QString::number(1 + day++ % 3650);  // ten years on from 1 January 2025, then again
    velmoran::MapPicture picture = velmoran::ComposeMap(in, cache, &plotter);
    if (picture.pointsPending) {
      state.SkipWithError("the points were not prepared");
      break;
    }
    CopyToScreen(picture.image, screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["threads"] = double(plotter.Threads());
}

}  // namespace

// Goal (read from one run, never asserted): BM_MapPoints − BM_MapFrame/848/679 <= 3 x BM_ElementsFloor.
BENCHMARK(BM_MapPoints)->Arg(std::int64_t(velmoran::bench::kMpcorbBodies))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFloor)->Args({848, 679})->Args({3840, 2160});
BENCHMARK(BM_MapFrame)->Args({848, 679})->Args({3840, 2160});
BENCHMARK(BM_MapStep)->Args({848, 679})->Args({3840, 2160});
