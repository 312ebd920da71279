#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: once plainly, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, each in its own build folder; the Qt-free core once
# more for arm64 under qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== plain build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== sanitizer build (address, undefined)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMORAN_SANITIZE=ON -DVELMORAN_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== arm64: the orbital core cross-built for aarch64 (long double = binary128), tests under qemu"
cmake -S . -B build/arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=scripts/aarch64-toolchain.cmake \
      -DVELMORAN_GTEST_SOURCE_DIR=/usr/src/googletest -DVELMORAN_UI=OFF -DVELMORAN_BENCH=OFF >/dev/null
cmake --build build/arm64 -j "$jobs" --target orbital_tests
ctest --test-dir build/arm64 --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzzing the map picture (libFuzzer, address + undefined, 70 s)"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELMORAN_FUZZ=ON -DVELMORAN_SANITIZE=ON -DVELMORAN_TESTS=OFF -DVELMORAN_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target map_fuzz elements_fuzz
  mkdir -p build/fuzz/corpus
  # Seeds that reach the drawing: all ticked with belts at 848 x 679, scale 60 and 500.
  header='\xff\xff\xff\xff\x01\x50\x03\xa7\x02'
  printf "${header}"'\x00\x00\x00\x00\x00\x00\x4e\x40''2025\n1\n1' > build/fuzz/corpus/seed-scale-60
  printf "${header}"'\x00\x00\x00\x00\x00\x40\x7f\x40''-9932\n0\n0' > build/fuzz/corpus/seed-scale-500
  # All ticked, Pluto and the small bodies by Kepler's equation (bit 1 of the boxes' byte), scale 10.
  printf '\xff\xff\xff\xff\x03\x50\x03\xa7\x02''\x00\x00\x00\x00\x00\x00\x24\x40''1986\n3\n1' > build/fuzz/corpus/seed-kepler-10
  # The same view moved 300 pixels left and as far down as an int goes.
  printf "${header}"'\x00\x00\x00\x00\x00\x00\x4e\x40''2025\n1\n1\n-300\n2147483647' > build/fuzz/corpus/seed-panned
  # -timeout=1 fails the run on any single input slower than one second.
  ASAN_OPTIONS=abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/fuzz/map_fuzz -max_total_time=70 -timeout=1 -rss_limit_mb=4096 \
      -print_final_stats=1 build/fuzz/corpus 2> build/fuzz/fuzz.log \
    || { tail -n 60 build/fuzz/fuzz.log; echo "fuzzing found a fault"; exit 1; }
  grep -E '^stat::number_of_executed_units' build/fuzz/fuzz.log || true
  echo "fuzzing the map: clean"

  echo "== fuzzing the reading of element files (libFuzzer, address + undefined, 60 s)"
  # Seeds: a line of each MPC format, SBDB JSON and CSV, MPC JSON, and their gzip.
  rm -rf build/fuzz/elements-corpus && cp -r fuzz/elements_seeds build/fuzz/elements-corpus
  ASAN_OPTIONS=abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/fuzz/elements_fuzz -max_total_time=60 -timeout=1 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 build/fuzz/elements-corpus 2> build/fuzz/elements-fuzz.log \
    || { tail -n 60 build/fuzz/elements-fuzz.log; echo "fuzzing found a fault"; exit 1; }
  grep -E '^stat::number_of_executed_units' build/fuzz/elements-fuzz.log || true
  echo "fuzzing the element files: clean"
else
  echo "== clang++ not found: fuzzing skipped"
fi
