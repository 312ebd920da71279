// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpc_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "bench/mpcorb_generator.h"
#include "orbital/constants.h"

namespace elements {
namespace {

// Lines written by the MPC's "Export Format for Minor-Planet Orbits" and "Export Format for
// Comet Orbits" (the layout of MPCORB.DAT and CometEls.txt): the elements are near the
// bodies' own, the mean motions follow from a by k, and the columns after a are filled
// as MPCORB fills them. Trailing spaces are cut, as the driver hands lines over.
// clang-format off
//                           1         2         3         4         5         6         7         8         9        10        11        12        13        14        15        16        17        18        19        20
//                  12345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012
constexpr char kCeres[] = "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   0000      (1) Ceres              20241101";
// Eros is the base line for most bad-line rows below. Only one field is replaced per row, so each
// expected reason must come from that field alone.
constexpr char kEros[] = "00433   10.38  0.46 K2555 310.55432  178.92947  304.27554   10.82817  0.2228359  0.55985195   1.4579879  0 E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   0000    (433) Eros               20241101";
// This line's epoch K2289 differs from Ceres' and Eros' K2555. The cache test interleaves it with
// them, so the cached epoch has to switch and then switch back.
constexpr char kProvisional[] = "K22G04P 24.60  0.15 K2289  12.34567  120.11111   33.22222    5.43210  0.4512345  0.38341246   1.8765432  0 E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   0000 2022 GP4                    20241101";
constexpr char kSurvey[] = "PLS2040 15.20  0.15 K2555 201.33333   45.12345  170.54321    3.21098  0.1298765  0.18851542   3.0123456  0 E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   0000 2040 P-L                    20241101";
// The ephemeris service's one-line output ends after a.
constexpr char kTildeNumbered[] = "~0K8Q   18.10  0.15 K2555  95.67890  250.13579   12.24680    7.77777  0.0876543  0.25594832   2.4567890";
// Columns 9-13 (H) are blank, so the magnitude must come out as not given. The line ends after a,
// so there is no readable name, and the table expects "2007 TA418" built from the packed
// designation.
constexpr char kNoMagnitude[] = "K07Tf8A        0.15 K2289 355.01234   10.98765   99.87654   21.12345  0.3012345  0.29752458   2.2222222";
// Eros cut after n, at column 91. It has neither a nor a readable name, so a must come from n and
// the name from the packed number "00433".
constexpr char kNoSemiMajorAxis[] = "00433   10.38  0.46 K2555 310.55432  178.92947  304.27554   10.82817  0.2228359  0.55985195";

// A numbered periodic comet has its number in columns 1-5 and a blank designation. The unnumbered
// comets below leave columns 1-4 blank and fill columns 5-12 instead.
constexpr char kHalley[] = "0001P         1986 02  9.4589  0.587104  0.967277  111.8657   58.8601  162.2422  19860219   5.5  4.0  1P/Halley                                                MPC 12345";
constexpr char kHaleBopp[] = "    CJ95O010  1997 04  1.1373  0.914141  0.995068  130.5725  282.4707   89.4297  19970405  -2.0  4.0  C/1995 O1 (Hale-Bopp)                                    MPC 12345";
// e is above 1. Comet lines are expected to read such orbits, whereas a minor-planet e of 1 or
// more is refused with "keine Ellipse".
constexpr char kHyperbolic[] = "    CJ80E010  1982 03 12.1302  3.363957  1.057322  135.0760  114.5573    1.6616  19820317   4.5  4.0  C/1980 E1 (Bowell)                                       MPC 12345";
// The epoch columns 82-89 are blank and e is exactly 1. The body must still be read, with its
// epoch left as not given.
constexpr char kParabolicNoEpoch[] = "    CK09K030  2011 01  9.2660  3.901560  1.000000  251.4130    0.0320  146.6800             8.5  4.0  C/2009 K3 (Beshore)                                      MPC 12345";
constexpr char kNumberedNoName[] = "0002P         2023 10 22.5018  0.339426  0.847490  187.0650  334.0165   11.3478  20231026  14.0  6.0                                                           MPC 12345";
// The fragment letter b sits in column 12 beside the number. The table expects it as an upper-case
// suffix after a hyphen: "73P-B".
constexpr char kNumberedFragmentNoName[] = "0073P      b  2006 06  6.9434  0.939469  0.693154  198.7968   69.9017   11.3968  20060614  17.0  8.0                                                           MPC 12345";
// No number and no name. The name must be built from the packed designation, with the trailing b
// becoming "-B": "C/1994 P1-B".
constexpr char kFragmentNoName[] = "    CJ94P01b  1995 01 17.2051  1.251812  0.918123   16.2022  113.3100   17.5102  19950115  12.0  4.0                                                           MPC 12345";
// clang-format on

constexpr double kNoMagnitudeGiven = Body::kNotGiven;
// Both markers equal Body::kNotGiven. ExpectMagnitude and the comet test compare against them with
// std::isnan rather than EXPECT_NEAR.
constexpr double kNoEpochGiven = Body::kNotGiven;
// Kepler's third law in these units is n = k / a^1.5, with n and k in °/day, so a = (k/n)^(2/3).
constexpr double kGaussianDegreesPerDay =
    double(orbital::kGaussianGravitation * orbital::kDegreesPerRadian);  // k in °/day

// One tolerance per quantity.
constexpr double kDistanceTolerance = 1e-12;  // AU: a(1 − e) in doubles
// For Ceres M/n is about 880.8 days. A change of 5e-9 °/day in n, the last printed decimal, shifts
// it by about 2e-5 days, well inside 1e-4.
constexpr double kPassageTolerance = 1e-4;    // days: M/n with n to the file's 8 decimals
// A Julian Day near 2.46e6 has an ulp of about 4.7e-10 days, so 1e-8 allows some twenty ulps of
// rounding in the calendar conversion.
constexpr double kDayTolerance = 1e-8;        // days: a calendar day as a Julian Day, a few ulps
// 3.34 stored as a float is off from the double 3.34 by about 1e-7, hence a bound of 1e-6 rather
// than exact equality.
constexpr double kMagnitudeTolerance = 1e-6;  // magnitudes: kept as a float

// The line with the columns first..last (1-based) holding text, right-aligned, trailing
// spaces cut again.
std::string Replaced(std::string_view line, int first, int last, std::string_view text) {
  std::string result(line);
  // The line is padded so that a field past the end of a short line, such as the service's output,
  // has columns to overwrite. text must be no wider than last - first + 1.
  if (result.size() < std::size_t(last)) result.resize(std::size_t(last), ' ');
  const std::size_t width = std::size_t(last - first + 1);
  // Example: Replaced("abc", 2, 5, "x") pads to "abc  ", takes width 4 and writes "   x" over
  // columns 2-5, giving "a   x". With empty text at the end of the line, the field turns to spaces
  // and the trim below removes it; that is how the "cut" rows shorten a line.
  result.replace(std::size_t(first - 1), width, std::string(width - text.size(), ' ') + std::string(text));
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

// EXPECT_NEAR never passes when NaN is involved, so a magnitude that is not given is checked with
// std::isnan instead.
void ExpectMagnitude(double actual, double expected, const char* name) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << name;
  } else {
    EXPECT_NEAR(actual, expected, kMagnitudeTolerance) << name;
  }
}

// Each element lands in its member: q = a(1 − e) and T = epoch − M/n, with n the line's own.
TEST(MinorPlanetLine, ReadsEveryElementIntoItsMember) {
  struct Row {
    const char* name;
    const char* line;
    const char* bodyName;
    double magnitude, epochJd, meanAnomaly, perihelionArgument, node, inclination, e, n, a;
  } const rows[] = {
      // name                          line             body name      H                  epoch JD   M          ω          Ω          i         e          n °/d       a AU
      {"numbered and named",           kCeres,          "(1) Ceres",   3.34,              2460800.5, 188.70269, 73.27343,  80.25221,  10.58780, 0.0794013, 0.21424651, 2.7660512},
      {"near-Earth",                   kEros,           "(433) Eros",  10.38,             2460800.5, 310.55432, 178.92947, 304.27554, 10.82817, 0.2228359, 0.55985195, 1.4579879},
      {"provisional",                  kProvisional,    "2022 GP4",    24.60,             2459800.5, 12.34567,  120.11111, 33.22222,  5.43210,  0.4512345, 0.38341246, 1.8765432},
      {"survey",                       kSurvey,         "2040 P-L",    15.20,             2460800.5, 201.33333, 45.12345,  170.54321, 3.21098,  0.1298765, 0.18851542, 3.0123456},
      {"tilde number, short line",     kTildeNumbered,  "(697402)",    18.10,             2460800.5, 95.67890,  250.13579, 12.24680,  7.77777,  0.0876543, 0.25594832, 2.4567890},
      {"no H, short line",             kNoMagnitude,    "2007 TA418",  kNoMagnitudeGiven, 2459800.5, 355.01234, 10.98765,  99.87654,  21.12345, 0.3012345, 0.29752458, 2.2222222},
  };
  // Each row gets a fresh set, report and cache, so no row's epoch can reach the next through the
  // cache.
  for (const Row& row : rows) {
    ElementSet set;
    ReadReport report;
    MpcLineCache cache;
    ReadMinorPlanetLine(row.line, 7, set, report, cache);
    ASSERT_EQ(set.size(), 1u) << row.name;
    // Records counts the call once whether or not the line is read. Skipped stays 0 for a good
    // line.
    EXPECT_EQ(report.Records(), 1u) << row.name;
    EXPECT_EQ(report.Skipped(), 0u) << row.name;
    const Body body = set.At(0);
    EXPECT_EQ(body.name, row.bodyName) << row.name;
    EXPECT_EQ(body.kind, BodyKind::MinorPlanet) << row.name;
    // Near rather than equal: the reader forms a(1 − e) in doubles, and its rounding need not
    // match this expression's.
    EXPECT_NEAR(body.conic.perihelionDistanceAu, row.a * (1 - row.e), kDistanceTolerance) << row.name;
    // The reader and the compiler both round the same decimal text to a double, so the angles and
    // e must agree bit for bit.
    EXPECT_EQ(body.conic.eccentricity, row.e) << row.name;
    EXPECT_EQ(body.conic.inclinationDegrees, row.inclination) << row.name;
    EXPECT_EQ(body.conic.ascendingNodeDegrees, row.node) << row.name;
    EXPECT_EQ(body.conic.perihelionArgumentDegrees, row.perihelionArgument) << row.name;
    // Ceres: 188.70269 / 0.21424651 ≈ 880.774 days, so T ≈ 2460800.5 − 880.774 = 2459919.726.
    EXPECT_NEAR(body.conic.perihelionJd, row.epochJd - row.meanAnomaly / row.n, kPassageTolerance) << row.name;
    EXPECT_NEAR(body.epochJd, row.epochJd, kDayTolerance) << row.name;
    ExpectMagnitude(body.absoluteMagnitude, row.magnitude, row.name);
  }
}

// Without a the mean motion gives it by Kepler's third law.
TEST(MinorPlanetLine, TakesTheSemiMajorAxisFromTheMeanMotionWhereItIsBlank) {
  constexpr double kErosA = 1.4579879, kErosE = 0.2228359, kErosN = 0.55985195;
  constexpr double kAxisFromMotionTolerance = 1e-7;  // AU: n to 8 decimals gives a to about 1e-8
  ElementSet set;
  ReadReport report;
  MpcLineCache cache;
  ReadMinorPlanetLine(kNoSemiMajorAxis, 1, set, report, cache);
  ASSERT_EQ(set.size(), 1u);
  // (k/n)^2 under a cube root is (k/n)^(2/3). For n = 0.55985195 °/day this gives about 1.45799
  // AU.
  const double a = std::cbrt(std::pow(kGaussianDegreesPerDay / kErosN, 2));
  EXPECT_NEAR(a, kErosA, kAxisFromMotionTolerance);  // the line's n is the one of Eros's a
  // q can only come out right if the reader took a from n, because the line holds no a.
  EXPECT_NEAR(set.At(0).conic.perihelionDistanceAu, kErosA * (1 - kErosE), kAxisFromMotionTolerance);
  // Without a readable name the name is built from the packed "00433".
  EXPECT_EQ(set.At(0).name, "(433)");
}

// The day of the line is the Julian Day of its 0 h TT plus the fraction.
TEST(CometLine, ReadsEveryElementIntoItsMember) {
  struct Row {
    const char* name;
    const char* line;
    const char* bodyName;
    double perihelionJd, q, e, perihelionArgument, node, inclination, epochJd, magnitude;
  } const rows[] = {
      // name                       line                body name                T JD          q AU      e         ω         Ω         i         epoch JD        H
      {"periodic, numbered",        kHalley,            "1P/Halley",             2446470.9589, 0.587104, 0.967277, 111.8657, 58.8601,  162.2422, 2446480.5,      5.5},
      {"long-period",               kHaleBopp,          "C/1995 O1 (Hale-Bopp)", 2450539.6373, 0.914141, 0.995068, 130.5725, 282.4707, 89.4297,  2450543.5,      -2.0},
      {"hyperbolic",                kHyperbolic,        "C/1980 E1 (Bowell)",    2445040.6302, 3.363957, 1.057322, 135.0760, 114.5573, 1.6616,   2445045.5,      4.5},
      {"parabolic, no epoch",       kParabolicNoEpoch,  "C/2009 K3 (Beshore)",   2455570.7660, 3.901560, 1.000000, 251.4130, 0.0320,   146.6800, kNoEpochGiven,  8.5},
      {"numbered, no name",         kNumberedNoName,    "2P",                    2460240.0018, 0.339426, 0.847490, 187.0650, 334.0165, 11.3478,  2460243.5,      14.0},
      {"fragment, no name",         kFragmentNoName,    "C/1994 P1-B",           2449734.7051, 1.251812, 0.918123, 16.2022,  113.3100, 17.5102,  2449732.5,      12.0},
      {"numbered fragment, no name", kNumberedFragmentNoName, "73P-B",           2453893.4434, 0.939469, 0.693154, 198.7968, 69.9017,  11.3968,  2453900.5,      17.0},
  };
  for (const Row& row : rows) {
    ElementSet set;
    ReadReport report;
    // Comet lines carry their epoch in full, so ReadCometLine takes no cache.
    ReadCometLine(row.line, 3, set, report);
    ASSERT_EQ(set.size(), 1u) << row.name;
    EXPECT_EQ(report.Records(), 1u) << row.name;
    EXPECT_EQ(report.Skipped(), 0u) << row.name;
    const Body body = set.At(0);
    EXPECT_EQ(body.name, row.bodyName) << row.name;
    EXPECT_EQ(body.kind, BodyKind::Comet) << row.name;
    // A comet line gives q directly, so q is compared exactly, unlike the minor planets' a(1 − e).
    EXPECT_EQ(body.conic.perihelionDistanceAu, row.q) << row.name;
    EXPECT_EQ(body.conic.eccentricity, row.e) << row.name;
    EXPECT_EQ(body.conic.inclinationDegrees, row.inclination) << row.name;
    EXPECT_EQ(body.conic.ascendingNodeDegrees, row.node) << row.name;
    EXPECT_EQ(body.conic.perihelionArgumentDegrees, row.perihelionArgument) << row.name;
    // Halley: the line gives 1986 02 9.4589. The Julian Day of 1986-02-09 at 0 h is 2446470.5, and
    // adding 0.4589 gives 2446470.9589. Its epoch 19860219 is ten days later: 2446480.5.
    EXPECT_NEAR(body.conic.perihelionJd, row.perihelionJd, kDayTolerance) << row.name;
    // A missing epoch is expected as NaN, which EXPECT_NEAR would never pass.
    if (std::isnan(row.epochJd)) {
      EXPECT_TRUE(std::isnan(body.epochJd)) << row.name;
    } else {
      EXPECT_NEAR(body.epochJd, row.epochJd, kDayTolerance) << row.name;
    }
    ExpectMagnitude(body.absoluteMagnitude, row.magnitude, row.name);
  }
}

// The eight-byte reading of f9.5 and the general one agree with std::from_chars, and
// refuse the same texts; the argument of perihelion (38-46) holds each text in turn.
TEST(MinorPlanetLine, ReadsNumbersAsStdFromCharsDoes) {
  // kRefused is NaN, marking rows where no number may be read and the whole line must be left out.
  constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    const char* text;
    double value;  // kRefused: no number
  } const rows[] = {
      {"as the format writes it",       "178.92947", 178.92947},
      {"one whole digit",               "  8.92947", 8.92947},
      {"negative",                      "-12.34567", -12.34567},
      {"negative, below one",           " -0.00001", -0.00001},
      {"fewer decimals",                "   178.93", 178.93},
      {"the point elsewhere",           "1789.2947", 1789.2947},
      {"a plus sign",                   "+12.34567", 12.34567},
      {"an exponent",                   "1.78929e2", 178.929},
      {"a space among the digits",      "1 8.92947", kRefused},
      {"a space after the minus",       "- 8.92947", kRefused},
      {"a minus after a digit",         "1-8.92947", kRefused},
      {"two minus signs",               "--8.92947", kRefused},
      {"a letter among the decimals",   "178.9294x", kRefused},
      {"two points",                    "178.92.47", kRefused},
      {"only a minus before the point", "   -.5000", -0.5},
  };
  for (const Row& row : rows) {
    ElementSet set;
    ReadReport report;
    MpcLineCache cache;
    // Each text fills the nine columns of ω exactly. Negative values and 1789.2947 are expected to
    // be read, so these rows test only how a number is parsed, not its range.
    ReadMinorPlanetLine(Replaced(kEros, 38, 46, row.text), 1, set, report, cache);
    if (std::isnan(row.value)) {
      EXPECT_EQ(set.size(), 0u) << row.name;
      ASSERT_EQ(report.FirstProblems().size(), 1u) << row.name;
      // An unreadable text is echoed verbatim between „ and “, so the message shows exactly the
      // nine columns.
      EXPECT_EQ(report.FirstProblems()[0].text,
                std::string("Zeile 1: Argument des Perihels „") + row.text + "“ ist keine Zahl")
          << row.name;
    } else {
      ASSERT_EQ(set.size(), 1u) << row.name;
      EXPECT_EQ(set.At(0).conic.perihelionArgumentDegrees, row.value) << row.name;
    }
  }
}

