// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace elements {
namespace {

ElementSet SetOf(const std::vector<std::string>& names, double firstQ) {
  ElementSet set;
  double q = firstQ;
  for (const std::string& name : names) {
    set.Add({name, BodyKind::MinorPlanet, {q, 0.1, 5.0, 10.0, 20.0, 2451545.0 + q}, q + 10, 2460000.5});
    q += 1;
  }
  return set;
}

// A run of another set's bodies lands after the set's own, each name and element with its body.
TEST(ElementSet, AppendsARunOfAnothersBodies) {
  struct Row {
    const char* name;
    std::size_t first, count;
  } const rows[] = {
      // name          first count
      {"none",             0,    0},
      {"none at the end",  4,    0},
      {"all",              0,    4},
      {"from the start",   0,    2},
      {"inside",           1,    2},
      {"the last",         3,    1},
  };
  const std::vector<std::string> otherNames = {"(1) Ceres", "", "2022 GP4", "C/1995 O1 (Hale-Bopp)"};
  const ElementSet other = SetOf(otherNames, 100);
  for (const Row& row : rows) {
    // Whole (no halves), and by its two halves of columns in either order.
    using Half = ElementSet::ColumnHalf;
    const std::vector<Half> ways[] = {{}, {Half::Elements, Half::Rest}, {Half::Rest, Half::Elements}};
    for (const std::vector<Half>& halves : ways) {
      ElementSet set = SetOf({"(433) Eros", "X"}, 1);
      if (halves.empty()) set.Append(other, row.first, row.count);
      for (const Half half : halves) set.Append(other, row.first, row.count, half);
      const std::string name = std::string(row.name) + (halves.empty() ? "" : halves[0] == Half::Rest ? ", rest first" : ", elements first");
      ASSERT_EQ(set.size(), 2 + row.count) << name;
      EXPECT_EQ(set.Name(1), "X") << name;
      for (std::size_t k = 0; k < row.count; ++k) {
        const Body body = set.At(2 + k), from = other.At(row.first + k);
        EXPECT_EQ(body.name, from.name) << name;
        EXPECT_EQ(body.conic.perihelionDistanceAu, from.conic.perihelionDistanceAu) << name;
        EXPECT_EQ(body.conic.eccentricity, from.conic.eccentricity) << name;
        EXPECT_EQ(body.conic.inclinationDegrees, from.conic.inclinationDegrees) << name;
        EXPECT_EQ(body.conic.ascendingNodeDegrees, from.conic.ascendingNodeDegrees) << name;
        EXPECT_EQ(body.conic.perihelionArgumentDegrees, from.conic.perihelionArgumentDegrees) << name;
        EXPECT_EQ(body.conic.perihelionJd, from.conic.perihelionJd) << name;
        EXPECT_EQ(body.absoluteMagnitude, from.absoluteMagnitude) << name;
        EXPECT_EQ(body.epochJd, from.epochJd) << name;
        EXPECT_EQ(body.kind, from.kind) << name;
      }
    }
  }
}

}  // namespace
}  // namespace elements
