#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the window benchmark (Release, build/release) and runs it. Without a display it
# runs on a virtual X display that it starts and stops itself. VELMORAN_BUILD_DIR names
# another build folder.
#
#   bash bench/run_window_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
build=${VELMORAN_BUILD_DIR:-build/release}

build_log=$(mktemp)
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" --target velmoran_window_bench; } >"$build_log" 2>&1; then
  cat "$build_log" >&2
  rm -f "$build_log"
  exit 1
fi
rm -f "$build_log"
bench=$build/bench/velmoran_window_bench

if [ -n "${DISPLAY:-}" ]; then
  exec "$bench"
fi

. scripts/virtual-display.sh
start_virtual_display

"$bench"