// first and last are 1-based and inclusive, as in Replaced. An empty text blanks the field.
struct BadLine {
  const char* name;
  const char* line;  // a good line, then one field changed
  int first, last;   // the field's columns
  const char* text;  // its new text, right-aligned
  const char* reason;
};

// read: called as read(line, lineNumber, set, report).
template <class Read>
void ExpectLeftOut(Read read, const BadLine& row) {
  // The line number must reach both the problem's number and the "Zeile 17: " prefix of its text.
  constexpr std::uint64_t kLineNumber = 17;
  ElementSet set;
  ReadReport report;
  read(Replaced(row.line, row.first, row.last, row.text), kLineNumber, set, report);
  EXPECT_EQ(set.size(), 0u) << row.name;
  // A left-out line still counts as a record, and it counts once as skipped.
  EXPECT_EQ(report.Records(), 1u) << row.name;
  EXPECT_EQ(report.Skipped(), 1u) << row.name;
  // Exactly one problem per line: the reader stops at the first fault it reports.
  ASSERT_EQ(report.FirstProblems().size(), 1u) << row.name;
  EXPECT_EQ(report.FirstProblems()[0].number, kLineNumber) << row.name;
  EXPECT_EQ(report.FirstProblems()[0].text, std::string("Zeile 17: ") + row.reason) << row.name;
}

