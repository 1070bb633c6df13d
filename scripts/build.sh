#!/usr/bin/env bash
# Configures and builds the project in build/: the targets given (for example
# velkor), or every target. Under CI (CI set and not empty) warnings are
# errors; otherwise they are only shown.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
werror=OFF
if [[ -n ${CI:-} ]]; then werror=ON; fi
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_WERROR="$werror" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$top/build" -j"$(nproc)" "${targets[@]}"
