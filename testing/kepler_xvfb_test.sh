#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Kepler box and the facts tool tip in the real program on a virtual X display, driven
# through the X server's input as a user would: the date 1.1.2025 typed into the fields,
# "Komet Encke" ticked, then "Kepler-Bewegung"; Encke's disc must move from its mean-motion
# place (646, 436) to its Kepler place (635, 446), and with the pointer resting on it a tool
# tip window of several lines must show. Skipped (exit 77) where Xvfb is not installed.
#
#   kepler_xvfb_test.sh VELMORAN GRAB_WINDOW [SCREENSHOT_PREFIX]
set -euo pipefail

program=$1
grabber=$2
prefix=${3:-$PWD/velmoran-kepler}

. "$(dirname "$0")/../scripts/virtual-display.sh"
require_virtual_display xdotool
start_virtual_display

"$program" &
program_pid=$!
wait_for_window "$program_pid"

failures=0
check() {  # check WHAT COMMAND...: the command's success is the check's
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# Window pixels of the side bar (at x 848): the date fields, entry 15 of the list, the box.
day_field=(956 431)
month_field=(956 455)
year_field=(956 479)
encke_entry=(920 258)   # CL1 from y 40, 14 pixels an entry
kepler_box=(872 640)

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
type_into() {  # type_into X Y TEXT
  click "$1" "$2"
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" "$3"
}

xdotool windowfocus --sync "$window"
type_into "${day_field[@]}" 1
type_into "${month_field[@]}" 1
type_into "${year_field[@]}" 2025
click "${encke_entry[@]}"
xdotool key --window "$window" space   # ticks the entry, which redraws the map

# The corners of the 6 × 6 middle of a disc: all blue only where Encke's disc lies (the
# orbit itself runs through at most two of them).
corners() { echo "$(($1 - 3)),$(($2 - 3)) $(($1 + 2)),$(($2 - 3)) $(($1 - 3)),$(($2 + 2)) $(($1 + 2)),$(($2 + 2))"; }
blue_corners() {  # blue_corners GRAB_OUTPUT X Y
  local n=0 p
  for p in $(corners "$2" "$3"); do grep -qx "pixel $p 0,0,255" "$1" && n=$((n + 1)); done
  echo "$n"
}
grab() {  # grab NAME: the window's picture and the corners of both places
  # shellcheck disable=SC2046
  "$grabber" "$window" "$prefix-$1.png" $(corners 646 436) $(corners 635 446) >"$work/$1.txt" 2>>"$work/grab.log"
}

# The map redraws a moment after the tick: wait for the mean-motion disc.
for _ in $(seq 100); do
  grab mean && [ "$(blue_corners "$work/mean.txt" 646 436)" = 4 ] && break
  sleep 0.1
done
check "by mean motion Encke's disc at (646, 436)" [ "$(blue_corners "$work/mean.txt" 646 436)" = 4 ]
check "no disc at Encke's Kepler place yet" [ "$(blue_corners "$work/mean.txt" 635 446)" -lt 4 ]

click "${kepler_box[@]}"
for _ in $(seq 100); do
  grab kepler && [ "$(blue_corners "$work/kepler.txt" 635 446)" = 4 ] && break
  sleep 0.1
done
check "with Kepler-Bewegung ticked Encke's disc at (635, 446)" [ "$(blue_corners "$work/kepler.txt" 635 446)" = 4 ]
check "and no longer at (646, 436)" [ "$(blue_corners "$work/kepler.txt" 646 436)" -lt 4 ]

# The pointer rests on the disc: a second, small window of the program shows the facts.
xdotool mousemove --window "$window" 636 447
sleep 0.2
xdotool mousemove --window "$window" 635 446
tip=
for _ in $(seq 50); do
  for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ "$w" != "$window" ] && tip=$w
  done
  [ -n "$tip" ] && break
  sleep 0.1
done
check "a tool tip shows over the disc" [ -n "$tip" ]
if [ -n "$tip" ]; then
  "$grabber" "$tip" "$prefix-tooltip.png" >"$work/tip.txt" 2>>"$work/grab.log" || true
  cat "$work/tip.txt"
  read -r width height < <(sed -n 's/^size \([0-9]*\)x\([0-9]*\)$/\1 \2/p' "$work/tip.txt")
  # Five lines of text: the name, two distances, the longitude and the next perihelion.
  check "the tip holds several lines (${width:-?} x ${height:-?} pixels)" \
    [ "${height:-0}" -ge 50 -a "${width:-0}" -ge 100 ]
fi

# Off the disc the tip goes.
xdotool mousemove --window "$window" 100 100
gone=false
for _ in $(seq 50); do
  still=
  for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ "$w" != "$window" ] && still=$w
  done
  [ -z "$still" ] && { gone=true; break; }
  sleep 0.1
done
check "the tip goes when the pointer leaves the disc" $gone

end_with_escape "$program_pid"
if [ -n "$status" ]; then program_pid=; fi
check "Esc ends the program with status 0" [ "$status" = 0 ]
echo "pictures: $prefix-*.png"

[ "$failures" -eq 0 ]