TEST(MinorPlanetLine, LeavesOutABadFieldWithItsReason) {
  // Numbers in the reasons are written with a decimal comma and without trailing zeros:
  // "0.0000000" becomes "0", and "-0.1" becomes "-0,1". With both a and n blank the reason names
  // the missing a. "cut after e" blanks columns 80-202, so the line ends at column 79.
  const BadLine rows[] = {
      // name                           line            first last  text        reason
      {"e blank",                       kEros,           71,  79, "",          "Exzentrizität fehlt"},
      {"e not a number",                kEros,           71,  79, "abc",       "Exzentrizität „abc“ ist keine Zahl"},
      {"e negative",                    kEros,           71,  79, "-0.1",      "Exzentrizität -0,1 ist negativ"},
      {"e of no ellipse",               kEros,           71,  79, "1.05",      "Exzentrizität 1,05 ist nicht kleiner als 1: keine Ellipse"},
      {"i above 180",                   kEros,           60,  68, "200",       "Neigung 200° liegt nicht zwischen 0 und 180"},
      {"i negative",                    kEros,           60,  68, "-1",        "Neigung -1° liegt nicht zwischen 0 und 180"},
      {"M blank",                       kEros,           27,  35, "",          "mittlere Anomalie fehlt"},
      {"M two points",                  kEros,           27,  35, "310.5.432", "mittlere Anomalie „310.5.432“ ist keine Zahl"},
      {"ω not finite",                  kEros,           38,  46, "nan",       "Argument des Perihels „nan“ ist keine Zahl"},
      {"Ω too large for a double",      kEros,           49,  57, "1e999",     "Länge des aufsteigenden Knotens „1e999“ ist keine Zahl"},
      {"epoch blank",                   kEros,           21,  25, "",          "Epoche fehlt"},
      {"epoch month Z",                 kEros,           21,  25, "K22Z9",     "Epoche „K22Z9“ ist kein Datum"},
      {"epoch February 30",             kEros,           21,  25, "K222U",     "Epoche „K222U“ ist kein Datum"},
      {"a negative",                    kEros,           93, 103, "-1",        "große Halbachse -1 AE ist nicht positiv"},
      {"a zero",                        kEros,           93, 103, "0.0000000", "große Halbachse 0 AE ist nicht positiv"},
      {"a and n blank",                 kEros,           81, 103, "",          "große Halbachse fehlt"},
      {"n negative",                    kEros,           81,  91, "-0.5",      "mittlere tägliche Bewegung -0,5°/d ist nicht positiv"},
      {"H not a number",                kEros,            9,  13, "x.38",      "absolute Helligkeit „x.38“ ist keine Zahl"},
      {"designation unreadable",        kTildeNumbered,   1,   7, "K22I04P",   "Bezeichnung „K22I04P“ ist keine MPC-Bezeichnung"},
      {"designation blank",             kTildeNumbered,   1,   7, "",          "Bezeichnung fehlt"},
      {"cut after e",                   kEros,           80, 202, "",          "Zeile zu kurz"},
      {"cut inside the angles",         kEros,           50, 202, "",          "Zeile zu kurz"},
  };
  // A fresh cache per call gives ReadMinorPlanetLine the same four-argument shape as ReadCometLine
  // for ExpectLeftOut.
  const auto read = [](std::string_view line, std::uint64_t number, ElementSet& set, ReadReport& report) {
    MpcLineCache cache;
    ReadMinorPlanetLine(line, number, set, report, cache);
  };
  for (const BadLine& row : rows) ExpectLeftOut(read, row);
}

