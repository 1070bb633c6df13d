#!/usr/bin/env bash
# Checks the naming rules of .clang-tidy over src/, using the compile
# commands of build/ (run scripts/build.sh first).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
find src -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build --quiet
echo "naming rules: clean"
