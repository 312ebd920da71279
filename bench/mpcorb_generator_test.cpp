// SPDX-License-Identifier: GPL-3.0-or-later
// The made-up MPCORB.DAT read back column by column with a decoder of its own: every line
// in the format, n agreeing with a, designations that unpack to the readable ones, the
// populations in their shares, and a gzip that zlib turns back into the text.
#include "mpcorb_generator.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmoran::bench {
namespace {

constexpr std::size_t kBodies = 100'000;

const std::string& Text() {
  static const std::string text = GenerateMpcorb(kBodies);
  return text;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
    lines.push_back(text.substr(0, end));
  }
  EXPECT_TRUE(text.empty()) << "the last line has no line end";
  return lines;
}

bool IsRule(std::string_view line) { return !line.empty() && line.find_first_not_of('-') == std::string_view::npos; }

std::string_view Columns(std::string_view line, int first, int last) {
  return line.substr(std::size_t(first - 1), std::size_t(last - first + 1));
}

// Fortran's fw.d as the MPC writes it: spaces, at least one digit, the point, d digits.
std::optional<double> Fixed(std::string_view line, int first, int last, int decimals) {
  std::string_view field = Columns(line, first, last);
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  const std::size_t point = field.find('.');
  if (point == 0 || point == std::string_view::npos || field.size() - point - 1 != std::size_t(decimals)) return std::nullopt;
  double value = 0;
  for (char c : field) {
    if (c == '.') continue;
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value / std::pow(10.0, decimals);
}

std::optional<std::int64_t> Integer(std::string_view line, int first, int last) {
  std::string_view field = Columns(line, first, last);
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  if (field.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int Base62(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

// The readable designation a packed one stands for, by the MPC's packing rules.
std::optional<std::string> Unpacked(std::string_view packed) {
  while (!packed.empty() && packed.back() == ' ') packed.remove_suffix(1);
  if (packed.size() == 5) {  // a number
    std::uint64_t number = 0;
    if (packed[0] == '~') {
      for (char c : packed.substr(1)) number = number * 62 + std::uint64_t(Base62(c));
      number += 620000;
    } else {
      number = std::uint64_t(Base62(packed[0]));
      for (char c : packed.substr(1)) number = number * 10 + std::uint64_t(c - '0');
    }
    std::string readable(1, '(');
    readable += std::to_string(number);
    return readable + ")";
  }
  if (packed.size() != 7) return std::nullopt;
  if (packed.substr(2, 1) == "S") {  // a survey's: PLS2040 is 2040 P-L, T1S3138 is 3138 T-1
    const std::string survey = packed[0] == 'P' ? "P-L" : std::string("T-") + packed[1];
    return std::string(packed.substr(3)) + " " + survey;
  }
  const int century = Base62(packed[0]);
  if (century < 18 || century > 20) return std::nullopt;
  const int cycle = Base62(packed[4]) * 10 + (packed[5] - '0');
  std::string text = std::to_string(century);
  text += packed.substr(1, 2);
  text += ' ';
  text += packed[3];
  text += packed[6];
  if (cycle > 0) text += std::to_string(cycle);
  return text;
}

TEST(MpcorbGenerator, PacksNumbersAsTheMpcDescribes) {
  struct Row {
    const char* name;
    std::uint64_t number;
    const char* packed;
  };
  const Row rows[] = {
      // The MPC's page "Packed Minor Planet Numbers" gives the first and last three.
      {"five digits", 1, "00001"},        {"last of five digits", 99999, "99999"},
      {"first lettered", 100000, "A0000"}, {"last capital", 359999, "Z9999"},
      {"first small", 360000, "a0000"},   {"last lettered", 619999, "z9999"},
      {"first tilde", 620000, "~0000"},   {"tilde's last digit", 620061, "~000z"},
      {"MPC's example", 3140113, "~AZaz"}, {"last tilde", 15396335, "~zzzz"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PackedMinorPlanetNumber(row.number), row.packed) << row.name;
  }
}

TEST(MpcorbGenerator, HeaderEndsWithARuleThenTheSectionsFollow) {
  const std::vector<std::string_view> lines = Lines(Text());
  std::size_t rule = 0;
  while (rule < lines.size() && !IsRule(lines[rule])) ++rule;
  ASSERT_LT(rule, 100u) << "no rule of dashes in the first 100 lines";
  EXPECT_GE(lines[rule].size(), 100u);
  EXPECT_TRUE(lines[0].starts_with("MINOR PLANET CENTER ORBIT DATABASE (MPCORB)"));
  std::vector<std::size_t> blanks;
  for (std::size_t k = rule + 1; k < lines.size(); ++k) {
    if (lines[k].empty()) blanks.push_back(k - rule - 1);
  }
  // Two blank lines: after the numbered bodies, and before those of one opposition.
  const std::vector<std::size_t> expected = {kBodies * 55 / 100, kBodies * 55 / 100 + 1 + (kBodies - kBodies * 55 / 100 - kBodies / 10)};
  EXPECT_EQ(blanks, expected);
  EXPECT_EQ(lines.size() - rule - 1, kBodies + 2);
}

TEST(MpcorbGenerator, EveryBodyLineIsInTheFormat) {
  const std::vector<std::string_view> lines = Lines(Text());
  std::size_t k = 0;
  while (!IsRule(lines[k])) ++k;
  std::size_t bodies = 0, faults = 0;
  for (++k; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    if (line.empty()) continue;
    ++bodies;
    const auto fault = [&](const char* what) {
      ADD_FAILURE() << what << " in line " << k + 1 << ":\n" << line;
      return ++faults < 10;
    };
    if (line.size() != kMpcorbLineLength) { if (!fault("not 202 characters")) break; continue; }
    const std::optional<double> h = Fixed(line, 9, 13, 2), g = Fixed(line, 15, 19, 2);
    const std::optional<double> m = Fixed(line, 27, 35, 5), peri = Fixed(line, 38, 46, 5);
    const std::optional<double> node = Fixed(line, 49, 57, 5), incl = Fixed(line, 60, 68, 5);
    const std::optional<double> e = Fixed(line, 71, 79, 7), n = Fixed(line, 81, 91, 8);
    const std::optional<double> a = Fixed(line, 93, 103, 7), rms = Fixed(line, 138, 141, 2);
    if (!h || !g || !m || !peri || !node || !incl || !e || !n || !a || !rms) { if (!fault("a number column unreadable")) break; continue; }
    const bool anglesInRange = *m < 360 && *peri < 360 && *node < 360 && *incl < 180;
    if (!anglesInRange || !(*e < 1) || !(*a > 0)) { if (!fault("an element out of range")) break; continue; }
    // n from a as written: within the last digit of n and what a's rounding moves it.
    const double expectedN = 0.9856076686 / std::pow(*a, 1.5);
    if (!(std::abs(*n - expectedN) <= 0.6e-8 + 1.5 * expectedN * 0.5e-7 / *a)) { if (!fault("n disagrees with a")) break; continue; }
    const std::string_view epoch = Columns(line, 21, 25);
    if (Base62(epoch[0]) < 18 || Base62(epoch[0]) > 20 || Base62(epoch[3]) < 1 || Base62(epoch[3]) > 12 ||
        Base62(epoch[4]) < 1 || Base62(epoch[4]) > 31) { if (!fault("epoch not packed")) break; continue; }
    const std::optional<std::int64_t> observations = Integer(line, 118, 122), oppositions = Integer(line, 124, 126);
    const std::optional<std::int64_t> lastObserved = Integer(line, 195, 202);
    if (!observations || !oppositions || !lastObserved || *lastObserved / 10000 < 1801 ||
        *lastObserved % 10000 / 100 < 1 || *lastObserved % 10000 / 100 > 12 || *lastObserved % 100 < 1) {
      if (!fault("counts or date unreadable")) break;
      continue;
    }
    const std::string_view arc = Columns(line, 128, 136);
    const bool arcShape = *oppositions == 1 ? arc.ends_with(" days") : arc[4] == '-';
    if (!arcShape || Columns(line, 162, 165).find_first_not_of("0123456789ABCDEF") != std::string_view::npos) {
      if (!fault("arc or flags not in the format")) break;
      continue;
    }
    std::string_view readable = Columns(line, 167, 194);
    readable.remove_prefix(readable.find_first_not_of(' '));
    while (readable.back() == ' ') readable.remove_suffix(1);
    const std::optional<std::string> unpacked = Unpacked(Columns(line, 1, 7));
    if (!unpacked || !readable.starts_with(*unpacked)) { if (!fault("designation and readable one disagree")) break; }
  }
  EXPECT_EQ(bodies, kBodies);
}

enum class Kind { NearEarth, Hungaria, MarsCrosser, MainBelt, Hilda, Trojan, Centaur, TransNeptunian, Other };

Kind KindOf(double a, double e, double i) {
  const double q = a * (1 - e);
  if (q < 1.3) return Kind::NearEarth;
  if (a >= 1.78 && a <= 2.0 && i >= 16) return Kind::Hungaria;
  if (q < 1.666) return Kind::MarsCrosser;
  if (a >= 2.1 && a <= 3.3) return Kind::MainBelt;
  if (a >= 3.7 && a <= 4.2) return Kind::Hilda;
  if (a >= 5.05 && a <= 5.35) return Kind::Trojan;
  if (a > 5.5 && a <= 30.1) return Kind::Centaur;
  if (a > 30.1) return Kind::TransNeptunian;
  return Kind::Other;
}

TEST(MpcorbGenerator, PopulationsComeInTheirShares) {
  std::map<Kind, int> counts;
  int trojansNearL4OrL5 = 0;
  // Jupiter's mean longitude at 2025 May 5.0 TT, degrees (Standish's mean elements).
  const double jupiter = std::fmod(34.39644051 + 3034.74612775 * (2460800.5 - 2451545.0) / 36525.0, 360.0);
  for (std::string_view line : Lines(Text())) {
    if (line.size() != kMpcorbLineLength) continue;
    const Kind kind = KindOf(*Fixed(line, 93, 103, 7), *Fixed(line, 71, 79, 7), *Fixed(line, 60, 68, 5));
    ++counts[kind];
    if (kind == Kind::Trojan) {
      const double longitude = *Fixed(line, 27, 35, 5) + *Fixed(line, 38, 46, 5) + *Fixed(line, 49, 57, 5);
      for (double lagrange : {jupiter + 60, jupiter - 60}) {
        if (std::abs(std::remainder(longitude - lagrange, 360.0)) < 40) ++trojansNearL4OrL5;
      }
    }
  }
  struct Row {
    const char* name;
    Kind kind;
    double lowPercent, highPercent;  // of all bodies
  };
  const Row rows[] = {
      // Shares near MPCORB.DAT's of 2025, wide enough for the counts' scatter.
      {"main belt", Kind::MainBelt, 89.5, 93.5},     {"near-Earth", Kind::NearEarth, 2.1, 3.1},
      {"Hungarias", Kind::Hungaria, 1.4, 2.4},       {"Mars-crossers", Kind::MarsCrosser, 1.3, 2.3},
      {"Hildas", Kind::Hilda, 0.35, 0.65},           {"Jupiter trojans", Kind::Trojan, 0.9, 1.3},
      {"centaurs", Kind::Centaur, 0.06, 0.14},       {"trans-Neptunian", Kind::TransNeptunian, 0.4, 0.6},
      {"none of them", Kind::Other, 0.0, 0.01},
  };
  for (const Row& row : rows) {
    const double percent = 100.0 * counts[row.kind] / double(kBodies);
    EXPECT_GE(percent, row.lowPercent) << row.name;
    EXPECT_LE(percent, row.highPercent) << row.name;
  }
  EXPECT_GE(trojansNearL4OrL5, counts[Kind::Trojan] * 95 / 100) << "trojans away from L4 and L5";
}

TEST(MpcorbGenerator, GzipInflatesToTheText) {
  const std::string text = GenerateMpcorb(2000);
  const std::string gzip = GzipOf(text);
  ASSERT_GE(gzip.size(), 18u);
  EXPECT_EQ(static_cast<unsigned char>(gzip[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(gzip[1]), 0x8b);
  z_stream stream{};
  ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string back(text.size() + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = uInt(gzip.size());
  stream.next_out = reinterpret_cast<Bytef*>(back.data());
  stream.avail_out = uInt(back.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  back.resize(stream.total_out);
  inflateEnd(&stream);
  EXPECT_TRUE(back == text);
}

// The text must not depend on the machine or the standard library: its digest is pinned.
TEST(MpcorbGenerator, TextIsTheSameEverywhere) {
  std::uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
  for (unsigned char c : GenerateMpcorb(5000)) digest = (digest ^ c) * 0x100000001b3ull;
  EXPECT_EQ(digest, 0x483b886e338367f8ull) << std::hex << digest;  // measured on x86-64, GCC 12, glibc 2.36
}

}  // namespace
}  // namespace velmoran::bench