// Lines read through one cache, epochs changing and a bad one after a good one, read as
// each does alone.
TEST(MinorPlanetLine, ReadsAlikeThroughACacheAsAlone) {
  // Ceres and Eros share K2555, while kProvisional's K2289 comes between them. Two bad epochs
  // follow a good one, so a stale cache entry would show as a wrong Julian Day or as an unreadable
  // epoch accepted.
  const std::string lines[] = {kCeres, kProvisional, kEros, Replaced(kEros, 21, 25, "K222U"),
                               Replaced(kEros, 21, 25, ""), kNoMagnitude, kSurvey};
  ElementSet shared;
  ReadReport sharedReport;
  MpcLineCache cache;
  for (std::size_t k = 0; k < std::size(lines); ++k) {
    const std::size_t before = shared.size();
    ReadMinorPlanetLine(lines[k], k + 1, shared, sharedReport, cache);
    ElementSet alone;
    ReadReport aloneReport;
    MpcLineCache fresh;
    ReadMinorPlanetLine(lines[k], k + 1, alone, aloneReport, fresh);
    // The number of bodies added must equal what the line adds on its own: zero or one.
    ASSERT_EQ(shared.size() - before, alone.size()) << lines[k];
    if (alone.empty()) {
      ASSERT_FALSE(sharedReport.FirstProblems().empty()) << lines[k];
      // back() is this line's problem, since a left-out line adds exactly one problem to the
      // shared report.
      EXPECT_EQ(sharedReport.FirstProblems().back().text, aloneReport.FirstProblems().at(0).text);
    } else {
      // Exact equality: a cached epoch must give the same bits as one converted afresh.
      EXPECT_EQ(shared.EpochJd(before), alone.EpochJd(0)) << lines[k];
      EXPECT_EQ(shared.Conic(before).perihelionJd, alone.Conic(0).perihelionJd) << lines[k];
    }
  }
  EXPECT_EQ(sharedReport.Skipped(), 2u);
}

