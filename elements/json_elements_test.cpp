// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_elements.h"

#include <gtest/gtest.h>

#include "expected_bodies_for_tests.h"

#include <cmath>
#include <string>
#include <vector>

namespace elements {
namespace {

Result ReadJson(std::string_view json) {
  std::string text;
  text.reserve(json.size() + kJsonPadding);
  text.assign(json);
  EXPECT_GE(text.capacity(), text.size() + kJsonPadding);
  Result result;
  ReadJsonElements(text, result.set, result.report);
  return result;
}

constexpr double kNone = Body::kNotGiven;

// With a = 1 AU the mean motion is k in degrees a day, 0.98560766860142°/d (k =
// 0.01720209895), so M = 98.560766860142° puts the perihelion 100 days before the epoch.
constexpr const char* kSbdbQuery = R"json({
  "signature": {"source": "NASA/JPL Small-Body Database (SBDB) Query API", "version": "1.0"},
  "count": "5",
  "fields": ["full_name", "kind", "tp", "e", "a", "q", "i", "om", "w", "ma", "epoch", "epoch_mjd", "H", "M1"],
  "data": [
    ["     1 Ceres (A801 AA)", "an", "2460628.5", "0.0789", "2.7666", "2.5483", "10.5868", "80.2499", "73.2916", "5.0", "2460600.5", null, "3.34", null],
    ["  1P/Halley", "cn", "2446469.97", "0.9679", "17.93", "0.5859", "162.19", "59.10", "112.24", null, "2446400.5", null, null, "5.5"],
    ["C/2019 Q4 (Borisov)", null, 2458826.05, 3.3565, -0.8514, null, 44.053, 308.15, 209.12, null, null, 58800.0, null, 12.1],
    ["2000 AB (test)", "au", null, "0.5", "1", null, "3", "4", "5", "98.560766860142", null, "60000.0", "18.5", null],
    ["2001 CD", null, "2451000.5", "0.25", "2.0", null, "1", "2", "3", null, null, null, "", null]
  ]
})json";

TEST(JsonElements, SbdbQueryGivesEachRowsElementsByItsFieldNames) {
  ExpectBodies(ReadJson(kSbdbQuery),
               {
                   // name, kind, q AU, e, i °, Ω °, ω °, T JD, H, epoch JD
                   {"1 Ceres (A801 AA)", BodyKind::MinorPlanet, 2.5483, 0.0789, 10.5868, 80.2499,
                    73.2916, 2460628.5, 3.34, 2460600.5},
                   {"1P/Halley", BodyKind::Comet, 0.5859, 0.9679, 162.19, 59.10, 112.24,
                    2446469.97, 5.5, 2446400.5},
                   {"C/2019 Q4 (Borisov)", BodyKind::Comet, -0.8514 * (1 - 3.3565), 3.3565,
                    44.053, 308.15, 209.12, 2458826.05, 12.1, 2458800.5},
                   {"2000 AB (test)", BodyKind::MinorPlanet, 0.5, 0.5, 3, 4, 5, 2459900.5, 18.5,
                    2460000.5},
                   {"2001 CD", BodyKind::MinorPlanet, 1.5, 0.25, 1, 2, 3, 2451000.5, kNone,
                    kNone},
               });
}

TEST(JsonElements, SbdbFieldsMayFollowTheData) {
  const Result read = ReadJson(R"json({"data": [["433 Eros (A898 PA)", "0.2229", "1.1334", "10.83",
    "304.29", "178.93", "2460120.1"]], "fields": ["full_name", "e", "q", "i", "om", "w", "tp"]})json");
  ExpectBodies(read, {{"433 Eros (A898 PA)", BodyKind::MinorPlanet, 1.1334, 0.2229, 10.83, 304.29,
                       178.93, 2460120.1, kNone, kNone}});
}

TEST(JsonElements, CometKindComesFromTheDesignationWhereNoKindIsGiven) {
  struct Row {
    const char* name;
    BodyKind kind;
  };
  const Row rows[] = {
      {"1P/Halley", BodyKind::Comet},           {"C/2021 S4 (Tsuchinshan)", BodyKind::Comet},
      {"73P-B/Schwassmann-Wachmann", BodyKind::Comet}, {"2I/Borisov", BodyKind::Comet},
      {"P/2019 LD2 (ATLAS)", BodyKind::Comet},  {"A/2017 U1", BodyKind::Comet},
      {"433 Eros (A898 PA)", BodyKind::MinorPlanet}, {"2019 PC", BodyKind::MinorPlanet},
      {"(2021 AB)", BodyKind::MinorPlanet},     {"1 Ceres", BodyKind::MinorPlanet},
  };
  for (const Row& row : rows) {
    const Result read = ReadJson(std::string(R"({"fields": ["full_name","e","q","i","om","w","tp"],
      "data": [[")") + row.name + R"(", "0.5", "1", "2", "3", "4", "2451545"]]})");
    ASSERT_EQ(read.set.size(), 1u) << row.name;
    EXPECT_EQ(read.set.Kind(0), row.kind) << row.name;
  }
}

