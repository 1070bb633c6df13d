#!/usr/bin/env bash
# Measures the window under an Xvfb of its own against a bare SDL2 window
# built from bench/bare_window.cpp: time to the first frame, idle cost in the
# main menu and in the editor, a beep, the test animation, key-to-screen
# latency and resident memory (see bench/window_probe.cpp); then the pixels
# each kind of present hands to the display (bench/upload_bench.cpp).
#
#   bench/window_measure.sh [BUILD_DIR] [SECONDS]
#   bench/window_measure.sh BUILD_DIR --start-up ROUNDS
#   bench/window_measure.sh BUILD_DIR --costs
#
# The second form compares only the time to the mapped window and to the
# first frame, in ROUNDS rounds of velkor and the bare window in turn. The
# third compares, under a window manager, the start-up (15 rounds), the idle
# cost without a sound device and the cost of a held key.
# Needs Xvfb, and a build with the benchmarks (the default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
seconds=${2:-10}
if ! command -v Xvfb >/dev/null; then
  echo "window_measure: Xvfb is not installed" >&2
  exit 1
fi
cmake --build "$build" --target velkor window_probe bare_window upload_bench >/dev/null
if [[ $seconds == --start-up ]]; then
  exec "$build/bench/window_probe" "$build/velkor" --start-up "${3:-25}" "$build/bench/bare_window"
fi
if [[ $seconds == --costs ]]; then
  probe=("$build/bench/window_probe" "$build/velkor")
  "${probe[@]}" --start-up 15 "$build/bench/bare_window" --wm
  "${probe[@]}" --idle-without-device 3 "$build/bench/bare_window" --wm 5
  exec "${probe[@]}" --held-key 5 "$build/bench/bare_window" --wm 4
fi
"$build/bench/window_probe" "$build/velkor" "$seconds" "$build/bench/bare_window"

exec "$build/bench/upload_bench"
