// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel helpers shared by the rasteriser and the label text; not part of the canvas's interface.
#pragma once

#include <QRgb>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>

#include "orbital/rounding.h"

namespace velmoran::canvas_detail {

using i64 = std::int64_t;
using u64 = std::uint64_t;

inline constexpr int kCoordinateLimit = orbital::kPixelLimit;  // pixels; every coordinate is clamped to +-this

inline int ClampCoordinate(int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

inline QRgb* Row(uchar* bits, qsizetype bytesPerLine, i64 y) {
  return reinterpret_cast<QRgb*>(bits + qsizetype(y) * bytesPerLine);
}

}  // namespace velmoran::canvas_detail