// A good row, then one with the values overridden: the second is left out for the reason.
TEST(JsonElements, SbdbRowWithABadValueIsLeftOutForItsReason) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;  // field, JSON value
    const char* reason;
  };
  const Row rows[] = {
      {"e not a number", {{"e", R"("abc")"}}, "Exzentrizität „abc“ ist keine Zahl"},
      {"e null", {{"e", "null"}}, "Exzentrizität fehlt"},
      {"e true", {{"e", "true"}}, "Exzentrizität ist keine Zahl"},
      {"i out of range", {{"i", R"("200")"}}, "Neigung"},
      {"om a list", {{"om", "[1]"}}, "Länge des aufsteigenden Knotens ist keine Zahl"},
      {"w an object", {{"w", R"({"v": 1})"}}, "Argument des Perihels ist keine Zahl"},
      {"w malformed number", {{"w", "1.2.3"}}, "Argument des Perihels „1.2.3“ ist keine Zahl"},
      {"q negative", {{"q", R"("-1")"}, {"a", "null"}}, "Periheldistanz"},
      {"tp not a number", {{"tp", R"("2460x")"}}, "Periheldatum „2460x“ ist keine Zahl"},
      {"no q and no a", {{"q", "null"}, {"a", "null"}}, "Periheldistanz fehlt"},
      {"neither tp nor ma", {{"tp", "null"}, {"ma", "null"}}, "Periheldatum fehlt"},
      {"a with e > 1 and no q", {{"q", "null"}, {"e", R"("1.5")"}},
       "große Halbachse 2,7666 AE passt nicht zur Exzentrizität 1,5"},
      {"a not positive", {{"tp", "null"}, {"q", "null"}, {"a", R"("-1")"}},
       "große Halbachse -1 AE ist nicht positiv"},
      {"ma for a hyperbola", {{"tp", "null"}, {"e", R"("1.5")"}}, "Exzentrizität 1,5 ist keine Ellipse"},
      {"ma without epoch", {{"tp", "null"}, {"epoch", "null"}}, "Epoche fehlt"},
      {"epoch_mjd bad", {{"tp", "null"}, {"epoch", "null"}, {"epoch_mjd", R"("x")"}},
       "Epoche „x“ ist keine Zahl"},
      {"H bad", {{"H", R"("hell")"}}, "absolute Helligkeit „hell“ ist keine Zahl"},
      {"no name", {{"full_name", R"("   ")"}}, "Name fehlt"},
      {"long value quoted short", {{"e", R"("abcdefghijklmnopqrstuvwxyz0123456789")"}},
       "Exzentrizität „abcdefghijklmnopqrstuvwx…“ ist keine Zahl"},
  };
  const std::vector<std::pair<const char*, const char*>> good = {
      {"full_name", R"("1 Ceres")"}, {"e", R"("0.0789")"}, {"a", R"("2.7666")"},
      {"q", R"("2.5483")"}, {"i", R"("10.5868")"}, {"om", R"("80.2499")"},
      {"w", R"("73.2916")"}, {"tp", R"("2460628.5")"}, {"ma", R"("5.0")"},
      {"epoch", R"("2460600.5")"}, {"epoch_mjd", "null"}, {"H", R"("3.34")"}};
  std::string fields, goodRow;
  for (const auto& [field, value] : good) {
    if (!fields.empty()) fields += ',', goodRow += ',';
    ((fields += '"') += field) += '"';
    goodRow += value;
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string badRow;
    for (const auto& [field, value] : good) {
      const char* chosen = value;
      for (const auto& [overridden, replacement] : row.values)
        if (std::string_view(overridden) == field) chosen = replacement;
      if (!badRow.empty()) badRow += ',';
      badRow += chosen;
    }
    const Result read = ReadJson(R"({"fields": [)" + fields + R"(], "data": [[)" + goodRow +
                                 "], [" + badRow + "]]}");
    ASSERT_FALSE(read.report.Refused()) << read.report.Refusal();
    EXPECT_EQ(read.set.size(), 1u);
    EXPECT_EQ(read.report.Records(), 2u);
    EXPECT_EQ(read.report.Skipped(), 1u);
    ASSERT_EQ(read.report.FirstProblems().size(), 1u);
    EXPECT_EQ(read.report.FirstProblems()[0].number, 2u);
    EXPECT_NE(read.report.FirstProblems()[0].text.find(row.reason), std::string::npos)
        << read.report.FirstProblems()[0].text;
  }
}

