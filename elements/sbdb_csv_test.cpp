// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "expected_bodies_for_tests.h"

#include <cmath>
#include <string>

#include "json_elements.h"

namespace elements {
namespace {

Result ReadCsv(std::string_view text) {
  Result result;
  ReadSbdbCsv(text, result.set, result.report);
  return result;
}

// As the SBDB query tool writes it: names quoted, full_name padded; here the columns
// shuffled, CRLF line ends, and names holding a comma, doubled quotes and a line end.
constexpr std::string_view kTable =
    "\"full_name\",\"q\",\"e\",\"i\",\"om\",\"w\",\"tp\",\"a\",\"ma\",\"epoch\",\"H\"\r\n"
    "\"     1 Ceres (A801 AA)\",2.5483,0.0789,10.5868,80.2499,73.2916,2460628.5,2.7666,5.0,2460600.5,3.34\r\n"
    "\"1P/Halley, the comet\",0.5859,0.9679,162.19,59.10,112.24,2446469.97,,,,\r\n"
    "\"2000 \"\"Quote\"\" (X)\",,0.5,3,4,5,,1,98.560766860142,2460000.5,18.5\r\n"
    "\"C/2019 Q4\r\n(Borisov)\",2.0065,3.3565,44.053,308.15,209.12,2458826.05,-0.8514,,,\r\n";

TEST(SbdbCsv, RowsGiveTheirElementsByTheHeadersNames) {
  constexpr double kNone = Body::kNotGiven;
  const Result read = ReadCsv(kTable);
  EXPECT_EQ(read.report.Records(), 4u);
  ExpectBodies(read, {
      {"1 Ceres (A801 AA)", BodyKind::MinorPlanet, 2.5483, 0.0789, 10.5868, 80.2499, 73.2916,
       2460628.5, 3.34, 2460600.5},
      {"1P/Halley, the comet", BodyKind::Comet, 0.5859, 0.9679, 162.19, 59.10, 112.24,
       2446469.97, kNone, kNone},
      // a = 1 AU: M = 98.560766860142° is 100 days of k's mean motion after perihelion.
      {"2000 \"Quote\" (X)", BodyKind::MinorPlanet, 0.5, 0.5, 3, 4, 5, 2459900.5, 18.5, 2460000.5},
      {"C/2019 Q4\r\n(Borisov)", BodyKind::Comet, 2.0065, 3.3565, 44.053, 308.15, 209.12,
       2458826.05, kNone, kNone},
  });
}

// Each bad row is reported by the line it starts on; a line end inside quotes counts.
TEST(SbdbCsv, BadRowsAreLeftOutByTheirLineNumber) {
  const std::string_view text =
      "full_name,e,q,i,om,w,tp\n"
      "\"Two\nlines\",0.1,1,2,3,4,2451545\n"      // lines 2-3, good
      "A,0.1,1,2,3,4\n"                           // line 4
      "\n"                                        // line 5, blank
      "B,x,1,2,3,4,2451545\r\n"                   // line 6
      "\"C\"x,0.1,1,2,3,4,2451545\n"              // line 7
      "D,0.1,1,200,3,4,2451545\n"                 // line 8
      "\"E, F\",0.1,1,2,3,4,2451545\n"            // line 9, good
      "\"G,0.1,1,2,3,4,2451545\n";                // line 10, never closed
  struct Row {
    std::uint64_t line;
    const char* reason;
  };
  const Row rows[] = {
      {4, "hat 6 Felder, der Kopf nennt 7"},
      {6, "Exzentrizität „x“ ist keine Zahl"},
      {7, "Text nach dem schließenden Anführungszeichen"},
      {8, "Neigung"},
      {10, "Anführungszeichen wird nicht geschlossen"},
  };
  const Result read = ReadCsv(text);
  ASSERT_FALSE(read.report.Refused()) << read.report.Refusal();
  ASSERT_EQ(read.set.size(), 2u);
  EXPECT_EQ(read.set.Name(0), "Two\nlines");
  EXPECT_EQ(read.set.Name(1), "E, F");
  EXPECT_EQ(read.report.Records(), 7u);
  ASSERT_EQ(read.report.FirstProblems().size(), std::size(rows));
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    const Problem& problem = read.report.FirstProblems()[k];
    EXPECT_EQ(problem.number, rows[k].line);
    EXPECT_NE(problem.text.find(rows[k].reason), std::string::npos) << problem.text;
  }
}

TEST(SbdbCsv, HeaderThatGivesNoBodyIsRefused) {
  struct Row {
    const char* text;
    const char* refusal;
  };
  const Row rows[] = {
      {"", "keine lesbare Kopfzeile"},
      {"\"full_name,e\n", "keine lesbare Kopfzeile"},
      {"full_name,q,i,om,w,tp\n1 Ceres,2.5,10,80,73,2460628.5\n", "Feld „e“ fehlt im Kopf"},
      {"e,q,i,om,w,tp\r\n", "Feld „full_name“ fehlt im Kopf"},
      {"full_name,e,i,om,w,tp\n", "Feld „q“ oder „a“ fehlt im Kopf"},
      {"full_name,epoch,e,a,q,i,om,w\n", "Feld „tp“ oder „ma“ fehlt im Kopf"},
      {"\"full_name\",\"e\",\"a\",\"i\",\"om\",\"w\",\"ma\"\n", "Feld „epoch“ fehlt im Kopf"},
  };
  for (const Row& row : rows) {
    const Result read = ReadCsv(row.text);
    ASSERT_TRUE(read.report.Refused()) << row.text;
    EXPECT_NE(read.report.Refusal().find(row.refusal), std::string::npos)
        << row.text << ": " << read.report.Refusal();
    EXPECT_TRUE(read.set.empty());
  }
}

TEST(SbdbCsv, EpochInMjdAndAByteOrderMarkAreRead) {
  const Result read = ReadCsv("\xEF\xBB\xBFpdes,e,a,i,om,w,ma,epoch_mjd\n2019 AB,0.5,1,3,4,5,0,60000\n");
  ASSERT_FALSE(read.report.Refused()) << read.report.Refusal();
  ASSERT_EQ(read.set.size(), 1u);
  EXPECT_EQ(read.set.Name(0), "2019 AB");
  EXPECT_NEAR(read.set.EpochJd(0), 2460000.5, kDayTolerance);
  EXPECT_NEAR(read.set.Conic(0).perihelionJd, 2460000.5, kDayTolerance);
}

TEST(SbdbCsv, LooksLikeTellsAnSbdbHeaderByItsNames) {
  struct Row {
    std::string_view line;
    bool sbdb;
  };
  const Row rows[] = {
      {"full_name,e,a,q,i,om,w,ma,epoch", true},
      {"\"full_name\",\"epoch\",\"e\",\"a\"\r\n", true},
      {"\xEF\xBB\xBFspkid,full_name,e\n", true},
      {"e,q", true},
      {"full_name", false},
      {"spkid,pdes,name", false},
      {"00001    3.34  0.15 K2555  5.0 73.29 80.24 10.58  0.0789", false},
      {"full_name,e,a,q,i,om,w,ma,epoch,1 Ceres", false},
      {"", false},
      {"[{\"e\": 0.1, \"q\": 1}]", false},
  };
  for (const Row& row : rows) EXPECT_EQ(LooksLikeSbdbCsv(row.line), row.sbdb) << row.line;
}

}  // namespace
}  // namespace elements