// Where the short path reads a line, the careful one reads it too, to the same bits; the
// reason of a line it leaves alone is then the careful path's own. Returns whether the
// short path read the line.
bool ExpectShortPathAsCareful(std::string_view line, const std::string& name) {
  const std::optional<std::vector<double>> quick = MinorPlanetNumbers(line, NumberPath::Short);
  // The short path's refusal is not checked against the careful path. Only lines it does read are
  // compared.
  if (!quick) return false;
  const std::optional<std::vector<double>> careful = MinorPlanetNumbers(line, NumberPath::Careful);
  EXPECT_TRUE(careful.has_value()) << name << ": " << line;
  // This still returns true, so a careful-path refusal fails the test without lowering the count
  // of lines read the short way.
  if (!careful) return true;
  EXPECT_EQ(quick->size(), careful->size()) << name;
  for (std::size_t row = 0; row < quick->size() && row < careful->size(); ++row) {
    // Comparing bits distinguishes 0.0 from -0.0 and NaN from NaN, which EXPECT_EQ on doubles
    // would pass or fail wrongly. A NaN row for a text or blank field must therefore be the same
    // NaN in both paths.
    EXPECT_EQ(std::bit_cast<std::uint64_t>((*quick)[row]), std::bit_cast<std::uint64_t>((*careful)[row]))
        << name << ", row " << row << ": " << (*quick)[row] << " against " << (*careful)[row] << "\n" << line;
  }
  return true;
}