TEST(JsonElements, SbdbRowOfTheWrongShapeIsLeftOut) {
  struct Row {
    const char* row;
    const char* reason;
  };
  const Row rows[] = {
      {R"(["1 Ceres", "0.1", "2.5", "10", "80"])", "hat 5 Werte, der Kopf nennt 7 Felder"},
      {R"(["1 Ceres", "0.1", "2.5", "10", "80", "73", "2460628.5", "9"])",
       "hat 8 Werte, der Kopf nennt 7 Felder"},
      {R"({"e": "0.1"})", "ist keine Liste von Werten"},
      {"17", "ist keine Liste von Werten"},
  };
  for (const Row& row : rows) {
    const Result read = ReadJson(std::string(R"({"fields": ["full_name","e","q","i","om","w","tp"],
      "data": [)") + row.row + "]}");
    ASSERT_FALSE(read.report.Refused()) << read.report.Refusal();
    EXPECT_TRUE(read.set.empty()) << row.row;
    ASSERT_EQ(read.report.FirstProblems().size(), 1u) << row.row;
    EXPECT_EQ(read.report.FirstProblems()[0].text, std::string("Eintrag 1: ") + row.reason);
  }
}

// CometEls.json and mpcorb_extended.json by the MPC's key names; values as numbers or
// strings. Hale-Bopp's and Eros's elements from the MPC, the rest made up.
constexpr const char* kMpcComets = R"json([
  {"Orbit_type": "C", "Provisional_packed_desig": "J95O010", "Year_of_perihelion": 1997,
   "Month_of_perihelion": 3, "Day_of_perihelion": 29.0282, "Perihelion_dist": 0.919554,
   "e": 0.994911, "Peri": 130.6766, "Node": 281.7422, "i": 89.7669, "Epoch_year": 2026,
   "Epoch_month": 3, "Epoch_day": 26, "H": -2.0, "G": 4.0,
   "Designation_and_name": "C/1995 O1 (Hale-Bopp)", "Ref": "MPEC 2026-F00"},
  {"Comet_num": 1, "Orbit_type": "P", "Designation_and_name": "1P/Halley",
   "Year_of_perihelion": "1986", "Month_of_perihelion": "2", "Day_of_perihelion": "9.4589",
   "Perihelion_dist": "0.5860", "e": "0.9679", "Peri": "111.8657", "Node": "58.8601",
   "i": "162.2422", "H": "4.0"}
])json";

TEST(JsonElements, MpcCometsGiveTheirPerihelionByCalendarDay) {
  // 1997 March 29.0 is JD 2450536.5, 1986 February 9.0 is 2446470.5, 2026 March 26.0 is 2461125.5.
  ExpectBodies(ReadJson(kMpcComets),
               {
                   {"C/1995 O1 (Hale-Bopp)", BodyKind::Comet, 0.919554, 0.994911, 89.7669,
                    281.7422, 130.6766, 2450536.5282, -2.0, 2461125.5},
                   {"1P/Halley", BodyKind::Comet, 0.5860, 0.9679, 162.2422, 58.8601, 111.8657,
                    2446470.9589, 4.0, kNone},
               });
}

constexpr const char* kMpcMinorPlanets = R"json([
  {"Number": "(433)", "Name": "Eros", "Principal_desig": "A898 PA", "H": 10.38, "G": 0.46,
   "Epoch": 2460600.5, "M": 98.560766860142, "Peri": 178.9, "Node": 304.3, "i": 10.83,
   "e": 0.25, "a": 1.0, "Orbit_type": "Amor"},
  {"Number": "(3708)", "Principal_desig": "1974 FV1", "Epoch": "2460600.5",
   "M": "0", "Peri": "1", "Node": "2", "i": "3", "e": "0.1", "a": "2"},
  {"Principal_desig": "2019 AB", "Epoch": 2460600.5, "Tp": 2460500.25, "Perihelion_dist": 1.9,
   "M": 300.0, "Peri": 1, "Node": 2, "i": 3, "e": 0.1, "a": 2.1},
  {"Number": 5, "Name": "Astraea", "Epoch": 2460600.5, "M": 0, "Peri": 1, "Node": 2, "i": 3,
   "e": 0.2, "a": 2.5, "H": null}
])json";

