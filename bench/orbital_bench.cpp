// SPDX-License-Identifier: GPL-3.0-or-later
// The orbital routines on the hot path of the map: one picture every 10 ms
// calls RollDate up to 30 times and, per drawn body, JulianDay and
// HeliocentricLongitude. Each benchmark reports its allocations per
// iteration as "allocs", which must be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "alloc_counter.h"
#include "orbital/orbital.h"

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

}  // namespace
