// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one map picture against the floor that no picture can beat: an image of
// the same size filled black and copied once.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "map/catalogue.h"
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

}  // namespace

BENCHMARK(BM_MapFloor)->Args({848, 679})->Args({3840, 2160});
BENCHMARK(BM_MapFrame)->Args({848, 679})->Args({3840, 2160});
