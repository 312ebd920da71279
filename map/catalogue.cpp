// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue.h"

#include <array>

#include "canvas/conversions.h"

namespace velmoran {

namespace {

// One body as its six stored lines, trailing zeros kept as written.
struct CatalogueRow {
  const char* name;
  const char* perihelionLongitude;  // degrees
  const char* semiMajorAxis;        // astronomical units
  const char* eccentricity;         // none
  const char* perihelionYear;       // decimal year of the perihelion passage; 0 for planets
  const char* period;               // years; 0 for planets
};

// Planets first; their passage and period lines are unused (their theory places them).
constexpr std::array<CatalogueRow, 32> kCatalogue{{
    // name                          ϖ (°)        a (AU)      e             T (year)       P (years)
    {"Merkur",                       "77",        "0.387",    "0.2056",     "0",           "0"},
    {"Venus",                        "131",       "0.7233",   "0.0068",     "0",           "0"},
    {"Erde",                         "103",       "1",        "0.016719",   "0",           "0"},
    {"Mars",                         "336",       "1.52369",  "0.0934",     "0",           "0"},
    {"Jupiter",                      "14",        "5.2032",   "0.0482",     "0",           "0"},
    {"Saturn",                       "93",        "9.5210",   "0.0550",     "0",           "0"},
    {"Uranus",                       "170",       "19.162",   "0.0472",     "0",           "0"},
    {"Neptun",                       "44",        "30.029",   "0.010",      "0",           "0"},
    {"Kleinplanet Ceres",            "72.416",    "2.76996",  "0.07608",    "1999.9954",   "5.0856"},
    {"Kleinplanet Eris",             "150.97661", "67.7808",  "0.44068",    "1698.5",      "558.04"},
    {"Kleinplanet Pluto",            "223",       "39.354",   "0.246",      "1981.4125",   "251.370"},
    {"Kleinplanet Sedna",            "311.28785", "524.3892", "0.85489",    "-9932",       "12008.5"},
    {"Komet Biela",                  "110.8",     "3.529",    "0.756",      "1852.73",     "6.62"},
    {"Komet Brorsen-Metcalf",        "80.8",      "17.286",   "0.972",      "1919.79",     "72.0"},
    {"Komet Brorsen2",               "117.2",     "3.105",    "0.810",      "1879.24",     "5.46"},
    {"Komet Encke",                  "160.2",     "2.222",    "0.847",      "1980.93",     "3.30"},
    {"Komet Giacobini-Zinner",       "7.1",       "3.495",    "0.715",      "1979.12",     "6.52"},
    {"Komet Halley",                 "169.9",     "17.788",   "0.967",      "1986.11",     "76.0"},
    {"Komet Herschel-Rigollet",      "24.6",      "28.769",   "0.974",      "1939.60",     "155"},
    {"Komet Kohoutek",               "83.0",      "3.393",    "0.537",      "1981.29",     "6.24"},
    {"Komet Schwassmann-Wachmann",   "334.1",     "6.087",    "0.105",      "1974.13",     "15.0"},
    {"Komet Tempel 2",               "310.1",     "3.035",    "0.545",      "1983.42",     "5.29"},
    {"Komet Tschurjumow",            "12.78561",  "3.4628",   "0.640974",   "2002.630137", "6.44"},
    {"Planetoid Apollo",             "285.7",     "1.471",    "0.3807",     "2002.345205", "1.7841"},
    {"Planetoid Aten",               "147.9",     "0.967",    "0.1892",     "2002.345205", "0.9509"},
    {"Planetoid Eros",               "178.581472", "1.4584",  "0.22292239", "1997.9614",   "1.76123"},
    {"Planetoid Davida",             "339.207",   "3.1728",   "0.1783",     "1990.3589",   "5.689"},
    {"Planetoid Hathor",             "356.0",     "0.832",    "0.5252",     "2002.345205", "0.7589"},
    {"Planetoid Icarus",             "31.3",      "1.078",    "0.7672",     "2002.345205", "1.1193"},
    {"Planetoid Pallas",             "309.724",   "2.77111",  "0.23359",    "2000.1656",   "4.613"},
    {"Planetoid Vesta",              "149.986",   "2.3607",   "0.0906",     "1990.3589",   "3.63"},
    {"Planetoid 2001 FR85",          "232.5",     "0.984",    "0.0285",     "2002.345205", "0.9761"},
}};

QStringList BuildCatalogue() {
  QStringList lines;
  lines.reserve(qsizetype(kCatalogue.size()) * kLinesPerBody);
  for (const CatalogueRow& row : kCatalogue) {
    for (const char* text : {row.name, row.perihelionLongitude, row.semiMajorAxis, row.eccentricity,
                             row.perihelionYear, row.period})
      lines.push_back(QString::fromLatin1(text));
  }
  return lines;
}

}  // namespace

const QStringList& BodyCatalogue() {
  static const QStringList lines = BuildCatalogue();  // built once, never changed
  return lines;
}

QStringList CatalogueWalk(const QStringList& lines) {
  QStringList names;
  const qsizetype lastLine = lines.size() - 1;
  if (lastLine < 0) return names;  // nothing to read, not even the first line
  qsizetype p = 0;
  while (true) {
    const QString& line = lines[p];
    ++p;
    const bool ends = line.startsWith(QLatin1Char('['));
    if (!ends) {
      names.push_back(line);
      p += kLinesPerBody - 1;  // the five value lines
    }
    if (ends || p > lastLine) break;
  }
  return names;
}

qsizetype IndexOf(const QStringList& lines, QStringView name) {
  // Qt folds case one code unit for one, so only lines of the name's length can match.
  for (qsizetype k = 0; k < lines.size(); ++k)
    if (lines[k].size() == name.size() && QStringView(lines[k]).compare(name, Qt::CaseInsensitive) == 0) return k;
  return -1;
}

std::optional<BodyOrbit> ReadBodyOrbit(const QStringList& catalogue, qsizetype nameLine) {
  if (nameLine < 0 || nameLine >= catalogue.size() - (kLinesPerBody - 1)) return std::nullopt;
  BodyOrbit orbit;
  orbit.perihelionLongitude = Val(catalogue[nameLine + 1]);
  orbit.semiMajorAxis = Val(catalogue[nameLine + 2]);
  orbit.eccentricity = Val(catalogue[nameLine + 3]);
  orbit.perihelionYear = Val(catalogue[nameLine + 4]);
  orbit.periodYears = Val(catalogue[nameLine + 5]);
  orbit.semiLatusRectum = SemiLatusRectum(orbit.semiMajorAxis, orbit.eccentricity);
  return orbit;
}

}  // namespace velmoran
