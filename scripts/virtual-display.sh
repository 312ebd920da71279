# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that run the program on a virtual X display; source it.

# Ends the script with 77 (skipped) where Xvfb is not installed, and fails where one of
# the named tools that a test drives the display with is missing.
#   require_virtual_display [TOOL ...]
require_virtual_display() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: skipped"
    exit 77
  fi
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
  done
}

# Starts Xvfb on a free display, its files in a new folder $work; the screen is $1 pixels
# (WIDTHxHEIGHT, 1600x1000 unless given). Sets xvfb_pid, DISPLAY, QT_QPA_PLATFORM,
# XDG_RUNTIME_DIR, XDG_DATA_HOME and XDG_CONFIG_HOME; returns 1 if Xvfb does not come up. On exit the program (program_pid,
# when the caller sets it) and Xvfb are stopped and the folder goes.
start_virtual_display() {
  local screen=${1:-1600x1000}
  work=$(mktemp -d)
  xvfb_pid=
  program_pid=${program_pid:-}
  trap stop_virtual_display EXIT
  # Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
  # Without -noreset it resets whenever its last client leaves, and a client connecting
  # then is turned away: a tool polling for a window could make the program fail to start.
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not report a display" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
  export QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # The program keeps loaded element files and its settings in these: never the user's own.
  export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
}

stop_virtual_display() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# Waits for the visible window "Velmoran" of the process $1. Sets window; returns 1 if
# the process ends first or no such window shows within 30 s.
wait_for_window() {
  local pid=$1
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Velmoran$' 2>/dev/null | head -n 1) && [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; return 1; }
    sleep 0.1
  done
  echo "no window named Velmoran" >&2
  return 1
}

# Presses Esc in $window, as the user would, and waits up to 30 s for the process $1 to
# end. Sets status to its exit status, or leaves it empty while the process still runs.
end_with_escape() {
  local pid=$1
  status=
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      return 0
    fi
    sleep 0.1
  done
}
