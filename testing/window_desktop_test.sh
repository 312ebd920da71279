# SPDX-License-Identifier: GPL-3.0-or-later
# Run with bash (the test runs it as "bash window_desktop_test.sh ...").
# The window's tests on a real desktop: a virtual X display with a window manager
# (openbox), the window driven through the X server as a user drives it (xdotool,
# wmctrl). Skipped (exit 77) where Xvfb is not installed.
#
#   window_desktop_test.sh TESTS [WIDTHxHEIGHT [TEST FUNCTION ...]]
set -euo pipefail

tests=$1
screen=${2:-1600x1000}
shift $(( $# < 2 ? $# : 2 ))

. "$(dirname "$0")/../scripts/virtual-display.sh"
require_virtual_display openbox wmctrl xdotool xprop
start_virtual_display "$screen"

# The window manager runs for the whole test and is stopped with the display.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
program_pid=$!
for _ in $(seq 100); do
  wmctrl -m >/dev/null 2>&1 && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/openbox.log"; echo "openbox did not start"; exit 1; }
  sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || { echo "no window manager on $DISPLAY"; exit 1; }

"$tests" "$@"
