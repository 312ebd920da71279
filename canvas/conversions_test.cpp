// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/conversions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace velmoran {
namespace {

// Infinity and NaN inputs for the rows at the end, which FloatToStrF answers before any digit
// work.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A row's nullopt means StrToInt rejects the text. The edges show the asymmetric range: a
// magnitude of exactly 2^31 passes only with a minus.
TEST(StrToInt, AcceptsSignAndDigitsOnlyWithinInt32) {
  struct Row {
    const char* name;
    const char16_t* text;
    std::optional<std::int32_t> expected;
  };
  // "smallest" is written -2147483647 - 1 because the literal 2147483648 does not fit an int. "far
  // too many digits" relies on the loop stopping once the magnitude passes 2^31, before the 64-bit
  // value could overflow; non-ASCII digits fail the '0' to '9' test.
  const Row rows[] = {
      {"zero", u"0", 0},
      {"minus zero", u"-0", 0},
      {"plus sign", u"+5", 5},
      {"leading zeros", u"007", 7},
      {"largest", u"2147483647", 2147483647},
      {"smallest", u"-2147483648", -2147483647 - 1},
      {"one above largest", u"2147483648", std::nullopt},
      {"one below smallest", u"-2147483649", std::nullopt},
      {"far too many digits", u"99999999999999999999", std::nullopt},
      {"empty", u"", std::nullopt},
      {"sign alone", u"-", std::nullopt},
      {"two signs", u"+-5", std::nullopt},
      {"leading blank", u" 5", std::nullopt},
      {"trailing blank", u"5 ", std::nullopt},
      {"exponent", u"1e3", std::nullopt},
      {"hexadecimal", u"0x10", std::nullopt},
      {"dollar hexadecimal", u"$10", std::nullopt},
      {"decimal point", u"1.0", std::nullopt},
      {"Arabic-Indic digits", u"\u0661\u0662", std::nullopt},
      {"full-width digit", u"\uFF15", std::nullopt},
      {"letter after digits", u"12a", std::nullopt},
  };
  for (const Row& row : rows) {
    // Names the failing row, since all rows share one EXPECT_EQ.
    SCOPED_TRACE(row.name);
    // Comparing optionals checks both that a value exists and what it is.
    EXPECT_EQ(StrToInt(QStringView(row.text)), row.expected);
  }
}

TEST(NotAnIntegerMessage, NamesTheTextAsTyped) {
  // The text is quoted exactly as given, blanks and empty text included.
  EXPECT_EQ(NotAnIntegerMessage(u"abc"), QStringLiteral("'abc' ist kein g\u00FCltiger Integerwert"));
  EXPECT_EQ(NotAnIntegerMessage(u""), QStringLiteral("'' ist kein g\u00FCltiger Integerwert"));
  EXPECT_EQ(NotAnIntegerMessage(u" 5"), QStringLiteral("' 5' ist kein g\u00FCltiger Integerwert"));
}

TEST(Val, ReadsDecimalPointNumbersAndGivesZeroForTheRest) {
  struct Row {
    const char* name;
    const char16_t* text;
    double expected;
  };
  // ".5" and "5." pass the first-character test, "inf" and "nan" do not. "1e400" fails inside
  // from_chars and gives 0. The last text is 76 characters, over the 64-character stack buffer, so
  // it takes the std::string path.
  const Row rows[] = {
      {"catalogue eccentricity", u"0.2056", 0.2056},
      {"catalogue longitude", u"251.24", 251.24},
      {"negative year", u"-9932", -9932.0},
      {"plus sign", u"+3", 3.0},
      {"exponent", u"1.5E-3", 1.5e-3},
      {"small exponent letter", u"1e3", 1000.0},
      {"no whole part", u".5", 0.5},
      {"no fraction", u"5.", 5.0},
      {"leading blanks", u"  7", 7.0},
      {"trailing blank", u"7 ", 0.0},
      {"empty", u"", 0.0},
      {"word", u"abc", 0.0},
      {"comma is no decimal point", u"1,5", 0.0},
      {"infinity word", u"inf", 0.0},
      {"nan word", u"nan", 0.0},
      {"hexadecimal", u"0x10", 0.0},
      {"Arabic-Indic digits", u"\u0661\u0662", 0.0},
      {"exponent without digits", u"1e", 0.0},
      {"out of range", u"1e400", 0.0},
      {"long text of digits", u"0.00000000000000000000000000000000000000000000000000000000000000000000000125",
       1.25e-72},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double value = Val(QStringView(row.text));
    // ASSERT stops the whole test on the first non-finite result. Exact equality holds because
    // from_chars and the compiler both round to the nearest double.
    ASSERT_TRUE(std::isfinite(value));
    EXPECT_EQ(value, row.expected);
  }
}

// The half-to-even rows trace through to_chars. 12345 at precision 4 gives 1.234e+04; exponent 4
// is not below 4, so the result is "1.234E4". 9999.5 rounds to 1.000e+04, which trims to "1E4". At
// precision 2, 0.125 gives 1.2e-01; exponent -1 is fixed, giving "0.12". -0.0 compares equal to
// 0.0, so it gives "0".
TEST(FloatToStrF, GeneralFormat) {
  struct Row {
    const char* name;
    double value;
    int precision;
    const char* separator;
    const char* expected;
  };
  const Row rows[] = {
      {"scale text at 60 px/AU", 50.0 / 60.0, 4, ".", "0.8333"},
      {"scale text with a comma", 50.0 / 60.0, 4, ",", "0,8333"},
      {"four", 4.0, 4, ".", "4"},
      {"five", 5.0, 4, ".", "5"},
      {"zero", 0.0, 4, ".", "0"},
      {"negative zero", -0.0, 4, ".", "0"},
      {"largest fixed", 9999.0, 4, ".", "9999"},
      {"trailing zeros dropped", 1200.0, 4, ".", "1200"},
      {"rounded to four digits", 123.456, 4, ".", "123.5"},
      {"ten thousand", 10000.0, 4, ".", "1E4"},
      {"twelve thousand", 12000.0, 4, ".", "1.2E4"},
      {"rounding reaches the next power", 99999.0, 4, ".", "1E5"},
      {"exact half to even, down", 12345.0, 4, ".", "1.234E4"},
      {"above half, up", 12346.0, 4, ".", "1.235E4"},
      {"exact half to even, carries", 9999.5, 4, ".", "1E4"},
      {"exact half to even, stays", 1234.5, 4, ".", "1234"},
      {"exact eighth to even", 0.125, 2, ".", "0.12"},
      {"smallest fixed", 0.00001, 4, ".", "0.00001"},
      {"fixed with leading zeros", 1.5e-5, 4, ".", "0.000015"},
      {"ten thousandth", 0.0001, 4, ".", "0.0001"},
      {"below 0.00001", 1.5e-6, 4, ".", "1.5E-6"},
      {"one millionth", 1e-6, 4, ".", "1E-6"},
      {"negative scientific", -12000.0, 4, ".", "-1.2E4"},
      {"negative fixed", -50.0 / 60.0, 4, ".", "-0.8333"},
      {"negative small", -1.5e-6, 4, ",", "-1,5E-6"},
      {"three-digit exponent", 1e100, 4, ".", "1E100"},
      {"three-digit negative exponent", 1e-100, 4, ".", "1E-100"},
      {"largest double", DBL_MAX, 4, ".", "1.798E308"},
      {"smallest subnormal", 5e-324, 4, ".", "4.941E-324"},
      {"precision one", 2.5, 1, ".", "2"},
      {"fifteen digits", 1.0 / 3.0, 15, ".", "0.333333333333333"},
      {"fifteen digits, no noise", 0.1, 15, ".", "0.1"},
      {"infinity", kInf, 4, ".", "INF"},
      {"negative infinity", -kInf, 4, ".", "-INF"},
      {"not a number", kNaN, 4, ".", "NAN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The separator appears only when fraction digits remain after the trailing zeros are dropped,
    // as "4" and "1E4" show.
    EXPECT_EQ(FloatToStrF(row.value, row.precision, QString::fromLatin1(row.separator)),
              QString::fromLatin1(row.expected));
  }
}

}  // namespace
}  // namespace velmoran
