#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's command line with no display at all (no X server, no Wayland, no
# QT_QPA_PLATFORM), as a packager's scripts call it. Each row: the arguments, the exit status,
# the stream that must hold the line given (whole line), the other stream staying empty.
# After a usage error standard error holds the usage as well.
#
#   command_line_test.sh VELMORAN VERSION
set -euo pipefail

program=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The data and settings folders are the test's own: the window never reads the user's.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config")
usage='Aufruf: velmoran [Optionen] [DATEI…]'

# arguments                       | status | stream | line
cases=(
  "--version                      | 0 | out | velmoran $version"
  "-v                             | 0 | out | velmoran $version"
  "--help                         | 0 | out | $usage"
  "-h                             | 0 | out |   -v, --version  zeigt die Versionsnummer und endet"
  "--version --help               | 0 | out | $usage"
  "-platform offscreen --version  | 0 | out | velmoran $version"
  "-style=Fusion -reverse -v      | 0 | out | velmoran $version"
  "--gibtsnicht                   | 2 | err | velmoran: unbekannte Option „--gibtsnicht“"
  "-x                             | 2 | err | velmoran: unbekannte Option „-x“"
  "-hv                            | 2 | err | velmoran: unbekannte Option „-hv“"
  "--help=ja                      | 2 | err | velmoran: „--help“ nimmt keinen Wert"
  "-platform                      | 2 | err | velmoran: nach „-platform“ fehlt ein Wert"
  "--date 2025-01-01              | 2 | err | velmoran: „--date“ gilt nur mit „--positions“"
  "--positions                    | 2 | err | velmoran: nach „--positions“ fehlt eine Datei"
  "--positions a.dat --date 2023-02-29 | 2 | err | velmoran: „2023-02-29“ ist kein Datum der Form JJJJ-MM-TT"
  "--positions a.dat --date 1.1.2025   | 2 | err | velmoran: „1.1.2025“ ist kein Datum der Form JJJJ-MM-TT"
)

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
for row in "${cases[@]}"; do
  IFS='|' read -r arguments want stream line <<<"$row"
  arguments=$(echo $arguments)  # trims the padding of the table
  want=${want// /}
  stream=${stream// /}
  line=${line# }
  before=$failures
  status=0
  # shellcheck disable=SC2086  # the arguments are split on purpose
  "${no_display[@]}" "$program" $arguments >"$tmp/out" 2>"$tmp/err" || status=$?
  other=err; [ "$stream" = err ] && other=out
  [ "$status" = "$want" ] || fail "'$arguments' ended with $status, not $want"
  grep -qxF -- "$line" "$tmp/$stream" || fail "'$arguments': std$stream lacks '$line'"
  [ ! -s "$tmp/$other" ] || fail "'$arguments' wrote to std$other: $(head -n 3 "$tmp/$other")"
  if [ "$want" = 2 ]; then
    grep -qxF -- "$usage" "$tmp/err" || fail "'$arguments': the usage is not on stderr"
  fi
  [ "$failures" = "$before" ] && echo "ok: velmoran $arguments -> $status"
done

# Qt's own options still reach QApplication: with -platform offscreen the window starts
# without a display and keeps running until stopped.
status=0
"${no_display[@]}" timeout 5 "$program" -platform offscreen >"$tmp/out" 2>"$tmp/err" || status=$?
if [ "$status" = 124 ]; then
  echo "ok: velmoran -platform offscreen runs its window"
else
  fail "velmoran -platform offscreen ended with $status: $(head -n 3 "$tmp/err")"
fi

# --positions: the CSV of an MPC line and a comet line, the reasons on standard error, the
# exit status 1 when a file gives nothing. Columns as the MPC's export formats give them.
{
  printf '%-166s%s\n' '00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512' '(1) Ceres'
  printf '%s\n' '00002    4.11  0.15 K2555 168.80100  310.93000  173.02000   34.83000  2.2300000  0.21000000   2.7700000'
} >"$tmp/ceres.dat"
status=0
"${no_display[@]}" "$program" --positions "$tmp/ceres.dat" "$tmp/fehlt.dat" --date 2025-01-01 >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" = 1 ] || fail "--positions ended with $status, not 1"
grep -qxF 'name,x_au,y_au,z_au,sun_distance_au,longitude_deg,latitude_deg' "$tmp/out" || fail "--positions: no CSV header"
grep -q '^"(1) Ceres",-\?[0-9]' "$tmp/out" || fail "--positions: no row for Ceres: $(cat "$tmp/out")"
[ "$(wc -l <"$tmp/out")" = 2 ] || fail "--positions: not one row: $(cat "$tmp/out")"
grep -qF "ceres.dat: Zeile 2: " "$tmp/err" || fail "--positions: line 2 not reported: $(cat "$tmp/err")"
grep -qF "velmoran: $tmp/fehlt.dat: kann nicht geöffnet werden: Datei oder Ordner nicht gefunden" "$tmp/err" ||
  fail "--positions: the missing file not reported: $(cat "$tmp/err")"
[ "$failures" -eq 0 ] && echo "ok: velmoran --positions"

[ "$failures" -eq 0 ]
