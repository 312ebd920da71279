// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the calls of the global operator new in the benchmark program, so
// that each benchmark can show how many allocations one iteration makes.
// The replacement operators live in alloc_counter.cpp, the one translation
// unit that defines them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace velmoran::bench {

// Allocations through any form of the global operator new since start-up.
std::int64_t AllocationCount();

// Sets the counter "allocs" of the state to the allocations made since
// `countBefore` (a value of AllocationCount() taken before the timed loop),
// averaged over the iterations. Call it after the loop.
void ReportAllocationsPerIteration(benchmark::State& state, std::int64_t countBefore);

}  // namespace velmoran::bench
