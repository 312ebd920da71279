// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace elements {
namespace {

ElementSet SampleSet(std::size_t bodies) {
  ElementSet set;
  for (std::size_t i = 0; i < bodies; ++i) {
    const std::string name = i % 3 == 0 ? "(" + std::to_string(i) + ") Čeština \"quoted\"" : "C/2021 S4 (Tsuchinshan)";
    set.Add({name, i % 2 ? BodyKind::Comet : BodyKind::MinorPlanet,
             {0.5 + double(i), 0.1 * double(i % 12), 10.0, 20.0, 30.0, 2460000.5 + double(i)},
             i % 5 ? 15.5 : Body::kNotGiven,
             i % 7 ? 2460600.5 : Body::kNotGiven});
  }
  return set;
}

std::string Stored(const ElementSet& set) {
  std::string bytes;
  EXPECT_TRUE(WriteStoredSet(set, [&](std::string_view piece) {
    bytes.append(piece);
    return true;
  }));
  return bytes;
}

std::optional<ElementSet> ReadBack(const std::string& bytes) {
  std::size_t at = 0;
  return ReadStoredSet(bytes.size(), [&](void* into, std::size_t n) {
    if (n > bytes.size() - at) return false;
    std::memcpy(into, bytes.data() + at, n);
    at += n;
    return true;
  });
}

TEST(StoredSet, ReadsBackWhatWasWritten) {
  for (std::size_t bodies : {1u, 2u, 1000u}) {
    const ElementSet set = SampleSet(bodies);
    const std::optional<ElementSet> back = ReadBack(Stored(set));
    ASSERT_TRUE(back) << bodies;
    ASSERT_EQ(back->size(), set.size());
    for (std::size_t i = 0; i < bodies; ++i) {
      EXPECT_EQ(back->Name(i), set.Name(i));
      EXPECT_EQ(back->Kind(i), set.Kind(i));
      EXPECT_EQ(back->Conic(i).perihelionJd, set.Conic(i).perihelionJd);
      EXPECT_EQ(back->Conic(i).eccentricity, set.Conic(i).eccentricity);
      EXPECT_EQ(std::isnan(back->AbsoluteMagnitude(i)), std::isnan(set.AbsoluteMagnitude(i)));
      EXPECT_EQ(std::isnan(back->EpochJd(i)), std::isnan(set.EpochJd(i)));
    }
  }
}

// Whatever is cut off, flipped or added, the set is refused, never half read.
TEST(StoredSet, RefusesEveryCutFlipAndAddition) {
  const std::string whole = Stored(SampleSet(40));
  for (std::size_t length = 0; length < whole.size(); length += 7) {
    EXPECT_FALSE(ReadBack(whole.substr(0, length))) << "cut to " << length;
  }
  for (std::size_t at = 0; at < whole.size(); at += 13) {
    std::string flipped = whole;
    flipped[at] = char(flipped[at] ^ 0x20);
    EXPECT_FALSE(ReadBack(flipped)) << "flipped at " << at;
  }
  EXPECT_FALSE(ReadBack(whole + "x"));
  EXPECT_FALSE(ReadBack(""));
  EXPECT_FALSE(ReadBack(Stored(ElementSet())));  // no set has no body
}

}  // namespace
}  // namespace elements
