#!/usr/bin/env bash
# Runs the checks of .clang-tidy (naming, bug-prone patterns, function
# complexity) over src/, using the compile commands of build/ (run
# scripts/build.sh first). The compile commands are GCC's: clang's
# -Wconversion also warns of sign changes, which GCC's does not, so those stay
# off here as in the build, and GCC's own options are let pass. src/web is
# built with emscripten only (./web.sh), so build/ has no commands for it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if grep -qs '^VELKOR_PCH:BOOL=ON' build/CMakeCache.txt; then
  echo "lint.sh: build/ is ./run.sh's quick build, whose precompiled headers clang-tidy cannot read; run scripts/build.sh (or ./test.sh) first" >&2
  exit 2
fi
find src -path src/web -prune -o -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-sign-conversion --extra-arg=-Wno-unknown-warning-option
echo "clang-tidy (naming, bug-prone patterns, complexity): clean"
