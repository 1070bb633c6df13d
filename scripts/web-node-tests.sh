#!/usr/bin/env bash
# The unit and scenario tests on the WebAssembly build, under node: the
# program, the machine and the file layers compiled by emscripten (as the
# page is) with the test suites of their folders, run by ctest in
# build-web/tests. Run ./web.sh first (it builds zlib, libpng and giflib for
# emscripten); GoogleTest is built here from Debian's sources
# (/usr/src/googletest, libgtest-dev).
#
# Left out: the suites that start processes or call host tools (cli, run,
# convert, which run velkor or mtools), and the cases that need what node's
# file access does not give (device files, file locks between processes,
# file size limits, times outside the DOS range).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-web
deps=$out/deps
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
[[ -f $deps/lib/libgif.a && -x $out/make_font ]] || { echo "web-node-tests.sh: run ./web.sh first" >&2; exit 1; }
if [[ ! -f $deps/gtest/lib/cmake/GTest/GTestConfig.cmake ]]; then
  emcmake cmake -S /usr/src/googletest -B "$deps/gtest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS=-fexceptions -Dgtest_disable_pthreads=ON -DCMAKE_INSTALL_PREFIX="$deps/gtest" >/dev/null
  cmake --build "$deps/gtest-build" -j"$(nproc)" >/dev/null
  cmake --install "$deps/gtest-build" >/dev/null
fi
werror=OFF
if [[ -n ${CI:-} ]]; then werror=ON; fi
# Node 18 and later have a fetch of their own, which this emscripten's
# loader would use for the .wasm file beside it.
emcmake cmake -S "$top" -B "$out/tests" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_WINDOW=OFF -DVELKOR_BENCH=OFF \
  -DVELKOR_TESTS=ON -DVELKOR_WERROR="$werror" -DVELKOR_MAKE_FONT="$out/make_font" \
  -DPNG_PNG_INCLUDE_DIR="$deps/include" -DPNG_LIBRARY="$deps/lib/libpng.a" \
  -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a" \
  -DGIF_INCLUDE_DIR="$deps/include" -DGIF_LIBRARY="$deps/lib/libgif.a" \
  -DCLI11_DIR="$deps/cmake/CLI11" -Dnlohmann_json_DIR="$deps/cmake/nlohmann_json" \
  -DGTest_DIR="$deps/gtest/lib/cmake/GTest" -DCMAKE_CXX_FLAGS=-fexceptions \
  "-DCMAKE_EXE_LINKER_FLAGS=-fexceptions -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >/dev/null
suites=(fileio dos machine core patterns files tools editor shell scenarios)
targets=()
for suite in "${suites[@]}"; do targets+=(--target "${suite}_tests"); done
cmake --build "$out/tests" -j"$(nproc)" "${targets[@]}"
skipped=HostFileTest.AReplacementNeverTakesThePlaceOfADeviceOrFolder:FileBatchTest.AFailedBatchNeverRemovesADeviceItWroteInPlace
skipped+=:DosHostFilesTest.FileTimesOutsideTheDosRangeAreClamped
skipped+=:DosHostFilesTest.LeftoversOfStoppedSavesAreRemovedAndNeverInTheWay
skipped+=:SaveTest.AShortWriteIsAFailureThatLeavesTheOldFileWhole:SaveProcess.*:Soak.*
# One suite at a time: every test process has the same process id under
# node, so the fixtures' temporary folders would meet.
failed=()
for suite in "${suites[@]}"; do
  echo "== ${suite}_tests under node"
  (cd "$out/tests/tests" && /usr/bin/node --no-experimental-fetch "${suite}_tests.js" --gtest_brief=1 \
    --gtest_filter="-$skipped") || failed+=("$suite")
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "web-node-tests.sh: failed under node: ${failed[*]}" >&2
  exit 1
fi
echo "web-node-tests.sh: ${suites[*]} pass under node"
