// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpcorb_generator.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace velmoran::bench {
namespace {

// The columns of the "Export Format for Minor-Planet Orbits", 1-based, first to last.
struct Columns {
  int first, last;
};
//                                       first last   what, unit, Fortran format
constexpr Columns kDesignationColumns   {  1,   7};  // packed number or provisional designation
constexpr Columns kMagnitudeColumns     {  9,  13};  // H, magnitudes, f5.2
constexpr Columns kSlopeColumns         { 15,  19};  // G, f5.2
constexpr Columns kEpochColumns         { 21,  25};  // epoch, packed date, 0h TT
constexpr Columns kMeanAnomalyColumns   { 27,  35};  // M, degrees, f9.5
constexpr Columns kPerihelionArgColumns { 38,  46};  // ω, degrees, J2000, f9.5
constexpr Columns kNodeColumns          { 49,  57};  // Ω, degrees, J2000, f9.5
constexpr Columns kInclinationColumns   { 60,  68};  // i, degrees, J2000, f9.5
constexpr Columns kEccentricityColumns  { 71,  79};  // e, f9.7
constexpr Columns kMeanMotionColumns    { 81,  91};  // n, degrees per day, f11.8
constexpr Columns kSemiMajorAxisColumns { 93, 103};  // a, AU, f11.7
constexpr Columns kUncertaintyColumns   {106, 106};  // U, 0..9
constexpr Columns kReferenceColumns     {108, 116};  // publication of the orbit
constexpr Columns kObservationsColumns  {118, 122};  // observations used, i5
constexpr Columns kOppositionsColumns   {124, 126};  // oppositions, i3
constexpr Columns kArcColumns           {128, 136};  // "1998-2025", or "  12 days" for one opposition
constexpr Columns kRmsColumns           {138, 141};  // residual, arc seconds, f4.2
constexpr Columns kCoarsePerturbers     {143, 145};  // coarse indicator of perturbers
constexpr Columns kPrecisePerturbers    {147, 149};  // precise indicator of perturbers
constexpr Columns kComputerColumns      {151, 160};  // who computed the orbit
constexpr Columns kFlagsColumns         {162, 165};  // 4 hex digits: orbit type and NEO/PHA bits
constexpr Columns kReadableColumns      {167, 194};  // "(433) Eros", "(123456)", "2022 GP4"
constexpr Columns kLastObservedColumns  {195, 202};  // date of the last observation, YYYYMMDD
constexpr int kNumberCloses = 174;  // column of the ")" of a readable number (up to 6 digits)

constexpr double kGaussianDegreesPerDay = 0.9856076686;  // k in degrees per day: n = k / a^1.5
constexpr std::string_view kEpoch = "K2555";              // 2025 May 5.0 TT, the file's epoch
constexpr double kEpochJd = 2460800.5;                    // the same, Julian Day (TT)
constexpr int kFileYear = 2025;                           // the year the file was prepared

// Jupiter's mean longitude at the epoch, degrees: 34.39644051° at J2000 and 3034.74612775°
// per Julian century (Standish's mean elements). Trojans and Hildas keep their place to it.
constexpr double kJupiterLongitudeDegrees = 34.39644051 + 3034.74612775 * (kEpochJd - 2451545.0) / 36525.0;

constexpr char kBase62[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char kPackedDay[] = "123456789ABCDEFGHIJKLMNOPQRSTUV";   // 1..31 in one character
constexpr char kHalfMonths[] = "ABCDEFGHJKLMNOPQRSTUVWXY";         // 24 half-months, no I
constexpr char kOrderLetters[] = "ABCDEFGHJKLMNOPQRSTUVWXYZ";      // 25 in a half-month, no I

// splitmix64 (Steele, Lea and Flood): one 64-bit state, the same numbers on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double Between(double low, double high) { return low + (high - low) * Uniform(); }
  int IntBetween(int low, int high) { return low + int(Next() % std::uint64_t(high - low + 1)); }
  bool Chance(double p) { return Uniform() < p; }
  // Near enough to normal (mean 0, deviation 1): four uniforms summed, no libm involved.
  double Normal() {
    double sum = Uniform();
    sum += Uniform();
    sum += Uniform();
    sum += Uniform();
    return (sum - 2.0) * 1.7320508075688772;
  }
  double Rayleigh(double sigma) {
    const double x = Normal();
    const double y = Normal();
    return sigma * std::sqrt(x * x + y * y);
  }

 private:
  std::uint64_t state_;
};

enum class Population { MainBelt, Hungaria, MarsCrosser, NearEarth, Hilda, Trojan, Centaur, TransNeptunian };

// The populations' shares and absolute magnitudes, near those of the real file in 2025.
struct PopulationRow {
  Population population;
  int per100000;            // bodies of every 100 000
  double brightestH;        // magnitudes
  double faintestH;         // magnitudes; H is drawn denser toward the faint end
};
constexpr PopulationRow kPopulations[] = {
    //  population                  per100000  brightestH  faintestH
    {Population::MainBelt,            91500,      9.0,       19.5},
    {Population::Hungaria,             1900,     13.0,       19.0},
    {Population::MarsCrosser,          1800,     13.0,       19.5},
    {Population::NearEarth,            2600,     14.0,       27.0},
    {Population::Hilda,                 500,     10.0,       17.0},
    {Population::Trojan,               1100,      8.0,       16.0},
    {Population::Centaur,               100,      6.0,       14.0},
    {Population::TransNeptunian,        500,      3.0,       10.0},
};

const PopulationRow& DrawPopulation(Random& random) {
  int pick = random.IntBetween(0, 99999);
  for (const PopulationRow& row : kPopulations) {
    if (pick < row.per100000) return row;
    pick -= row.per100000;
  }
  return kPopulations[0];
}

struct Orbit {
  double a = 0;           // semi-major axis, AU
  double e = 0;           // eccentricity, < 1
  double i = 0;           // inclination, degrees
  double node = 0;        // Ω, degrees
  double perihelion = 0;  // ω, degrees
  double mean = 0;        // M at the epoch, degrees
};

double Clamped(double x, double low, double high) { return std::min(std::max(x, low), high); }

// The main belt between 2.1 and 3.3 AU in three zones, with the Kirkwood gaps left empty.
double MainBeltAxis(Random& random) {
  constexpr double kGaps[] = {2.502, 2.825, 2.958, 3.279};  // AU: 3:1, 5:2, 7:3, 2:1
  for (;;) {
    const double zone = random.Uniform();
    const double a = zone < 0.35 ? random.Between(2.1, 2.5) : zone < 0.77 ? random.Between(2.5, 2.82) : random.Between(2.82, 3.3);
    if (std::none_of(std::begin(kGaps), std::end(kGaps), [a](double gap) { return std::abs(a - gap) < 0.012; })) return a;
  }
}

// The shape and tilt of an orbit of the population; Ω, ω and M are drawn after.
Orbit DrawShape(Population population, Random& random) {
  Orbit o;
  switch (population) {
    case Population::MainBelt:
      o.a = MainBeltAxis(random);
      do o.e = std::abs(0.14 + 0.07 * random.Normal());
      while (o.e > 0.45 || o.a * (1 - o.e) <= 1.666);
      do o.i = random.Rayleigh(7.0); while (o.i > 40);
      break;
    case Population::Hungaria:
      o.a = random.Between(1.78, 2.0);
      o.e = random.Between(0.02, 0.18);
      o.i = random.Between(16, 34);
      break;
    case Population::MarsCrosser: {
      const double q = random.Between(1.3, 1.666);
      o.a = random.Between(std::max(q + 0.05, 1.7), 3.5);
      o.e = 1 - q / o.a;
      do o.i = random.Rayleigh(10.0); while (o.i > 50);
      break;
    }
    case Population::NearEarth: {
      const double zone = random.Uniform();
      o.a = zone < 0.08 ? random.Between(0.65, 1.0) : zone < 0.58 ? random.Between(1.0, 2.0)
          : zone < 0.92 ? random.Between(2.0, 3.2) : random.Between(3.2, 4.5);
      const double q = random.Between(0.05, std::min(1.299, 0.98 * o.a));
      o.e = 1 - q / o.a;
      do o.i = random.Rayleigh(9.0); while (o.i > 70);
      break;
    }
    case Population::Hilda:
      o.a = Clamped(3.96 + 0.05 * random.Normal(), 3.7, 4.2);
      o.e = random.Between(0.03, 0.3);
      do o.i = random.Rayleigh(6.0); while (o.i > 20);
      break;
    case Population::Trojan:
      o.a = Clamped(5.20 + 0.04 * random.Normal(), 5.05, 5.35);
      do o.e = random.Rayleigh(0.06); while (o.e > 0.2);
      do o.i = random.Rayleigh(12.0); while (o.i > 45);
      break;
    case Population::Centaur:
      o.a = random.Between(6.0, 30.0);
      o.e = random.Between(0.02, std::min(0.75, 1 - 5.3 / o.a));  // q beyond Jupiter's orbit
      do o.i = random.Rayleigh(14.0); while (o.i > 60);
      break;
    case Population::TransNeptunian: {
      const double kind = random.Uniform();
      if (kind < 0.3) {  // plutinos, in 3:2 with Neptune
        o.a = 39.45 + 0.1 * random.Normal();
        o.e = random.Between(0.05, 0.3);
        do o.i = random.Rayleigh(10.0); while (o.i > 40);
      } else if (kind < 0.8) {  // the classical belt
        o.a = random.Between(42.0, 47.5);
        do o.e = random.Rayleigh(0.04); while (o.e > 0.2);
        do o.i = random.Rayleigh(4.0); while (o.i > 30);
      } else {  // the scattered disc, q between 30 and 40 AU, a up to 500 AU
        o.a = 50 / (1 - 0.9 * random.Uniform());
        o.e = 1 - random.Between(30.0, 40.0) / o.a;
        do o.i = random.Rayleigh(15.0); while (o.i > 60);
      }
      break;
    }
  }
  return o;
}

Orbit DrawOrbit(Population population, Random& random) {
  Orbit o = DrawShape(population, random);
  o.node = random.Between(0, 360);
  const double perihelionLongitude = random.Between(0, 360);  // ϖ = Ω + ω, degrees
  o.perihelion = perihelionLongitude - o.node;
  double meanLongitude = random.Between(0, 360);                // λ = ϖ + M, degrees
  if (population == Population::Trojan) {
    // Around L4 (60° ahead of Jupiter) and L5 (60° behind), L4 the fuller.
    meanLongitude = kJupiterLongitudeDegrees + (random.Chance(0.6) ? 60.0 : -60.0) + 10.0 * random.Normal();
  } else if (population == Population::Hilda) {
    // 3:2 with Jupiter, σ = 3λJ − 2λ − ϖ librating about 0: aphelia toward L4, L5 and L3.
    const double sigma = 15.0 * random.Normal();
    meanLongitude = (3 * kJupiterLongitudeDegrees - perihelionLongitude - sigma) / 2 + (random.Chance(0.5) ? 180.0 : 0.0);
  }
  o.mean = meanLongitude - perihelionLongitude;
  return o;
}

// Fixed-point values as integers of their last decimal, rounded half to even.
std::int64_t Scaled(double value, double perUnit) { return std::int64_t(std::nearbyint(value * perUnit)); }
std::int64_t AngleScaled(double degrees) {  // in 1e-5 degrees, 0 <= result < 360°
  constexpr std::int64_t kTurn = 36'000'000;
  return ((Scaled(degrees, 1e5) % kTurn) + kTurn) % kTurn;
}

char* At(std::string& line, int column) { return line.data() + (column - 1); }

void PutText(std::string& line, Columns c, std::string_view text) {  // left-aligned
  std::copy_n(text.data(), std::min<std::size_t>(text.size(), std::size_t(c.last - c.first + 1)), At(line, c.first));
}
void PutTextRight(std::string& line, Columns c, std::string_view text) {
  const std::size_t width = std::min<std::size_t>(text.size(), std::size_t(c.last - c.first + 1));
  std::copy_n(text.data() + text.size() - width, width, At(line, c.last) + 1 - width);
}

// value / 10^decimals, right-aligned with all its decimals, as Fortran's f format writes it.
void PutFixed(std::string& line, Columns c, std::int64_t scaled, int decimals) {
  char* end = At(line, c.last) + 1;
  std::uint64_t v = std::uint64_t(scaled);
  for (int d = 0; d < decimals; ++d, v /= 10) *--end = char('0' + v % 10);
  if (decimals > 0) *--end = '.';
  do *--end = char('0' + v % 10); while ((v /= 10) != 0);
}
void PutInteger(std::string& line, Columns c, std::int64_t value) { PutFixed(line, c, value, 0); }

std::string PackedDate(int year, int month, int day) {  // "K2555" for 2025 May 5
  const char yy[3] = {char('0' + year / 10 % 10), char('0' + year % 10), 0};
  return std::string(1, char('A' + year / 100 - 10)) + yy + kPackedDay[month - 1] + kPackedDay[day - 1];
}

struct Designation {
  std::string packed;    // columns 1-7
  std::string readable;  // columns 167-194
};

// The j-th unnumbered body (j from 0): provisional designations of 1995 to 2024, a few from
// the Palomar-Leiden and Trojan surveys.
Designation Provisional(std::uint64_t j, Random& random) {
  if (random.Chance(0.002)) {
    constexpr std::string_view kSurveys[][2] = {{"PL", "P-L"}, {"T1", "T-1"}, {"T2", "T-2"}, {"T3", "T-3"}};
    const std::string_view* survey = kSurveys[j % 4];
    const std::string number = std::to_string(1000 + (j / 4) % 9000);
    return {std::string(survey[0]) + "S" + number, number + " " + std::string(survey[1])};
  }
  const int year = 1995 + int(j / 600 % 30);
  const char halfMonth = kHalfMonths[j / 25 % 24];
  const char order = kOrderLetters[j % 25];
  const std::uint64_t cycle = j / 18000 % 620;  // 18 000 per cycle of every half-month of 30 years
  const char cycleText[3] = {kBase62[cycle / 10], char('0' + cycle % 10), 0};
  std::string packed = PackedDate(year, 1, 1).substr(0, 3) + halfMonth + cycleText + order;
  std::string readable = std::to_string(year) + " " + halfMonth + order + (cycle > 0 ? std::to_string(cycle) : "");
  return {std::move(packed), std::move(readable)};
}

// A pronounceable name of two or three syllables.
std::string MadeUpName(Random& random) {
  constexpr std::string_view kSyllables[] = {"ka", "lo", "mir", "ven", "ta", "ris", "no", "bel", "san", "de",
                                             "ul", "tor", "ma", "vi", "quen", "ha", "ar", "ise", "po", "len"};
  std::string name;
  const int syllables = random.IntBetween(2, 3);
  for (int k = 0; k < syllables; ++k) name += kSyllables[random.Next() % std::size(kSyllables)];
  name[0] = char(name[0] - 'a' + 'A');
  return name;
}

// The MPC's orbit type (the low 6 bits of the flags) and its NEO, 1-km NEO and PHA bits.
unsigned Flags(Population population, const Orbit& o, double h, Random& random) {
  const double q = o.a * (1 - o.e);
  switch (population) {
    case Population::NearEarth: {
      const unsigned type = o.a * (1 + o.e) < 0.983 ? 1 : o.a < 1 ? 2 : q < 1.0167 ? 3 : 4;  // Atira, Aten, Apollo, Amor
      unsigned flags = type | 0x0800;
      if (h < 17.75) flags |= 0x1000;
      if (h <= 22 && random.Chance(0.2)) flags |= 0x8000;
      return flags;
    }
    case Population::MarsCrosser: return 5;
    case Population::Hungaria: return 6;
    case Population::Hilda: return 8;
    case Population::Trojan: return 9;
    case Population::Centaur:
    case Population::TransNeptunian: return 10;
    case Population::MainBelt: return 0;
  }
  return 0;
}

enum class Section { Numbered, SeveralOppositions, OneOpposition };

std::string BodyLine(Section section, const Designation& designation, Random& random) {
  const PopulationRow& row = DrawPopulation(random);
  const Orbit o = DrawOrbit(row.population, random);
  const double h = row.brightestH + (row.faintestH - row.brightestH) * std::sqrt(random.Uniform());

  std::string line(kMpcorbLineLength, ' ');
  PutText(line, kDesignationColumns, designation.packed);
  PutFixed(line, kMagnitudeColumns, Scaled(h, 100), 2);
  PutFixed(line, kSlopeColumns, random.Chance(0.95) ? 15 : random.IntBetween(0, 60), 2);
  const bool one = section == Section::OneOpposition;
  const int oppositions = section == Section::Numbered ? random.IntBetween(2, 60) : one ? 1 : random.IntBetween(2, 18);
  const int lastYear = one ? random.IntBetween(2015, 2025) : random.IntBetween(2018, 2025);
  // Half the one-opposition orbits keep an epoch of their own, near their observations.
  if (one && lastYear < kFileYear && random.Chance(0.5)) {
    PutText(line, kEpochColumns, PackedDate(lastYear, random.IntBetween(1, 12), random.IntBetween(1, 28)));
  } else {
    PutText(line, kEpochColumns, kEpoch);
  }
  PutFixed(line, kMeanAnomalyColumns, AngleScaled(o.mean), 5);
  PutFixed(line, kPerihelionArgColumns, AngleScaled(o.perihelion), 5);
  PutFixed(line, kNodeColumns, AngleScaled(o.node), 5);
  PutFixed(line, kInclinationColumns, Scaled(o.i, 1e5), 5);
  PutFixed(line, kEccentricityColumns, std::min<std::int64_t>(Scaled(o.e, 1e7), 9'999'999), 7);
  const std::int64_t aScaled = Scaled(o.a, 1e7);
  const double a = double(aScaled) / 1e7;  // n from a as written, so the two columns agree
  PutFixed(line, kMeanMotionColumns, Scaled(kGaussianDegreesPerDay / (a * std::sqrt(a)), 1e8), 8);
  PutFixed(line, kSemiMajorAxisColumns, aScaled, 7);

  PutText(line, kUncertaintyColumns, std::string(1, char('0' + (one ? random.IntBetween(3, 9) : random.IntBetween(0, oppositions > 4 ? 2 : 6)))));
  if (random.Chance(0.5)) {
    PutText(line, kReferenceColumns, "MPO" + std::to_string(random.IntBetween(100000, 999999)));
  } else {
    const char issue[4] = {kHalfMonths[random.IntBetween(0, 23)], kBase62[random.IntBetween(0, 35)], kBase62[random.IntBetween(1, 35)], 0};
    std::string reference = "E";
    reference += std::to_string(lastYear);
    reference += '-';
    reference += issue;
    PutText(line, kReferenceColumns, reference);
  }
  PutInteger(line, kObservationsColumns, one ? random.IntBetween(3, 80) : oppositions * random.IntBetween(5, 60));
  PutInteger(line, kOppositionsColumns, oppositions);
  if (one) {
    PutTextRight(line, {kArcColumns.first, kArcColumns.first + 3}, std::to_string(random.IntBetween(1, 120)));
    PutText(line, {kArcColumns.last - 3, kArcColumns.last}, "days");
  } else {
    const int firstYear = std::max(1801, lastYear - oppositions - random.IntBetween(0, 20));
    PutText(line, kArcColumns, std::to_string(firstYear) + "-" + std::to_string(lastYear));
  }
  PutFixed(line, kRmsColumns, random.IntBetween(20, 110), 2);
  constexpr std::string_view kCoarse[] = {"M-v", "M-p", "M-c", "M-h"};
  constexpr std::string_view kPrecise[] = {"30k", "3Ek", "38h", "30h", "3Eh", "18k", "28k"};
  PutText(line, kCoarsePerturbers, kCoarse[random.Next() % std::size(kCoarse)]);
  PutText(line, kPrecisePerturbers, kPrecise[random.Next() % std::size(kPrecise)]);
  PutText(line, kComputerColumns, "MPCLINUX");
  unsigned flags = Flags(row.population, o, h, random);
  if (one && random.Chance(0.1)) flags |= 0x2000;  // seen at an earlier opposition too
  constexpr char kHex[] = "0123456789ABCDEF";
  const char flagText[5] = {kHex[flags >> 12 & 15], kHex[flags >> 8 & 15], kHex[flags >> 4 & 15], kHex[flags & 15], 0};
  PutText(line, kFlagsColumns, flagText);

  // A readable number ends at column 174, a name or provisional designation begins at 176.
  if (designation.readable.starts_with('(')) {
    const int numberLength = int(designation.readable.find(')')) + 1;
    const int first = std::max(kReadableColumns.first, kNumberCloses + 1 - numberLength);
    PutText(line, {first, kReadableColumns.last}, designation.readable);
  } else {
    PutText(line, {kNumberCloses + 2, kReadableColumns.last}, designation.readable);
  }
  // Observed last before the file was prepared, on 2025 May 20.
  const int month = random.IntBetween(1, lastYear == kFileYear ? 5 : 12), day = random.IntBetween(1, lastYear == kFileYear ? 19 : 28);
  PutInteger(line, kLastObservedColumns, std::int64_t(lastYear) * 10000 + month * 100 + day);
  return line;
}

constexpr std::string_view kHeader =
    "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)                    File prepared 2025 May 20\n"
    "\n"
    "This file holds the published orbital elements of all numbered and unnumbered\n"
    "multi-opposition minor planets for which reasonable predictions can be made,\n"
    "and of recent one-opposition minor planets. It follows the last Daily Orbit\n"
    "Update MPEC and is meant above all for those who observe minor planets.\n"
    "\n"
    "The orbits of this copy are made up, for measuring programs that read the\n"
    "format; they are the shape of the real file, not its content.\n"
    "\n"
    "   Programs may carry this file among their data as long as this header goes\n"
    "   with it (it may be kept apart from the data) and the Minor Planet Center\n"
    "   is named as its source.\n"
    "\n"
    "The format of the lines is described at\n"
    "\n"
    "   the Minor Planet Center's page \"Export Format for Minor-Planet Orbits\".\n"
    "\n"
    "Numbered minor planets come first, in order of number, then a blank line, the\n"
    "unnumbered multi-opposition ones, a blank line, and the one-opposition ones.\n"
    "All elements are for the epoch 2025 May 5.0 TT unless the line says otherwise,\n"
    "referred to the ecliptic and equinox J2000.0.\n"
    "\n"
    "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a        Reference #Obs #Opp    Arc    rms  Perts   Computer\n"
    "\n"
    "----------------------------------------------------------------------------------------------------------------------------------------------------------------\n";

}  // namespace

