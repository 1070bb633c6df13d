#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test
# with ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@"
