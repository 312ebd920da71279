// SPDX-License-Identifier: GPL-3.0-or-later
#include "positions_table.h"

#include <gtest/gtest.h>

#include <string>

namespace elements {
namespace {

// A name is written in double quotes with each of its own quotes doubled, as CSV reads it
// back; the numbers follow it.
TEST(PositionRows, QuoteTheNameAndDoubleItsQuotes) {
  struct Row {
    const char* name;
    const char* bodyName;
    const char* written;  // the row's start
  } const rows[] = {
      // name                 body name           written
      {"plain",               "(1) Ceres",        "\"(1) Ceres\","},
      {"a quote inside",      "Ab \"Cd\" Ef",     "\"Ab \"\"Cd\"\" Ef\","},
      {"quotes at the ends",  "\"Ab\"",           "\"\"\"Ab\"\"\","},
      {"only a quote",        "\"",               "\"\"\"\","},
      {"empty",               "",                 "\"\","},
  };
  for (const Row& row : rows) {
    ElementSet set;
    set.Add({row.bodyName, BodyKind::MinorPlanet, {1.0, 0.0, 0.0, 0.0, 0.0, 2451545.0}, 5.0, 2451545.0});
    std::string out;
    AppendPositionRows(set, 0, 1, 2451545.0, out);
    EXPECT_TRUE(out.starts_with(row.written)) << row.name << ": " << out;
    EXPECT_EQ(out.back(), '\n') << row.name;
  }
}

}  // namespace
}  // namespace elements
