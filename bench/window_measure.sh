#!/usr/bin/env bash
# Measures the window under an Xvfb of its own: time to the window on
# screen, idle cost in the main menu and in the editor, key-to-screen
# latency and resident memory (see bench/window_probe.cpp).
#
#   bench/window_measure.sh [BUILD_DIR] [SECONDS]
#
# Needs Xvfb, and a build with the benchmarks (the default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
seconds=${2:-10}
if ! command -v Xvfb >/dev/null; then
  echo "window_measure: Xvfb is not installed" >&2
  exit 1
fi
cmake --build "$build" --target velkor window_probe >/dev/null
exec "$build/bench/window_probe" "$build/velkor" "$seconds"
