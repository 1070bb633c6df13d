#!/usr/bin/env bash
# Runs the checks of .clang-tidy (naming, bug-prone patterns, function
# complexity) over src/, using the compile commands of build/ (run
# scripts/build.sh first). The compile commands are GCC's: clang's
# -Wconversion also warns of sign changes, which GCC's does not, so those stay
# off here as in the build, and GCC's own options are let pass.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
find src -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-sign-conversion --extra-arg=-Wno-unknown-warning-option
echo "clang-tidy (naming, bug-prone patterns, complexity): clean"
