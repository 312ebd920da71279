#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program (Release, build/release) and starts it. Without a display it runs on
# a virtual X display instead: a screenshot of the window is saved shortly after start-up
# (build/velmoran-screenshot.png), and Esc ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build/release --target velmoran
  exec build/release/velmoran
fi

# No display: the small grabber that takes the window's picture is built as well.
cmake --build build/release --target velmoran grab_window
screenshot=$PWD/build/velmoran-screenshot.png

. scripts/virtual-display.sh
start_virtual_display
echo "no display: running on the virtual X display $DISPLAY"

build/release/velmoran &
program_pid=$!

wait_for_window "$program_pid"

sleep 1  # shortly after start-up: the first paint is done
build/release/testing/grab_window "$window" "$screenshot" >/dev/null
echo "screenshot of the window: $screenshot"

end_with_escape "$program_pid"
if [ -z "$status" ]; then
  echo "the program did not end on Esc: stopping it" >&2
  kill "$program_pid"
  status=0
  wait "$program_pid" || status=$?
fi
program_pid=
echo "the program ended with status $status"
exit "$status"