// Every body line of a made-up MPCORB.DAT goes the short way, to the careful path's bits.
TEST(MinorPlanetLine, ReadsEveryLineOfAMadeUpMpcorbTheShortWayToTheCarefulBits) {
  constexpr std::size_t kBodies = 200'000;  // every population, far less time than 1.5 million
  const std::string text = velmoran::bench::GenerateMpcorb(kBodies);
  std::size_t shortWay = 0, lineNumber = 0;
  for (std::size_t at = 0; at < text.size();) {
    // find returns npos on a last line with no newline, and the min turns that into the text's
    // end.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    ++lineNumber;
    shortWay += ExpectShortPathAsCareful(line, "line " + std::to_string(lineNumber));
    // One broken line would otherwise fail every later line too.
    if (testing::Test::HasFailure()) break;  // one line's faults, not thousands
  }
  // Equality means every body line took the short path and no other line, header or rule, did.
  EXPECT_EQ(shortWay, kBodies);
}

// Lines that are not in the usual form, or only just: the short path reads those it should,
// each to the careful path's bits, and leaves every other to it.
TEST(MinorPlanetLine, LeavesEveryUnusualLineToTheCarefulPath) {
  constexpr bool kShort = true, kCareful = false;
  const std::string ceres = kCeres;
  struct Row {
    const char* name;
    std::string line;
    bool shortWay;  // read by the short path
  } const rows[] = {
      {"as MPCORB.DAT writes it",         ceres,                                          kShort},
      {"with CR and spaces after it",     ceres + "  \r",                                 kShort},
      {"cut after a",                     ceres.substr(0, 103),                           kShort},
      {"cut inside a",                    ceres.substr(0, 102),                           kCareful},
      {"cut after n",                     ceres.substr(0, 91),                            kCareful},
      {"a with no digit before the point", Replaced(kCeres, 93, 103, ".7660512"),        kCareful},
      {"a all digits",                    Replaced(kCeres, 93, 103, "100.7660512"),       kShort},
      {"a with leading zeros",            Replaced(kCeres, 93, 103, "002.7660512"),       kShort},
      {"a zero",                          Replaced(kCeres, 93, 103, "0.0000000"),         kCareful},
      {"a blank",                         Replaced(kCeres, 93, 103, ""),                  kCareful},
      {"n blank",                         Replaced(kCeres, 81, 91, ""),                   kCareful},
      {"n zero",                          Replaced(kCeres, 81, 91, "0.00000000"),         kCareful},
      {"n with a tab",                    Replaced(kCeres, 81, 91, "\t0.21424651"),       kCareful},
      {"H blank",                         Replaced(kCeres, 9, 13, ""),                    kCareful},
      {"H negative",                      Replaced(kCeres, 9, 13, "-1.50"),               kCareful},
      {"H of one decimal",                Replaced(kCeres, 9, 13, "3.3"),                 kCareful},
      {"M blank",                         Replaced(kCeres, 27, 35, ""),                   kCareful},
      {"M with a plus",                   Replaced(kCeres, 27, 35, "+88.70269"),          kCareful},
      {"M negative",                      Replaced(kCeres, 27, 35, "-88.70269"),          kCareful},
      {"M with a space among its digits", Replaced(kCeres, 27, 35, "1 8.70269"),          kCareful},
      {"M with a space among its decimals", Replaced(kCeres, 27, 35, "188.7 269"),        kCareful},
      {"M with a letter",                 Replaced(kCeres, 27, 35, "188.7026x"),          kCareful},
      {"M with an exponent",              Replaced(kCeres, 27, 35, "1.88702e2"),          kCareful},
      {"M's point moved",                 Replaced(kCeres, 27, 35, "1887.0269"),          kCareful},
      {"ω with two points",               Replaced(kCeres, 38, 46, "73.27.343"),          kCareful},
      {"Ω of one whole digit",            Replaced(kCeres, 49, 57, "0.25221"),            kShort},
      {"Ω above 360",                     Replaced(kCeres, 49, 57, "999.99999"),          kShort},
      {"i of 180",                        Replaced(kCeres, 60, 68, "180.00000"),          kShort},
      {"i above 180",                     Replaced(kCeres, 60, 68, "180.00001"),          kCareful},
      {"e zero",                          Replaced(kCeres, 71, 79, "0.0000000"),          kShort},
      {"e of one",                        Replaced(kCeres, 71, 79, "1.0000000"),          kCareful},
      {"e blank",                         Replaced(kCeres, 71, 79, ""),                   kCareful},
      {"e with a byte above 127",         Replaced(kCeres, 71, 79, "0.07\xC3\xA4" "13"),     kCareful},
      {"the epoch damaged",               Replaced(kCeres, 21, 25, "K25Z5"),              kShort},
      {"the designation blank",           Replaced(kCeres, 1, 7, ""),                     kShort},
  };
  // The rows show what the short path demands: a ends at column 103, CR and spaces after it are
  // allowed, and i lies in [0, 180], e in [0, 1), with a and n above 0. H must have its usual two
  // decimals. Ω is not range-checked. Because the path reads no text, a damaged epoch or a blank
  // designation still goes the short way.
  for (const Row& row : rows) {
    EXPECT_EQ(ExpectShortPathAsCareful(row.line, row.name), row.shortWay) << row.name;
  }

  // Each of the first 110 columns of a line in turn holding each of these: whatever the
  // short path reads, it reads as the careful one.
  constexpr std::string_view kBytes = " 09.-+x\t:/\x80";
  std::size_t shortWay = 0;
  // Columns 1-110 cover every numeric field up to a, at column 103, and a little past it. 110
  // columns with 11 bytes each make 1210 lines.
  for (std::size_t column = 0; column < 110; ++column) {
    for (const char byte : kBytes) {
      std::string line = ceres;
      line[column] = byte;
      shortWay += ExpectShortPathAsCareful(line, "column " + std::to_string(column + 1) + " '" + byte + "'");
    }
  }
  // Some variants must go the short way, such as a byte in a text column, and some must not.
  // Together the two bounds show the sweep tests both outcomes.
  EXPECT_GT(shortWay, 0u);
  EXPECT_LT(shortWay, 110 * kBytes.size());
}

