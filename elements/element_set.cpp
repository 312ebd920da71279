// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_set.h"

#include <sys/mman.h>

#include <cstdint>

namespace elements {
namespace {

// Asks for 2 MiB pages under the 2 MiB-aligned inside of a column not yet touched: a
// million bodies then cost a few dozen page faults instead of 30 000. Where the kernel
// will not, nothing changes but the speed.
void AdviseHugePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;  // bytes
  const std::uintptr_t begin = (std::uintptr_t(data) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (std::uintptr_t(data) + bytes) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data, (void)bytes;
#endif
}

template <class Column>
void ReserveAdvised(Column& column, std::size_t size) {
  if (size <= column.capacity()) return;
  column.reserve(size);
  AdviseHugePages(column.data() + column.size(), (column.capacity() - column.size()) * sizeof(column[0]));
}

}  // namespace

void ElementSet::Add(const Body& body) {
  const orbital::ConicElements& c = body.conic;
  q_.push_back(c.perihelionDistanceAu);
  e_.push_back(c.eccentricity);
  inclination_.push_back(c.inclinationDegrees);
  node_.push_back(c.ascendingNodeDegrees);
  perihelionArgument_.push_back(c.perihelionArgumentDegrees);
  perihelionJd_.push_back(c.perihelionJd);
  epochJd_.push_back(body.epochJd);
  magnitude_.push_back(float(body.absoluteMagnitude));
  kinds_.push_back(std::uint8_t(body.kind));
  names_.append(body.name);
  nameEnds_.push_back(names_.size());
}

void ElementSet::Reserve(std::size_t bodies, std::size_t nameBytes) {
  for (std::vector<double>* column : {&q_, &e_, &inclination_, &node_, &perihelionArgument_, &perihelionJd_, &epochJd_}) {
    ReserveAdvised(*column, bodies);
  }
  ReserveAdvised(magnitude_, bodies);
  ReserveAdvised(kinds_, bodies);
  ReserveAdvised(nameEnds_, bodies);
  ReserveAdvised(names_, nameBytes);
}

void ElementSet::ShrinkToFit() {
  for (std::vector<double>* column : {&q_, &e_, &inclination_, &node_, &perihelionArgument_, &perihelionJd_, &epochJd_}) {
    column->shrink_to_fit();
  }
  magnitude_.shrink_to_fit();
  kinds_.shrink_to_fit();
  nameEnds_.shrink_to_fit();
  names_.shrink_to_fit();
}

void ElementSet::Append(const ElementSet& other) {
  Reserve(size() + other.size(), names_.size() + other.names_.size());
  const auto appendColumn = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
  appendColumn(q_, other.q_);
  appendColumn(e_, other.e_);
  appendColumn(inclination_, other.inclination_);
  appendColumn(node_, other.node_);
  appendColumn(perihelionArgument_, other.perihelionArgument_);
  appendColumn(perihelionJd_, other.perihelionJd_);
  appendColumn(epochJd_, other.epochJd_);
  appendColumn(magnitude_, other.magnitude_);
  appendColumn(kinds_, other.kinds_);
  const std::uint64_t nameOffset = names_.size();
  for (const std::uint64_t end : other.nameEnds_) nameEnds_.push_back(nameOffset + end);
  names_.append(other.names_);
}

std::size_t ElementSet::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const std::vector<double>* column : {&q_, &e_, &inclination_, &node_, &perihelionArgument_, &perihelionJd_, &epochJd_}) {
    bytes += column->capacity() * sizeof(double);
  }
  return bytes + magnitude_.capacity() * sizeof(float) + kinds_.capacity() +
         nameEnds_.capacity() * sizeof(std::uint64_t) + names_.capacity();
}

}  // namespace elements
