// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_set.h"

namespace elements {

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
    column->reserve(bodies);
  }
  magnitude_.reserve(bodies);
  kinds_.reserve(bodies);
  nameEnds_.reserve(bodies);
  names_.reserve(nameBytes);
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
  for (std::size_t i = 0; i < other.size(); ++i) Add(other.At(i));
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