// Dates are checked as calendar dates: "02 30.0000" is reported as 1997-02-30, and month 13 as
// 1997-13-01, with the day taken from the whole part of 1.1373. "cut before i" blanks columns
// 71-168, so the line ends at column 70.
TEST(CometLine, LeavesOutABadFieldWithItsReason) {
  const BadLine rows[] = {
      // name                           line              first last  text          reason
      {"q zero",                        kHaleBopp,         31,  39, "0.000000",    "Periheldistanz 0 AE ist nicht positiv"},
      {"q negative",                    kHaleBopp,         31,  39, "-0.5",        "Periheldistanz -0,5 AE ist nicht positiv"},
      {"q blank",                       kHaleBopp,         31,  39, "",            "Periheldistanz fehlt"},
      {"e negative",                    kHaleBopp,         42,  49, "-0.1",        "Exzentrizität -0,1 ist negativ"},
      {"e not a number",                kHaleBopp,         42,  49, "0,99",        "Exzentrizität „0,99“ ist keine Zahl"},
      {"i above 180",                   kHaleBopp,         72,  79, "180.5",       "Neigung 180,5° liegt nicht zwischen 0 und 180"},
      {"ω blank",                       kHaleBopp,         52,  59, "",            "Argument des Perihels fehlt"},
      {"Ω not a number",                kHaleBopp,         62,  69, "--",          "Länge des aufsteigenden Knotens „--“ ist keine Zahl"},
      {"February 30",                   kHaleBopp,         20,  29, "02 30.0000",  "Periheldatum 1997-02-30 gibt es nicht"},
      {"month 13",                      kHaleBopp,         20,  21, "13",          "Periheldatum 1997-13-01 gibt es nicht"},
      {"year not a number",             kHaleBopp,         15,  18, "19x7",        "Periheljahr „19x7“ ist keine Zahl"},
      {"day blank",                     kHaleBopp,         23,  29, "",            "Periheltag fehlt"},
      {"epoch February 30",             kHaleBopp,         82,  89, "19970230",    "Epoche 1997-02-30 gibt es nicht"},
      {"epoch without its day",         kHaleBopp,         88,  89, "",            "Epochentag fehlt"},
      {"H not a number",                kHaleBopp,         92,  95, "-2.x",        "absolute Helligkeit „-2.x“ ist keine Zahl"},
      {"orbit type unknown",            kHaleBopp,          5,   5, "Q",           "Bahntyp „Q“ ist unbekannt"},
      {"designation unreadable",        kHaleBopp,          6,  12, "J95I010",     "Bezeichnung „J95I010“ ist keine MPC-Bezeichnung"},
      {"periodic number zero",          kHalley,            1,   4, "0000",        "Kometennummer 0 ist nicht positiv"},
      {"neither name nor designation",  kFragmentNoName,    6,  12, "",            "Name und Bezeichnung fehlen"},
      {"cut before i",                  kHaleBopp,         71, 168, "",            "Zeile zu kurz"},
  };
  // ReadCometLine already has the (line, number, set, report) shape, so it is passed directly.
  for (const BadLine& row : rows) ExpectLeftOut(&ReadCometLine, row);
}

