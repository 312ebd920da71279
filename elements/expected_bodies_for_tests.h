// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of this folder's readers: what a reader gave, and the check of its bodies
// against a table of what they should hold.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "element_set.h"
#include "read_report.h"

namespace elements {

constexpr double kAuTolerance = 1e-12;      // AU
constexpr double kDegreeTolerance = 1e-12;  // degrees
constexpr double kDayTolerance = 1e-7;      // days, for dates near 2.5e6
constexpr double kMagnitudeTolerance = 1e-6;  // magnitudes, kept as float

struct Result {
  ElementSet set;
  ReadReport report;
};

// What a body should hold; NaN for H or the epoch where the file gives none.
struct Expected {
  const char* name;
  BodyKind kind;
  double q, e, i, node, w, perihelionJd, h, epochJd;
};

inline void ExpectBodies(const Result& read, const std::vector<Expected>& expected) {
  ASSERT_FALSE(read.report.Refused()) << read.report.Refusal();
  for (const Problem& problem : read.report.FirstProblems()) ADD_FAILURE() << problem.text;
  ASSERT_EQ(read.set.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Expected& x = expected[k];
    const Body body = read.set.At(k);
    SCOPED_TRACE(x.name);
    EXPECT_EQ(body.name, x.name);
    EXPECT_EQ(body.kind, x.kind);
    EXPECT_NEAR(body.conic.perihelionDistanceAu, x.q, kAuTolerance);
    EXPECT_NEAR(body.conic.eccentricity, x.e, 1e-15);
    EXPECT_NEAR(body.conic.inclinationDegrees, x.i, kDegreeTolerance);
    EXPECT_NEAR(body.conic.ascendingNodeDegrees, x.node, kDegreeTolerance);
    EXPECT_NEAR(body.conic.perihelionArgumentDegrees, x.w, kDegreeTolerance);
    EXPECT_NEAR(body.conic.perihelionJd, x.perihelionJd, kDayTolerance);
    if (std::isnan(x.h))
      EXPECT_TRUE(std::isnan(body.absoluteMagnitude));
    else
      EXPECT_NEAR(body.absoluteMagnitude, x.h, kMagnitudeTolerance);
    if (std::isnan(x.epochJd))
      EXPECT_TRUE(std::isnan(body.epochJd));
    else
      EXPECT_NEAR(body.epochJd, x.epochJd, kDayTolerance);
  }
}

}  // namespace elements
