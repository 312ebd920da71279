// SPDX-License-Identifier: GPL-3.0-or-later
// The orbital routines on the hot path of the map: one picture every 10 ms
// calls RollDate up to 30 times and, per drawn body, JulianDay and
// HeliocentricLongitude; a picture with points places the exact list of its
// point batch in double. Each benchmark reports its allocations per
// iteration as "allocs", which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "elements/read_elements.h"
#include "mpcorb_generator.h"
#include "orbital/orbital.h"
#include "orbital/point_batch.h"

namespace {

using velmoran::bench::AllocationCount;
using velmoran::bench::ReportAllocationsPerIteration;

constexpr std::string_view kPlanets[] = {"Merkur",  "Venus",  "Erde",   "Mars",
                                         "Jupiter", "Saturn", "Uranus", "Neptun"};

// Dates as the window's fields give them, a few per calendar and branch.
struct Date {
  int year, month, day;
};
constexpr Date kDates[] = {{2024, 3, 1},  {2023, 12, 31}, {1582, 10, 4},  {1900, 2, 28},
                           {2100, 1, 15}, {-500, 7, 4},   {1066, 10, 14}, {2000, 1, 1}};

void BM_JulianDay(benchmark::State& state) {
  const std::int64_t allocationsBefore = AllocationCount();
  std::size_t next = 0;
  for (auto _ : state) {
    const Date& d = kDates[next];
    next = (next + 1) % std::size(kDates);
    benchmark::DoNotOptimize(orbital::JulianDay(d.year, d.month, d.day));
  }
  ReportAllocationsPerIteration(state, allocationsBefore);
}
BENCHMARK(BM_JulianDay);

// One simulation step: the day moves by one and RollDate carries it over.
void BM_RollDate(benchmark::State& state) {
  const std::int64_t allocationsBefore = AllocationCount();
  int day = 1, month = 1, year = 2000;
  for (auto _ : state) {
    day += 1;
    orbital::RollDate(day, month, year);
    benchmark::DoNotOptimize(day);
    if (year > 2400) year = 2000;  // stay in the simulation's range
  }
  ReportAllocationsPerIteration(state, allocationsBefore);
}
BENCHMARK(BM_RollDate);

// The eight planets' mean anomalies and eccentricities at J2000.0, radians.
struct Orbit {
  double M, e;
};
constexpr Orbit kOrbits[] = {{3.0507, 0.205632},   {0.8799, 0.00677188}, {6.2401, 0.01670862},
                             {0.3381, 0.09340062}, {0.3494, 0.048495},   {5.5331, 0.055509},
                             {2.4618, 0.046296},   {4.4719, 0.008988}};

void BM_SolveKepler(benchmark::State& state) {
  const std::int64_t allocationsBefore = AllocationCount();
  std::size_t next = 0;
  for (auto _ : state) {
    const Orbit& o = kOrbits[next];
    next = (next + 1) % std::size(kOrbits);
    benchmark::DoNotOptimize(orbital::SolveKepler(o.M, o.e));
  }
  ReportAllocationsPerIteration(state, allocationsBefore);
}
BENCHMARK(BM_SolveKepler);

// One planet, one day further on each iteration, as the simulation runs.
void BM_HeliocentricLongitude(benchmark::State& state, std::string_view planet) {
  const std::int64_t allocationsBefore = AllocationCount();
  double jd = 2451545.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orbital::HeliocentricLongitude(planet, jd));
    jd += 1.0;
  }
  ReportAllocationsPerIteration(state, allocationsBefore);
}

const bool kLongitudesRegistered = [] {
  for (std::string_view planet : kPlanets) {
    benchmark::RegisterBenchmark(
        ("BM_HeliocentricLongitude/" + std::string(planet)).c_str(),
        [planet](benchmark::State& state) { BM_HeliocentricLongitude(state, planet); });
  }
  return true;
}();

// The exact list of the made-up MPCORB.DAT's point batch: ellipses only, most of e from
// 0.92 to 0.99, some wide or fast. Made once, outside every timed loop.
const std::vector<orbital::ExactConic>& MadeUpExactList() {
  static const std::vector<orbital::ExactConic> list = [] {
    const std::string text = velmoran::bench::GenerateMpcorb();
    const elements::ReadResult read = elements::ReadElements(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    std::vector<orbital::ConicElements> conics;
    conics.reserve(read.set.size());
    for (std::size_t i = 0; i < read.set.size(); ++i) conics.push_back(read.set.Conic(i));
    return orbital::PreparePointBatch(conics, orbital::JulianDay(2025, 1, 1)).exactConics;
  }();
  return list;
}

// Comets' conics as a comet file brings them: a third each near-parabolic ellipses
// (e from 0.999 to 1), parabolae and hyperbolae (e from 1 to 3); q from 0.1 to 10 AU,
// perihelion within 40 years of 2025. The same draw on every run.
const std::vector<orbital::ExactConic>& DrawnComets() {
  static const std::vector<orbital::ExactConic> list = [] {
    std::mt19937_64 draw(2025);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(draw); };
    const double middle = orbital::JulianDay(2025, 1, 1);
    std::vector<orbital::ExactConic> comets;
    for (int k = 0; k < 4000; ++k) {
      const double e = k % 3 == 0 ? uniform(0.999, 1) : k % 3 == 1 ? 1.0 : uniform(1, 3);
      const orbital::ConicElements el{std::exp(uniform(std::log(0.1), std::log(10.0))), e, uniform(0, 180),
                                      uniform(0, 360), uniform(0, 360), middle + uniform(-14610, 14610)};
      comets.push_back(orbital::PrepareExactConic(el));
    }
    return comets;
  }();
  return list;
}

// One picture's worth of an exact list: every body placed in double at one date, a day on
// each iteration over ten years from 1 January 2025, as BM_MapPoints moves.
void BM_ExactConicXY(benchmark::State& state, const std::vector<orbital::ExactConic>& (*list)()) {
  const std::vector<orbital::ExactConic>& conics = list();
  const double start = orbital::JulianDay(2025, 1, 1);
  const std::int64_t allocationsBefore = AllocationCount();
  int day = 0;
  for (auto _ : state) {
    const double jd = start + day++ % 3650;
    for (const orbital::ExactConic& conic : conics) benchmark::DoNotOptimize(orbital::ExactConicXY(conic, jd));
  }
  ReportAllocationsPerIteration(state, allocationsBefore);
  state.counters["bodies"] = double(conics.size());
  state.counters["seconds_per_body"] = benchmark::Counter(
      double(conics.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ExactConicXY, mpcorb, MadeUpExactList);
BENCHMARK_CAPTURE(BM_ExactConicXY, comets, DrawnComets);

}  // namespace
