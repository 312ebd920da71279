// SPDX-License-Identifier: GPL-3.0-or-later
#include "still_view.h"

#include <bit>
#include <cstdint>

namespace velmoran {

bool StillView::operator==(const StillView& other) const {
  // Lists that share their data (as a window's unchanged lists do) compare at once.
  return width == other.width && height == other.height && belts == other.belts &&
         std::bit_cast<std::uint64_t>(mapScale) == std::bit_cast<std::uint64_t>(other.mapScale) &&
         panOffset == other.panOffset && decimalSeparator == other.decimalSeparator && loaded == other.loaded &&
         items == other.items && catalogue == other.catalogue;
}

}  // namespace velmoran
