// SPDX-License-Identifier: GPL-3.0-or-later
#include "still_view.h"

#include <bit>
#include <cstdint>

namespace velmoran {

bool StillView::operator==(const StillView& other) const {
  // Lines shared with the other list compare by their data first, which is most often.
  const bool sameCatalogue = (catalogue.constData() == other.catalogue.constData() &&
                              catalogue.size() == other.catalogue.size()) ||
                             catalogue == other.catalogue;
  return width == other.width && height == other.height && belts == other.belts &&
         std::bit_cast<std::uint64_t>(mapScale) == std::bit_cast<std::uint64_t>(other.mapScale) &&
         panOffset == other.panOffset && decimalSeparator == other.decimalSeparator && loaded == other.loaded &&
         items == other.items && sameCatalogue;
}

}  // namespace velmoran
