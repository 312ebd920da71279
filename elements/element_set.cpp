// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_set.h"

#include <sys/mman.h>

#include <cstdint>

namespace elements {
namespace {

// Asks for 2 MiB pages under a plain vector's reserved bytes, before anything touches
// them. The vector's allocation is neither aligned nor its own mapping, so the ends of it
// stay on 4 KiB pages; where the kernel will not, nothing changes but the speed.
void AdviseHugePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kPage = 4096;  // bytes; madvise takes whole pages
  const std::uintptr_t begin = std::uintptr_t(data) & ~(kPage - 1);
  const std::uintptr_t end = (std::uintptr_t(data) + bytes) & ~(kPage - 1);
  if (end - begin >= column_memory::kHugePageBytes) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data, (void)bytes;
#endif
}

void ReserveAdvised(std::vector<double>& column, std::size_t size) {
  if (size <= column.capacity()) return;
  column.reserve(size);
  AdviseHugePages(column.data() + column.size(), (column.capacity() - column.size()) * sizeof(double));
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
  ReserveAdvised(q_, bodies);
  ReserveAdvised(e_, bodies);
  for (Column<double>* column : {&inclination_, &node_, &perihelionArgument_, &perihelionJd_, &epochJd_}) {
    column->reserve(bodies);
  }
  magnitude_.reserve(bodies);
  kinds_.reserve(bodies);
  nameEnds_.reserve(bodies);
  names_.reserve(nameBytes);
}

void ElementSet::ShrinkToFit() {
  q_.shrink_to_fit();
  e_.shrink_to_fit();
  for (Column<double>* column : {&inclination_, &node_, &perihelionArgument_, &perihelionJd_, &epochJd_}) {
    column->shrink_to_fit();
  }
  magnitude_.shrink_to_fit();
  kinds_.shrink_to_fit();
  nameEnds_.shrink_to_fit();
  names_.shrink_to_fit();
}

void ElementSet::Append(const ElementSet& other) { Append(other, 0, other.size()); }

void ElementSet::Append(const ElementSet& other, std::size_t first, std::size_t count) {
  Append(other, first, count, ColumnHalf::Elements);
  Append(other, first, count, ColumnHalf::Rest);
}

void ElementSet::Append(const ElementSet& other, std::size_t first, std::size_t count, ColumnHalf half) {
  const auto appendColumn = [first, count](auto& to, const auto& from) {
    if (to.capacity() < to.size() + count) to.reserve(to.size() + count);
    to.insert(to.end(), from.begin() + std::ptrdiff_t(first), from.begin() + std::ptrdiff_t(first + count));
  };
  if (half == ColumnHalf::Elements) {
    // q and e keep their advice onto 2 MiB pages where they grow.
    ReserveAdvised(q_, q_.size() + count);
    ReserveAdvised(e_, e_.size() + count);
    appendColumn(q_, other.q_);
    appendColumn(e_, other.e_);
    appendColumn(inclination_, other.inclination_);
    appendColumn(node_, other.node_);
    appendColumn(perihelionArgument_, other.perihelionArgument_);
    return;
  }
  appendColumn(perihelionJd_, other.perihelionJd_);
  appendColumn(epochJd_, other.epochJd_);
  appendColumn(magnitude_, other.magnitude_);
  appendColumn(kinds_, other.kinds_);
  const std::uint64_t nameStart = first == 0 ? 0 : other.nameEnds_[first - 1];
  const std::uint64_t nameEnd = count == 0 ? nameStart : other.nameEnds_[first + count - 1];
  if (names_.capacity() < names_.size() + std::size_t(nameEnd - nameStart)) names_.reserve(names_.size() + std::size_t(nameEnd - nameStart));
  nameEnds_.reserve(nameEnds_.size() + count);
  const std::uint64_t shift = names_.size() - nameStart;  // modulo 2^64 where names_ is the shorter
  for (std::size_t i = first; i < first + count; ++i) nameEnds_.push_back(other.nameEnds_[i] + shift);
  names_.append(other.names_, std::size_t(nameStart), std::size_t(nameEnd - nameStart));
}

std::size_t ElementSet::MemoryBytes() const {
  std::size_t bytes = (q_.capacity() + e_.capacity()) * sizeof(double);
  for (const Column<double>* column : {&inclination_, &node_, &perihelionArgument_, &perihelionJd_, &epochJd_}) {
    bytes += column->capacity() * sizeof(double);
  }
  return bytes + magnitude_.capacity() * sizeof(float) + kinds_.capacity() +
         nameEnds_.capacity() * sizeof(std::uint64_t) + names_.capacity();
}

}  // namespace elements
