#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the window benchmark (Release, build/release) and runs it. Without a display it
# runs on a virtual X display that it starts and stops itself. VELMORAN_BUILD_DIR names
# another build folder.
#
#   bash bench/run_window_bench.sh [--store FOLDER] [--points N] [--size WxH [--pixel-ratio R]]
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
  exec "$bench" "$@"
fi

# A display of the size asked for (--size WxH, device pixels), 1600 x 1000 otherwise; the
# window manager maximises the window there.
screen=1600x1000
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [ "${args[i]}" = --size ] && screen=${args[i + 1]}
done
. scripts/virtual-display.sh
start_virtual_display "$screen"
if [ "$screen" != 1600x1000 ] && command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
fi

"$bench" "$@"