TEST(MpcLine, TellsTheFormatByTheShapeOfItsColumns) {
  struct Row {
    const char* name;
    std::string line;
    std::optional<MpcLineFormat> format;
  } const rows[] = {
      {"MPCORB line", kCeres, MpcLineFormat::MinorPlanet},
      {"ephemeris service's short line", kTildeNumbered, MpcLineFormat::MinorPlanet},
      {"minor planet without a", kNoSemiMajorAxis, MpcLineFormat::MinorPlanet},
      {"numbered comet", kHalley, MpcLineFormat::Comet},
      {"comet without an epoch", kParabolicNoEpoch, MpcLineFormat::Comet},
      {"comet without a name", kFragmentNoName, MpcLineFormat::Comet},
      {"MPCORB header",
       "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n"
       "           a        Reference #Obs #Opp    Arc    rms  Perts   Computer",
       std::nullopt},
      {"MPCORB rule", std::string(202, '-'), std::nullopt},
      {"minor planet with e unreadable", Replaced(kEros, 71, 79, "abc"), std::nullopt},
      {"minor planet with the epoch unreadable", Replaced(kEros, 21, 25, "K22Z9"), std::nullopt},
      {"comet with q unreadable", Replaced(kHalley, 31, 39, "abc"), std::nullopt},
      {"comet with the month one column on", Replaced(kHalley, 20, 22, "02"), std::nullopt},
      {"minor planet cut short", Replaced(kEros, 70, 202, ""), std::nullopt},
      {"CSV header", "full_name,a,e,i,om,w,q,tp,epoch,H", std::nullopt},
      {"empty", "", std::nullopt},
  };
  // The format is told by whether the fields read, not only by where they sit. An unreadable e,
  // epoch or q, or a month one column off, gives nullopt.
  for (const Row& row : rows) {
    EXPECT_EQ(MpcLineFormatOf(row.line), row.format) << row.name;
  }
}

}  // namespace
}  // namespace elements
