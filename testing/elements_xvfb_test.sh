#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An element file named on the command line shows on the map of the real window on a
# virtual X display: Ceres, ticked as a set of one body, its marker's disc in the first
# orbit colour (white) at the screen point that --positions gives for today. Skipped
# (exit 77) where Xvfb is not installed.
#
#   elements_xvfb_test.sh VELMORAN GRAB_WINDOW [SCREENSHOT.png]
set -euo pipefail

program=$1
grabber=$2
screenshot=${3:-$PWD/velmoran-elements.png}

. "$(dirname "$0")/../scripts/virtual-display.sh"
require_virtual_display xdotool
start_virtual_display

# Ceres in the MPC's export format (readable designation from column 167).
printf '%-166s%s\n' '00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512' '(1) Ceres' >"$work/ceres.dat"

# Where the map puts it today: X = 424 + Round(60 x), Y = 339 - Round(60 y), halves to even.
read -r x y < <("$program" --positions "$work/ceres.dat" | awk -F, 'NR == 2 { print $2, $3 }')
point=$(awk -v x="$x" -v y="$y" 'BEGIN { printf "%d,%d", 424 + sprintf("%.0f", 60 * x), 339 - sprintf("%.0f", 60 * y) }')
echo "Ceres today: x $x AU, y $y AU, pixel $point"

"$program" "$work/ceres.dat" &
program_pid=$!
wait_for_window "$program_pid"

for _ in $(seq 100); do
  "$grabber" "$window" "$screenshot" "$point" 424,339 >"$work/grab.txt" 2>"$work/grab.log" \
    && grep -qx "pixel $point 255,255,255" "$work/grab.txt" && break
  sleep 0.1
done
cat "$work/grab.txt"
echo "screenshot: $screenshot"

failures=0
if grep -qx "pixel $point 255,255,255" "$work/grab.txt"; then
  echo "ok: Ceres's marker at $point"
else
  echo "FAILED: no white marker at $point"
  failures=1
fi
# What was loaded is kept in the data folder of this display's own, not the user's.
if ls "$XDG_DATA_HOME"/*/Bahnelemente/zustand.json >/dev/null 2>&1; then
  echo "ok: the set is kept in \$XDG_DATA_HOME"
else
  for _ in $(seq 30); do ls "$XDG_DATA_HOME"/*/Bahnelemente/zustand.json >/dev/null 2>&1 && break; sleep 0.1; done
  ls "$XDG_DATA_HOME"/*/Bahnelemente/zustand.json >/dev/null 2>&1 && echo "ok: the set is kept in \$XDG_DATA_HOME" ||
    { echo "FAILED: no stored state in $XDG_DATA_HOME"; failures=$((failures + 1)); }
fi
end_with_escape "$program_pid"
if [ -n "$status" ]; then program_pid=; fi
[ "$failures" -eq 0 ]
