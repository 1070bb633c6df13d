#!/usr/bin/env bash
# Runs the checks of .clang-tidy (naming, bug-prone patterns, function
# complexity) over src/, using the compile commands of build/ (run
# scripts/build.sh first).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
find src -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build --quiet
echo "clang-tidy (naming, bug-prone patterns, complexity): clean"
