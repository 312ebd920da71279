// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as the three date texts, the ticks, the belt and
// Kepler boxes, the map size, the scale and a pan of the view, fed into the picture
// function; the facts tool tip of every marker it drew.
#include <QPoint>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "map/body_facts.h"
#include "map/catalogue.h"
#include "testing/headless_application.h"
#include "map/picture.h"

namespace {

// Layout of one input: 4 bytes ticks, 1 byte boxes (bit 0 belts, bit 1 Kepler), 2 + 2 bytes size,
// 8 bytes scale, then "year\nmonth\nday" as UTF-8.
constexpr size_t kHeader = 4 + 1 + 2 + 2 + 8;

std::uint32_t Read(const std::uint8_t* p, size_t n) {
  std::uint32_t v = 0;
  for (size_t k = 0; k < n; ++k) v |= std::uint32_t(p[k]) << (8 * k);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmoran::EnsureHeadlessApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const QStringList catalogue = velmoran::BodyCatalogue();
  static const QStringList names = velmoran::CatalogueWalk(catalogue);
  if (size < kHeader) return 0;

  velmoran::MapInputs in;
  in.catalogue = catalogue;
  const std::uint32_t ticks = Read(data, 4);
  for (qsizetype k = 0; k < names.size(); ++k) in.items.push_back({names[k], ((ticks >> k) & 1u) != 0});
  in.belts = (data[4] & 1u) != 0;
  in.keplerMotion = (data[4] & 2u) != 0;
  in.width = 1 + int(Read(data + 5, 2) % 900);
  in.height = 1 + int(Read(data + 7, 2) % 700);
  double scale = 0;
  std::memcpy(&scale, data + 9, sizeof scale);
  scale = std::fabs(scale);
  // Every finite scale above 0 must give a sound picture; others are outside the model.
  in.mapScale = (std::isfinite(scale) && scale > 0) ? scale : 60.0;

  const QString texts = QString::fromUtf8(reinterpret_cast<const char*>(data + kHeader),
                                          qsizetype(size - kHeader));
  const QStringList fields = texts.split(QLatin1Char('\n'));
  in.yearText = fields.value(0);
  in.monthText = fields.value(1);
  in.dayText = fields.value(2);
  // Two more lines, when there are, move the view: any whole numbers, the extremes too.
  in.panOffset = QPoint(fields.value(3).toInt(), fields.value(4).toInt());
  if (in.decimalSeparator.isEmpty()) in.decimalSeparator = QStringLiteral(".");

  // The cache lives from input to input, as the window's does; the second picture of the
  // same inputs draws from the pixels kept by the first, and both must be what a fresh
  // cache gives.
  static velmoran::OrbitCache cache;
  const velmoran::MapPicture picture = velmoran::ComposeMap(in, cache);
  if (picture.ok() && (picture.image.width() != in.width || picture.image.height() != in.height)) __builtin_trap();
  if (!picture.ok() && !picture.image.isNull()) __builtin_trap();
  if (cache.MemoryBytes() > velmoran::OrbitCache::MaxMemoryBytes(900, 700)) __builtin_trap();
  if (picture.ok()) {
    const velmoran::MapPicture again = velmoran::ComposeMap(in, cache);
    velmoran::OrbitCache fresh;
    const velmoran::MapPicture afresh = velmoran::ComposeMap(in, fresh);
    if (again.image != picture.image || afresh.image != picture.image) __builtin_trap();
    // Every drawn marker's centre answers with the facts of the marker drawn last there.
    const velmoran::ShownMap shown{picture.markers, in.items, in.catalogue, picture.jd, in.decimalSeparator};
    for (const velmoran::DrawnMarker& marker : picture.markers) {
      const std::optional<velmoran::MarkerToolTip> tip = velmoran::ToolTipAt(shown, marker.placement.centre);
      const velmoran::DrawnMarker* top = velmoran::MarkerAt(shown.markers, marker.placement.centre);
      if (!tip || !top || !tip->text.startsWith(in.items[top->item].name)) __builtin_trap();
    }
  }
  return 0;
}
