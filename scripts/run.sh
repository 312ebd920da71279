#!/usr/bin/env bash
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

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "no display: running on the virtual X display $DISPLAY"

build/release/velmoran &
program_pid=$!

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Velmoran$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window named Velmoran" >&2; exit 1; }

sleep 1  # shortly after start-up: the first paint is done
build/release/ui/grab_window "$window" "$screenshot" >/dev/null
echo "screenshot of the window: $screenshot"

xdotool windowfocus --sync "$window"
xdotool key Escape
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the program did not end on Esc: stopping it" >&2
  kill "$program_pid"
fi
status=0
wait "$program_pid" || status=$?
program_pid=
echo "the program ended with status $status"
exit "$status"
