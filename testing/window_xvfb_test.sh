#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a real window on a virtual X display: its picture after start-up (client
# size, side bar colour, the Sun at the map's centre on black), then Esc must end it with
# status 0. Skipped (exit 77) where Xvfb is not installed.
#
#   window_xvfb_test.sh VELMORAN GRAB_WINDOW [SCREENSHOT.png]
set -euo pipefail

program=$1
grabber=$2
screenshot=${3:-$PWD/velmoran-window.png}

. "$(dirname "$0")/../scripts/virtual-display.sh"
require_virtual_display xdotool
start_virtual_display

"$program" &
program_pid=$!

wait_for_window "$program_pid"

# Points in window pixels: the Sun, black map around it, the side bar below its controls.
points=(424,339 412,339 436,339 424,327 424,351 100,300 800,600 850,300 1050,670)
# The window is mapped before its first paint: grab until the Sun is there.
for _ in $(seq 100); do
  "$grabber" "$window" "$screenshot" "${points[@]}" >"$work/grab.txt" 2>"$work/grab.log" \
    && grep -qx 'pixel 424,339 255,255,0' "$work/grab.txt" && break
  sleep 0.1
done
cat "$work/grab.txt"
echo "screenshot: $screenshot"

failures=0
expect() {  # expect LINE WHAT
  if grep -qx "$1" "$work/grab.txt"; then echo "ok: $2"; else echo "FAILED: $2 (wanted '$1')"; failures=$((failures + 1)); fi
}
expect 'size 1057x679' "client area 1057 x 679"
expect 'pixel 424,339 255,255,0' "the Sun's yellow at the map's centre"
for p in 412,339 436,339 424,327 424,351 100,300 800,600; do
  expect "pixel $p 0,0,0" "black map at $p"
done
for p in 850,300 1050,670; do
  expect "pixel $p 240,240,240" "side bar colour at $p"
done

# Esc through the X server's input, as a key press of the user.
end_with_escape "$program_pid"
if [ -n "$status" ]; then program_pid=; fi
if [ "$status" = 0 ]; then
  echo "ok: Esc ends the program with status 0"
else
  echo "FAILED: after Esc the program ${status:+ended with status $status}${status:-still runs}"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
