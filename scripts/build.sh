#!/usr/bin/env bash
# Configures and builds the project in build/: the targets given (for example
# velkor), or every target. Under CI (CI set and not empty) warnings are
# errors; otherwise they are only shown. A new build/ is made with Ninja when
# it is installed.
#   build.sh [TARGET...]         the build of the tests (./test.sh): optimised,
#                                with debug information
#   build.sh --quick TARGET...   ./run.sh's build: a build/ made before keeps
#                                its set-up; a new one is optimised the same
#                                way, without debug information and with the
#                                standard headers precompiled (VELKOR_PCH),
#                                in under half the time
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
quick=false
if [[ ${1:-} == --quick ]]; then
  quick=true
  shift
fi
werror=OFF
if [[ -n ${CI:-} ]]; then werror=ON; fi
setup=(-DVELKOR_WERROR="$werror")
if [[ ! -f $build/CMakeCache.txt ]]; then
  if command -v ninja >/dev/null; then setup+=(-G Ninja); fi
  if $quick; then setup+=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DVELKOR_PCH=ON); fi
fi
if ! $quick; then setup+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_PCH=OFF); fi
cmake -S "$top" -B "$build" "${setup[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
