// SPDX-License-Identifier: GPL-3.0-or-later
#include "designations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace elements {
namespace {

// Examples of the MPC's "Packed Provisional and Permanent Designations" and of its
// extended scheme; the edges of each form worked out by its rules.
TEST(Designation, UnpacksMinorPlanetNumbers) {
  struct Row {
    const char* name;
    const char* packed;
    std::optional<std::uint32_t> number;
  } const rows[] = {
      {"five digits", "00433", 433},
      {"last of five digits", "99999", 99999},
      {"first capital letter", "A0000", 100000},
      {"capital letter", "G4060", 164060},
      {"small letter", "n1415", 491415},
      {"last small letter", "z9999", 619999},
      {"first tilde", "~0000", 620000},
      {"tilde, small last digit", "~000a", 620036},
      {"tilde", "~0K8Q", 697402},
      {"tilde, mixed digits", "~AZaz", 3140113},
      {"last tilde", "~zzzz", 15396335},
      {"number zero", "00000", std::nullopt},
      {"four characters", "0433", std::nullopt},
      {"six characters", "004333", std::nullopt},
      {"letter among the digits", "0043a", std::nullopt},
      {"letter after a letter", "A00a0", std::nullopt},
      {"space in front", " 0433", std::nullopt},
      {"sign in front", "#0433", std::nullopt},
      {"tilde, four characters", "~zzz", std::nullopt},
      {"tilde, a sign among the digits", "~00-0", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(UnpackedNumber(row.packed), row.number) << row.name;
  }
}

TEST(Designation, UnpacksProvisionalAndSurveyDesignations) {
  struct Row {
    const char* name;
    const char* packed;
    std::optional<std::string> readable;
  } const rows[] = {
      {"cycle count in digits", "K22G04P", "2022 GP4"},
      {"no cycle count", "J95X00A", "1995 XA"},
      {"cycle count one", "J95X01A", "1995 XA1"},
      {"cycle count 13", "J95F13B", "1995 FB13"},
      {"capital tens", "J98SA8Q", "1998 SQ108"},
      {"capital tens, last letter", "K99AJ3Z", "2099 AZ193"},
      {"small tens", "K08Aa0A", "2008 AA360"},
      {"small tens, 418", "K07Tf8A", "2007 TA418"},
      {"19th century", "I08C00J", "1808 CJ"},
      {"Palomar-Leiden survey", "PLS2040", "2040 P-L"},
      {"first Trojan survey", "T1S3138", "3138 T-1"},
      {"second Trojan survey", "T2S1010", "1010 T-2"},
      {"third Trojan survey", "T3S4101", "4101 T-3"},
      {"extended, first", "_QC0000", "2026 CA620"},
      {"extended, last letter", "_QC0aEM", "2026 CZ6190"},
      {"extended, 2010", "_AH9fZ7", "2010 HJ92809"},
      {"half-month I", "K22I04P", std::nullopt},
      {"half-month Z", "K22Z04P", std::nullopt},
      {"order letter I", "K22G04I", std::nullopt},
      {"order letter small", "K22G04p", std::nullopt},
      {"letter for the units", "K22G0AP", std::nullopt},
      {"letter in the year", "K2AG04P", std::nullopt},
      {"small century letter", "k22G04P", std::nullopt},
      {"six characters", "K22G04", std::nullopt},
      {"survey number with a letter", "PLS20A0", std::nullopt},
      {"survey number zero", "PLS0000", std::nullopt},
      {"no such survey", "T4S3138", std::nullopt},
      {"extended, half-month I", "_QI0000", std::nullopt},
      {"extended, a sign", "_QC00-0", std::nullopt},
      {"a number", "00433", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(UnpackedProvisional(row.packed), row.readable) << row.name;
  }
}

TEST(Designation, UnpacksCometDesignations) {
  struct Row {
    const char* name;
    const char* packed;
    std::optional<std::string> readable;
  } const rows[] = {
      {"whole comet", "J95O010", "1995 O1"},
      {"whole comet, January", "J95A010", "1995 A1"},
      {"fragment", "J94P01b", "1994 P1-B"},
      {"two digits", "K48X130", "2048 X13"},
      {"two digits, fragment", "K33L89c", "2033 L89-C"},
      {"capital tens", "K88AA30", "2088 A103"},
      {"minor-planet style", "J97B06A", "1997 BA6"},
      {"order zero", "J95O000", std::nullopt},
      {"half-month I", "J95I010", std::nullopt},
      {"letter for the units", "J95O0A0", std::nullopt},
      {"sign for the fragment", "J95O01-", std::nullopt},
      {"six characters", "J95O01", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(UnpackedCometProvisional(row.packed), row.readable) << row.name;
  }
}

TEST(Designation, UnpacksTheDesignationColumnsOfAMinorPlanetLine) {
  struct Row {
    const char* name;
    const char* packed;  // columns 1-7
    std::optional<std::string> readable;
  } const rows[] = {
      {"number, blanks after it", "00433  ", "(433)"},
      {"letter number", "A0000", "(100000)"},
      {"tilde number", "~0K8Q  ", "(697402)"},
      {"provisional", "K22G04P", "2022 GP4"},
      {"survey", "PLS2040", "2040 P-L"},
      {"four characters", "0433   ", std::nullopt},
      {"blank", "       ", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(UnpackedMinorPlanetDesignation(row.packed), row.readable) << row.name;
  }
}

TEST(Designation, UnpacksEpochsThatExist) {
  struct Row {
    const char* name;
    const char* packed;
    bool exists;
    std::int64_t year = 0;
    int month = 0, day = 0;
  } const rows[] = {
      {"August 9", "K2289", true, 2022, 8, 9},
      {"May 5", "K2555", true, 2025, 5, 5},
      {"last day of the year", "K24CV", true, 2024, 12, 31},
      {"January 31", "J981V", true, 1998, 1, 31},
      {"19th century", "I9921", true, 1899, 2, 1},
      {"leap day", "K242T", true, 2024, 2, 29},
      {"leap day of 2000", "K002T", true, 2000, 2, 29},
      {"leap day of 1900", "J002T", false},
      {"leap day of a common year", "K232T", false},
      {"February 30", "K222U", false},
      {"April 31", "K224V", false},
      {"month Z", "K22Z9", false},
      {"month 13", "K22D1", false},
      {"month 0", "K2209", false},
      {"day 0", "K2280", false},
      {"day 32", "K228W", false},
      {"small day letter", "K228a", false},
      {"small century letter", "k2289", false},
      {"four characters", "K228", false},
      {"six characters", "K22891", false},
  };
  for (const Row& row : rows) {
    const std::optional<PackedDate> date = UnpackedEpoch(row.packed);
    ASSERT_EQ(date.has_value(), row.exists) << row.name;
    if (!date) continue;
    EXPECT_EQ(date->year, row.year) << row.name;
    EXPECT_EQ(date->month, row.month) << row.name;
    EXPECT_EQ(date->day, row.day) << row.name;
  }
}

}  // namespace
}  // namespace elements
