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
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
usage='Aufruf: velmoran [Optionen]'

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
  "datei.txt                      | 2 | err | velmoran: unerwartetes Argument „datei.txt“"
  "-- --version                   | 2 | err | velmoran: unerwartetes Argument „--version“"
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

[ "$failures" -eq 0 ]