TEST(JsonElements, MpcMinorPlanetsGiveTheirReadableDesignation) {
  ExpectBodies(ReadJson(kMpcMinorPlanets),
               {
                   {"(433) Eros", BodyKind::MinorPlanet, 0.75, 0.25, 10.83, 304.3, 178.9,
                    2460500.5, 10.38, 2460600.5},
                   {"(3708) 1974 FV1", BodyKind::MinorPlanet, 1.8, 0.1, 3, 2, 1, 2460600.5,
                    kNone, 2460600.5},
                   {"2019 AB", BodyKind::MinorPlanet, 1.9, 0.1, 3, 2, 1, 2460500.25, kNone,
                    2460600.5},
                   {"(5) Astraea", BodyKind::MinorPlanet, 2.0, 0.2, 3, 2, 1, 2460600.5, kNone,
                    2460600.5},
               });
}

TEST(JsonElements, MpcRecordWithABadValueIsLeftOutForItsReason) {
  struct Row {
    const char* name;
    bool comet;
    const char* keys;  // after the row's kind's common keys
    const char* reason;
  };
  const Row rows[] = {
      {"13 months", true,
       R"("Year_of_perihelion": 1986, "Month_of_perihelion": 13, "Day_of_perihelion": 9.5)",
       "Periheldatum gibt es nicht"},
      {"29.5 February 2023", true,
       R"("Year_of_perihelion": 2023, "Month_of_perihelion": 2, "Day_of_perihelion": 29.5)",
       "Periheldatum gibt es nicht"},
      {"year with a fraction", true,
       R"("Year_of_perihelion": "1986.5", "Month_of_perihelion": 2, "Day_of_perihelion": 9.5)",
       "Jahr des Perihels „1986.5“ ist keine ganze Zahl"},
      {"day missing", true, R"("Year_of_perihelion": 1986, "Month_of_perihelion": 2)",
       "Periheldatum ist unvollständig"},
      {"epoch incomplete", true,
       R"("Year_of_perihelion": 1986, "Month_of_perihelion": 2, "Day_of_perihelion": 9.5,
          "Epoch_year": 1986)",
       "Epoche ist unvollständig"},
      {"q not a number", true, R"("Year_of_perihelion": 1986, "Month_of_perihelion": 2,
          "Day_of_perihelion": 9.5, "Perihelion_dist": "nah")",
       "Periheldistanz „nah“ ist keine Zahl"},
      {"no name", false, R"("Principal_desig": " ", "a": 2, "M": 1)", "Bezeichnung fehlt"},
      {"a negative", false, R"("Principal_desig": "2019 AB", "a": -1, "M": 1)",
       "große Halbachse -1 AE ist nicht positiv"},
      {"no M, no Tp", false, R"("Principal_desig": "2019 AB", "a": 2)", "Periheldatum fehlt"},
      {"no node", false, R"("Principal_desig": "2019 AB", "a": 2, "M": 1, "Node": null)",
       "Länge des aufsteigenden Knotens fehlt"},
      {"H bad", false, R"("Principal_desig": "2019 AB", "a": 2, "M": 1, "H": "x")",
       "absolute Helligkeit „x“ ist keine Zahl"},
  };
  constexpr const char* kComet = R"("Designation_and_name": "1P/Halley",
    "Perihelion_dist": 0.586, "e": 0.9679, "Peri": 111.8, "Node": 58.9, "i": 162.2, )";
  constexpr const char* kMinorPlanet = R"("Epoch": 2460600.5, "Peri": 1, "Node": 2, "i": 3,
    "e": 0.1, )";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result read = ReadJson(std::string("[5, {") + (row.comet ? kComet : kMinorPlanet) +
                                 row.keys + "}]");
    ASSERT_FALSE(read.report.Refused()) << read.report.Refusal();
    EXPECT_TRUE(read.set.empty());
    EXPECT_EQ(read.report.Records(), 2u);
    ASSERT_EQ(read.report.FirstProblems().size(), 2u);
    EXPECT_EQ(read.report.FirstProblems()[0].text, "Eintrag 1: ist kein Objekt");
    EXPECT_EQ(read.report.FirstProblems()[1].text, std::string("Eintrag 2: ") + row.reason);
  }
}

