// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>

#include "canvas/conversions.h"

namespace velmoran {
namespace {

TEST(BodyCatalogue, HoldsThirtyTwoEntriesOfSixLines) {
  EXPECT_EQ(BodyCatalogue().size(), 192);
  EXPECT_EQ(&BodyCatalogue(), &BodyCatalogue());  // built once
}

// Rows as stored, trailing zeros and signs included.
struct StoredRow {
  int entry;  // 1-based position in the catalogue
  const char* lines[6];
};

TEST(BodyCatalogue, RowsAreStoredExactlyAsWritten) {
  const StoredRow rows[] = {
      // k   name                        ϖ (°)         a (AU)      e             T (year)       P (years)
      {1,  {"Merkur",                    "77",         "0.387",    "0.2056",     "0",           "0"}},
      {3,  {"Erde",                      "103",        "1",        "0.016719",   "0",           "0"}},
      {6,  {"Saturn",                    "93",         "9.5210",   "0.0550",     "0",           "0"}},
      {8,  {"Neptun",                    "44",         "30.029",   "0.010",      "0",           "0"}},
      {9,  {"Kleinplanet Ceres",         "72.416",     "2.76996",  "0.07608",    "1999.9954",   "5.0856"}},
      {11, {"Kleinplanet Pluto",         "223",        "39.354",   "0.246",      "1981.4125",   "251.370"}},
      {12, {"Kleinplanet Sedna",         "311.28785",  "524.3892", "0.85489",    "-9932",       "12008.5"}},
      {14, {"Komet Brorsen-Metcalf",     "80.8",       "17.286",   "0.972",      "1919.79",     "72.0"}},
      {16, {"Komet Encke",               "160.2",      "2.222",    "0.847",      "1980.93",     "3.30"}},
      {19, {"Komet Herschel-Rigollet",   "24.6",       "28.769",   "0.974",      "1939.60",     "155"}},
      {26, {"Planetoid Eros",            "178.581472", "1.4584",   "0.22292239", "1997.9614",   "1.76123"}},
      {28, {"Planetoid Hathor",          "356.0",      "0.832",    "0.5252",     "2002.345205", "0.7589"}},
      {32, {"Planetoid 2001 FR85",       "232.5",      "0.984",    "0.0285",     "2002.345205", "0.9761"}},
  };
  const QStringList& lines = BodyCatalogue();
  for (const StoredRow& row : rows) {
    for (int column = 0; column < 6; ++column)
      EXPECT_EQ(lines[(row.entry - 1) * 6 + column], QString::fromUtf8(row.lines[column]))
          << "entry " << row.entry << ", line " << column;
  }
}

// What the lookup by name relies on: no empty line, no "[" line, names unique and no
// value line equal to a name (case ignored); what the drawing relies on: a > 0,
// 0 <= e < 1, every value a number, a period for every body that moves by it.
TEST(BodyCatalogue, KeepsTheInvariantsTheMapReliesOn) {
  const QStringList& lines = BodyCatalogue();
  QSet<QString> names;
  for (qsizetype k = 0; k < lines.size(); k += 6) names.insert(lines[k].toCaseFolded());
  EXPECT_EQ(names.size(), 32);
  for (qsizetype k = 0; k < lines.size(); ++k) {
    ASSERT_FALSE(lines[k].isEmpty()) << "line " << k;
    EXPECT_FALSE(lines[k].startsWith(QLatin1Char('['))) << "line " << k;
    if (k % 6 != 0) {
      EXPECT_FALSE(names.contains(lines[k].toCaseFolded())) << "line " << k;
    }
  }
  for (qsizetype k = 0; k < lines.size(); k += 6) {
    const QString& name = lines[k];
    for (int v = 1; v <= 5; ++v) {
      const QString& text = lines[k + v];
      const bool zero = text == QLatin1String("0");
      EXPECT_TRUE(zero || Val(text) != 0.0) << name.toStdString() << " line " << v << " is no number";
    }
    EXPECT_GT(Val(lines[k + 2]), 0.0) << name.toStdString();
    EXPECT_GE(Val(lines[k + 3]), 0.0) << name.toStdString();
    EXPECT_LT(Val(lines[k + 3]), 1.0) << name.toStdString();
    if (k >= 8 * 6) {
      EXPECT_GT(Val(lines[k + 5]), 0.0) << name.toStdString();
    }
  }
}

TEST(CatalogueWalk, ListsTheThirtyTwoNamesInOrder) {
  const QStringList names = CatalogueWalk(BodyCatalogue());
  ASSERT_EQ(names.size(), 32);
  for (qsizetype k = 0; k < names.size(); ++k) EXPECT_EQ(names[k], BodyCatalogue()[k * 6]) << "entry " << k;
  EXPECT_EQ(names.front(), QStringLiteral("Merkur"));
  EXPECT_EQ(names[10], QStringLiteral("Kleinplanet Pluto"));
  EXPECT_EQ(names.back(), QStringLiteral("Planetoid 2001 FR85"));
}

TEST(CatalogueWalk, StopsAtNameLinesBeginningWithABracket) {
  struct Case {
    const char* name;
    QStringList lines;
    QStringList names;
  };
  const QStringList values = {"1", "2", "0.1", "0", "0"};
  const Case cases[] = {
      {"bracket at the first name", QStringList{"[Ende"} + values + QStringList{"Mars"} + values, {}},
      {"bracket at the second name", QStringList{"Venus"} + values + QStringList{"[x"} + values + QStringList{"Mars"} + values,
       {"Venus"}},
      {"bracket only inside the values", QStringList{"Venus", "[", "2", "0.1", "0", "0", "Mars"} + values,
       {"Venus", "Mars"}},
      {"bracket not first", QStringList{"Ve[nus"} + values, {"Ve[nus"}},
      {"shorter than one entry: one step still runs", {"Venus", "1"}, {"Venus"}},
      {"a name on the last line", QStringList{"Venus"} + values + QStringList{"Mars"}, {"Venus", "Mars"}},
      {"empty list", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogueWalk(c.lines), c.names) << c.name;
}

TEST(IndexOf, FindsTheFirstLineEqualToTheNameWithCaseIgnored) {
  struct Case {
    const char* name;
    QStringList lines;
    const char* wanted;
    qsizetype index;
  };
  const Case cases[] = {
      {"exact name", BodyCatalogue(), "Mars", 18},
      {"lower case", BodyCatalogue(), "kleinplanet pluto", 60},
      {"upper case", BodyCatalogue(), "PLANETOID 2001 FR85", 186},
      {"umlaut folded", {"x", "Gürtel"}, "GÜRTEL", 1},
      {"trailing blank", BodyCatalogue(), "Mars ", -1},
      {"part of a line", BodyCatalogue(), "Pluto", -1},
      {"first of two equal lines", {"Erde", "ERDE"}, "erde", 0},
      {"value line", BodyCatalogue(), "9.5210", 32},
      {"empty list", {}, "Mars", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexOf(c.lines, QString::fromUtf8(c.wanted)), c.index) << c.name;
}

}  // namespace
}  // namespace velmoran
