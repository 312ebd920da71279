#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshot that the package ships, at build time: the real program's window on
# a virtual X display right after start-up, once its map is painted; then Esc ends it.
#
#   screenshot.sh VELMORAN GRAB_WINDOW OUT.png
set -euo pipefail

program=$1
grabber=$2
out=$3

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "screenshot: $tool is not installed (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done

# Only the picture is wanted: a sanitizer build's leak report at exit would be noise here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

. "$(dirname "$0")/../scripts/virtual-display.sh"
start_virtual_display

"$program" &
program_pid=$!

wait_for_window "$program_pid"

# The window is mapped before its first paint: grab until the Sun is at the map's centre.
sun='pixel 424,339 255,255,0'
for _ in $(seq 100); do
  "$grabber" "$window" "$work/screenshot.png" 424,339 >"$work/grab.txt" 2>"$work/grab.log" \
    && grep -qx "$sun" "$work/grab.txt" && break
  sleep 0.1
done
grep -qx "$sun" "$work/grab.txt" || { cat "$work/grab.log" >&2; echo "screenshot: the map was never painted" >&2; exit 1; }
mv "$work/screenshot.png" "$out"
echo "screenshot: $(head -n 1 "$work/grab.txt"), $out"

end_with_escape "$program_pid"
if [ -n "$status" ]; then program_pid=; fi  # still running: stopping the display ends it