std::string PackedMinorPlanetNumber(std::uint64_t number) {
  if (number < 100000) {
    std::string text(5, '0');
    for (int k = 4; k >= 0; --k, number /= 10) text[std::size_t(k)] = char('0' + number % 10);
    return text;
  }
  if (number < 620000) {
    std::string text = PackedMinorPlanetNumber(number % 10000);
    text[0] = kBase62[number / 10000];
    return text;
  }
  std::string text = "~0000";
  std::uint64_t rest = number - 620000;
  for (int k = 4; k >= 1; --k, rest /= 62) text[std::size_t(k)] = kBase62[rest % 62];
  return text;
}

std::string GenerateMpcorb(std::size_t bodies) {
  Random random(0x5EED'0F'5EC7'10A5ull);
  const std::size_t numbered = bodies * 55 / 100;
  const std::size_t oneOpposition = bodies / 10;
  const std::size_t several = bodies - numbered - oneOpposition;
  std::string text;
  text.reserve(kHeader.size() + 2 + bodies * (kMpcorbLineLength + 1));
  text += kHeader;
  for (std::size_t k = 0; k < numbered; ++k) {
    const std::uint64_t number = k + 1;
    Designation d{PackedMinorPlanetNumber(number), std::string(1, '(')};
    d.readable += std::to_string(number);
    d.readable += ')';
    if (random.Chance(number <= 25000 ? 0.9 : 0.01)) {
      d.readable += ' ';
      d.readable += MadeUpName(random);
    }
    text += BodyLine(Section::Numbered, d, random);
    text += '\n';
  }
  for (std::size_t j = 0; j < several + oneOpposition; ++j) {
    if (j == 0 || j == several) text += '\n';
    text += BodyLine(j < several ? Section::SeveralOppositions : Section::OneOpposition, Provisional(j, random), random);
    text += '\n';
  }
  return text;
}

std::string GzipOf(std::string_view text, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, uLong(text.size())), '\0');
  // zlib counts in 32 bits: the input goes in slices.
  const Bytef* inNext = reinterpret_cast<const Bytef*>(text.data());
  std::size_t inLeft = text.size();
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0 && inLeft > 0) {
      const std::size_t slice = std::min<std::size_t>(inLeft, 1u << 30);
      stream.next_in = const_cast<Bytef*>(inNext);
      stream.avail_in = uInt(slice);
      inNext += slice;
      inLeft -= slice;
    }
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
    stream.avail_out = uInt(std::min<std::size_t>(out.size() - stream.total_out, 1u << 30));
    status = deflate(&stream, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&stream);
      throw std::runtime_error("deflate failed");
    }
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace velmoran::bench
