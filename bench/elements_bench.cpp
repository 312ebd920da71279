// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole MPCORB.DAT of 1.5 million bodies, plain and gzipped, from memory, beside
// the floors no reader can beat: finding its line ends, and inflating it with zlib. And the
// floor of one pass over the bodies' elements, 32 bytes each, that later passes are held to.
// "bytes_per_second" counts the text's bytes (decoded ones for the gzip), so that plain and
// gzipped figures compare directly.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "elements/read_elements.h"
#include "mpcorb_generator.h"

namespace {

struct Mpcorb {
  std::string text;
  std::string gzip;
};

// Made once per size, outside every timed loop: generating 1.5 million lines takes seconds.
const Mpcorb& MadeUpMpcorb(std::size_t bodies) {
  static std::map<std::size_t, std::unique_ptr<Mpcorb>> made;
  std::unique_ptr<Mpcorb>& slot = made[bodies];
  if (!slot) {
    slot = std::make_unique<Mpcorb>();
    slot->text = velmoran::bench::GenerateMpcorb(bodies);
    slot->gzip = velmoran::bench::GzipOf(slot->text);
  }
  return *slot;
}

std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

void SetTextBytes(benchmark::State& state, const Mpcorb& file) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.text.size()));
}

void BM_LineEndsFloor(benchmark::State& state) {
  const Mpcorb& file = MadeUpMpcorb(std::size_t(state.range(0)));
  std::size_t lineEnds = 0;
  for (auto _ : state) {
    lineEnds = 0;
    const char* p = file.text.data();
    const char* const end = p + file.text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr) {
      ++lineEnds;
      ++p;
    }
    benchmark::DoNotOptimize(lineEnds);
  }
  SetTextBytes(state, file);
  state.counters["lines"] = double(lineEnds);
}

void ReadAll(benchmark::State& state, const Mpcorb& file, const std::string& bytes) {
  std::size_t bodies = 0, memoryBytes = 0;
  for (auto _ : state) {
    const elements::ReadResult result = elements::ReadElements(Bytes(bytes));
    bodies = result.set.size();
    memoryBytes = result.set.MemoryBytes();
    benchmark::DoNotOptimize(result.set.PerihelionDistances().data());
    if (result.report.Refused() || bodies != std::size_t(state.range(0))) {
      state.SkipWithError("the reader did not read every body of the made-up MPCORB.DAT");
      break;
    }
  }
  SetTextBytes(state, file);
  state.counters["bodies"] = double(bodies);
  state.counters["bytes_per_body"] = bodies == 0 ? 0.0 : double(memoryBytes) / double(bodies);
}

void BM_ReadMpcorb(benchmark::State& state) {
  const Mpcorb& file = MadeUpMpcorb(std::size_t(state.range(0)));
  ReadAll(state, file, file.text);
}

void BM_ReadMpcorbGz(benchmark::State& state) {
  const Mpcorb& file = MadeUpMpcorb(std::size_t(state.range(0)));
  ReadAll(state, file, file.gzip);
}

// zlib alone, into one reused piece of 1 MiB whose text is thrown away.
void BM_ZlibFloor(benchmark::State& state) {
  const Mpcorb& file = MadeUpMpcorb(std::size_t(state.range(0)));
  std::vector<unsigned char> piece(1 << 20);
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) {
    state.SkipWithError("inflateInit2 failed");
    return;
  }
  std::size_t decoded = 0;
  for (auto _ : state) {
    inflateReset(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.gzip.data()));
    stream.avail_in = uInt(file.gzip.size());  // the made-up file's gzip is far below 4 GiB
    int status = Z_OK;
    while (status == Z_OK) {
      stream.next_out = piece.data();
      stream.avail_out = uInt(piece.size());
      status = inflate(&stream, Z_NO_FLUSH);
      benchmark::DoNotOptimize(piece.data());
    }
    decoded = stream.total_out;
    if (status != Z_STREAM_END) {
      state.SkipWithError("zlib could not inflate the made-up MPCORB.DAT");
      break;
    }
  }
  inflateEnd(&stream);
  SetTextBytes(state, file);
  state.counters["decoded_bytes"] = double(decoded);
}

// 32 bytes per body, as many bodies as the file has: 48 MB, beyond a desktop's caches
// (a server's L3 of hundreds of MB may hold it, and then this is the L3's speed).
struct FourElements {
  double q, e, i, node;
};

void BM_ElementsFloor(benchmark::State& state) {
  static const std::vector<FourElements> elements = [] {
    std::vector<FourElements> made(velmoran::bench::kMpcorbBodies);
    for (std::size_t k = 0; k < made.size(); ++k) made[k] = {1.0 + double(k % 7), 0.1, 5.0, double(k % 360)};
    return made;
  }();
  const std::size_t bodies = std::min(elements.size(), std::size_t(state.range(0)));
  for (auto _ : state) {
    // Eight sums, so that the adds keep up with memory and memory is what is measured.
    double s[8] = {};
    std::size_t k = 0;
    for (; k + 1 < bodies; k += 2) {
      s[0] += elements[k].q, s[1] += elements[k].e, s[2] += elements[k].i, s[3] += elements[k].node;
      s[4] += elements[k + 1].q, s[5] += elements[k + 1].e, s[6] += elements[k + 1].i, s[7] += elements[k + 1].node;
    }
    if (k < bodies) s[0] += elements[k].q + elements[k].e + elements[k].i + elements[k].node;
    double sum = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bodies * sizeof(FourElements)));
  state.counters["bodies"] = double(bodies);
}

}  // namespace

// Goals (read from one run, never asserted):
//   BM_ReadMpcorb   <= 6 x BM_LineEndsFloor   (reading and keeping every body, on one core)
//   BM_ReadMpcorbGz <= 1.0 x BM_ZlibFloor     (ISA-L's inflate plus the reading within zlib's time)
//   bytes_per_body  <= 100                    (the set as held, capacity included)
// Each stands alone, so --benchmark_enable_random_interleaving=true can mix their repetitions.
constexpr std::int64_t kBodies = std::int64_t(velmoran::bench::kMpcorbBodies);
BENCHMARK(BM_LineEndsFloor)->Arg(kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMpcorb)->Arg(kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibFloor)->Arg(kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMpcorbGz)->Arg(kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementsFloor)->Arg(kBodies)->Unit(benchmark::kMillisecond);