TEST(JsonElements, DocumentThatIsNotOneOfTheFormatsIsRefused) {
  struct Row {
    const char* name;
    std::string document;
    const char* refusal;
  };
  const Row rows[] = {
      {"empty", "", "Die Datei ist kein gültiges JSON (Byte 1)"},
      {"spaces", "  \n", "Die Datei ist kein gültiges JSON (Byte 4)"},
      {"cut short in a record", R"([{"e": 0.1, "i": )", "Die Datei ist kein gültiges JSON"},
      {"cut short in a string", R"([{"e": "0.1)", "Die Datei ist kein gültiges JSON (Byte 12)"},
      {"closed by the wrong bracket", R"([{"e": 1]])", "Die Datei ist kein gültiges JSON (Byte 9)"},
      {"text after the end", "[] x", "Die Datei ist kein gültiges JSON (Byte 4)"},
      {"no comma between records", "[{} {}]", "Die Datei ist kein gültiges JSON (Byte 5)"},
      {"no colon in a record", R"([{"e" 1}])", "Die Datei ist kein gültiges JSON (Byte"},
      {"not UTF-8", "[{\"Name\": \"\xC3\x28\"}]", "Die Datei ist kein gültiges JSON (Byte"},
      {"nested too deep", std::string(5000, '[') + std::string(5000, ']'),
       "Die Datei ist zu tief verschachtelt (Byte 1026)"},
      {"a number", "42", "Die Datei ist weder eine SBDB-Abfrage noch eine MPC-Liste"},
      {"an object of something else", R"({"code": "400", "message": "bad"})",
       "ihr fehlen die Felder („fields“)"},
      {"fields not a list", R"({"fields": "e", "data": []})", "sind keine Liste"},
      {"data not a list", R"({"fields": ["full_name","e","q","i","om","w","tp"], "data": 3})",
       "keine Liste „data“"},
      {"no name field", R"({"fields": ["e","q","i","om","w","tp"], "data": []})",
       "Feld „full_name“ fehlt im Kopf"},
      {"no e field", R"({"fields": ["full_name","q","i","om","w","tp"], "data": []})",
       "Feld „e“ fehlt im Kopf"},
      {"no w field", R"({"fields": ["full_name","e","q","i","om","tp"], "data": []})",
       "Feld „w“ fehlt im Kopf"},
      {"no distance", R"({"fields": ["full_name","e","i","om","w","tp"], "data": []})",
       "Feld „q“ oder „a“ fehlt im Kopf"},
      {"no time", R"({"fields": ["full_name","e","a","i","om","w"], "data": []})",
       "Feld „tp“ oder „ma“ fehlt im Kopf"},
      {"ma without epoch", R"({"fields": ["full_name","e","a","i","om","w","ma"], "data": []})",
       "Feld „epoch“ fehlt im Kopf"},
  };
  for (const Row& row : rows) {
    const Result read = ReadJson(row.document);
    ASSERT_TRUE(read.report.Refused()) << row.name;
    EXPECT_NE(read.report.Refusal().find(row.refusal), std::string::npos)
        << row.name << ": " << read.report.Refusal();
  }
}

TEST(JsonElements, TextWithoutPaddingIsReadFromACopy) {
  std::string text(R"([{"Principal_desig": "2019 AB", "Tp": 2460500.25, "Perihelion_dist": 1.9,
    "Peri": 1, "Node": 2, "i": 3, "e": 0.1}])");
  text.shrink_to_fit();
  ElementSet set;
  ReadReport report;
  ReadJsonElements(text, set, report);
  ASSERT_FALSE(report.Refused()) << report.Refusal();
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.Name(0), "2019 AB");
}

TEST(JsonElements, EmptyListsGiveNoRecords) {
  for (const char* document :
       {"[]", "\xEF\xBB\xBF []", R"({"fields": ["full_name","e","q","i","om","w","tp"], "data": []})",
        R"({"signature": {"version": "1.0"}, "fields": ["full_name","e","q","i","om","w","tp"], "count": "0"})"}) {
    const Result read = ReadJson(document);
    EXPECT_EQ(read.report.Records(), 0u) << document;
    EXPECT_TRUE(read.set.empty()) << document;
  }
}

}  // namespace
}  // namespace elements
