// SPDX-License-Identifier: GPL-3.0-or-later
// The bodies read from orbital-element files: names, kinds, conic elements, H and the epoch,
// held as a structure of arrays with all names in one buffer, so that a million bodies cost
// about 84 bytes each, names included (69 for the columns, about 14 for a name, and what a
// reader reserves beyond the last). The big columns lie on 2 MiB pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "column_allocator.h"
#include "orbital/conic_motion.h"

namespace elements {

enum class BodyKind : std::uint8_t { MinorPlanet, Comet };

// One body as a reader hands it over.
struct Body {
  std::string_view name;              // readable name, UTF-8, trimmed
  BodyKind kind = BodyKind::MinorPlanet;
  orbital::ConicElements conic;       // q, e, i, Ω, ω, T
  double absoluteMagnitude = kNotGiven;  // H, magnitudes; NaN where the file gives none
  double epochJd = kNotGiven;            // epoch of the elements, Julian Day (TT); NaN where none
  static constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();
};

class ElementSet {
 public:
  std::size_t size() const { return kinds_.size(); }
  bool empty() const { return kinds_.empty(); }

  void Add(const Body& body);
  void Reserve(std::size_t bodies, std::size_t nameBytes);
  void ShrinkToFit();  // gives back what growing left over
  void Append(const ElementSet& other);
  void Append(const ElementSet& other, std::size_t first, std::size_t count);  // its bodies first .. first + count − 1

  // The columns in two halves of about the same bytes per body, which two threads may append
  // at once: a set is whole again once both halves have taken the same bodies.
  enum class ColumnHalf : std::uint8_t {
    Elements,  // q, e, i, Ω, ω
    Rest,      // T, the epoch, H, the kind and the name
  };
  void Append(const ElementSet& other, std::size_t first, std::size_t count, ColumnHalf half);

  std::string_view Name(std::size_t i) const {
    return std::string_view(names_).substr(nameEnds_[i] - NameLength(i), NameLength(i));
  }
  BodyKind Kind(std::size_t i) const { return BodyKind(kinds_[i]); }
  orbital::ConicElements Conic(std::size_t i) const {
    return {q_[i], e_[i], inclination_[i], node_[i], perihelionArgument_[i], perihelionJd_[i]};
  }
  double AbsoluteMagnitude(std::size_t i) const { return magnitude_[i]; }  // NaN: not given
  double EpochJd(std::size_t i) const { return epochJd_[i]; }              // NaN: not given
  Body At(std::size_t i) const {
    return {Name(i), Kind(i), Conic(i), double(magnitude_[i]), epochJd_[i]};
  }

  // The columns, for passes over all bodies.
  const std::vector<double>& PerihelionDistances() const { return q_; }
  const std::vector<double>& Eccentricities() const { return e_; }

  std::size_t MemoryBytes() const;  // what the arrays and the name buffer hold, capacity included

 private:
  friend bool WriteStoredSet(const ElementSet&, const std::function<bool(std::string_view)>&);
  friend std::optional<ElementSet> ReadStoredSet(std::uint64_t, const std::function<bool(void*, std::size_t)>&);

  std::uint32_t NameLength(std::size_t i) const {
    return nameEnds_[i] - (i == 0 ? 0 : nameEnds_[i - 1]);
  }

  template <class T>
  using Column = std::vector<T, ColumnAllocator<T>>;

  // q and e as plain vectors, for the passes over them; their pages are advised after reserving.
  std::vector<double> q_, e_;
  Column<double> inclination_, node_, perihelionArgument_, perihelionJd_, epochJd_;
  Column<float> magnitude_;            // H to a float's 7 digits: files give two decimals
  Column<std::uint8_t> kinds_;
  Column<std::uint64_t> nameEnds_;     // end of each name in names_
  std::basic_string<char, std::char_traits<char>, ColumnAllocator<char>> names_;
};

}  // namespace elements
