#!/usr/bin/env bash
# Builds VELKOR as a web page: the same program and machine compiled to
# WebAssembly with Debian's emscripten, in build-web/page/ (index.html,
# velkor.js, velkor.wasm; nothing is fetched from elsewhere at run time).
#   web.sh            installs what is missing (Debian), builds the page
#   web.sh --serve    the same, then serves the page on http://127.0.0.1:8098/
#                     (--port N for another port)
# zlib, libpng and giflib are built from their Debian sources (apt-get source, which
# needs deb-src entries: added beside the deb entries when there are none)
# into build-web/deps/.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
out=$top/build-web
serve=false
port=8098
while [[ $# -gt 0 ]]; do
  case $1 in
    --serve) serve=true ;;
    --port) port=$2; shift ;;
    *) echo "usage: web.sh [--serve [--port N]]" >&2; exit 2 ;;
  esac
  shift
done

"$top/scripts/setup.sh" web
deps=$out/deps
mkdir -p "$deps/src"

# The newest source of a Debian package that can be had, unpacked in
# build-web/deps/src (a security update's source may be missing from the
# mirror, so older versions are tried too).
fetch_source() {
  local package=$1 pattern=$2
  if compgen -G "$deps/src/$pattern/" >/dev/null; then return 0; fi
  if ! grep -rqs -e '^Types:.*deb-src' -e '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local list=/etc/apt/sources.list.d/velkor-deb-src.sources
    echo "Adding deb-src entries: $list"
    local command="sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > $list && apt-get update"
    if [[ $(id -u) -eq 0 ]]; then bash -c "$command" >/dev/null; else sudo bash -c "$command" >/dev/null; fi
  fi
  local version
  for version in '' $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u -r -V); do
    local wanted=$package${version:+=$version}
    (cd "$deps/src" && apt-get source -q "$wanted" >/dev/null 2>&1) && break
  done
  compgen -G "$deps/src/$pattern/" >/dev/null || { echo "web.sh: cannot get the source of $package" >&2; exit 1; }
}

# zlib and libpng as emscripten archives, compiled straight from their C
# files (their configure scripts probe the build machine).
build_zlib() {
  [[ -f $deps/lib/libz.a ]] && return 0
  fetch_source zlib 'zlib-*'
  local src
  src=$(compgen -G "$deps/src/zlib-*/" | head -n1)
  local objects=$deps/obj/zlib
  mkdir -p "$objects" "$deps/include" "$deps/lib"
  local files=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees
    uncompr zutil)
  for name in "${files[@]}"; do
    emcc -O2 -DHAVE_UNISTD_H -c "$src/$name.c" -o "$objects/$name.o" &
  done
  wait
  cp "$src/zlib.h" "$src/zconf.h" "$deps/include/"
  emar rcs "$deps/lib/libz.a" "$objects"/*.o
}

build_libpng() {
  [[ -f $deps/lib/libpng.a ]] && return 0
  fetch_source libpng1.6 'libpng1.6-*'
  local src
  src=$(compgen -G "$deps/src/libpng1.6-*/" | head -n1)
  local objects=$deps/obj/libpng
  mkdir -p "$objects"
  cp "$src/scripts/pnglibconf.h.prebuilt" "$deps/include/pnglibconf.h"
  cp "$src/png.h" "$src/pngconf.h" "$deps/include/"
  local files=(png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite
    pngwtran pngwutil)
  for name in "${files[@]}"; do
    emcc -O2 -I"$deps/include" -DPNG_ARM_NEON_OPT=0 -c "$src/$name.c" -o "$objects/$name.o" &
  done
  wait
  emar rcs "$deps/lib/libpng.a" "$objects"/*.o
}

# The header-only libraries, found through configs of their own: Debian's
# would put /usr/include, the build machine's C library, on the include path.
header_libraries() {
  local name
  for name in nlohmann:nlohmann_json:nlohmann_json CLI:CLI11:CLI11; do
    IFS=: read -r folder package target <<<"$name"
    mkdir -p "$deps/headers/$package" "$deps/cmake/$package"
    [[ -d $deps/headers/$package/$folder ]] || cp -r "/usr/include/$folder" "$deps/headers/$package/"
    cat >"$deps/cmake/$package/${package}Config.cmake" <<END
add_library($package::$target INTERFACE IMPORTED)
set_target_properties($package::$target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES $deps/headers/$package)
END
  done
}

build_giflib() {
  [[ -f $deps/lib/libgif.a ]] && return 0
  fetch_source giflib 'giflib-*'
  local src
  src=$(compgen -G "$deps/src/giflib-*/" | head -n1)
  local objects=$deps/obj/giflib
  mkdir -p "$objects"
  cp "$src/gif_lib.h" "$deps/include/"
  local files=(dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize)
  for name in "${files[@]}"; do
    emcc -O2 -c "$src/$name.c" -o "$objects/$name.o" &
  done
  wait
  emar rcs "$deps/lib/libgif.a" "$objects"/*.o
}

build_zlib
build_libpng
build_giflib
header_libraries

# The font generator runs on the build machine: built natively once.
make_font=$out/make_font
if [[ ! -x $make_font || $top/gen/make_font.cpp -nt $make_font ]]; then
  g++ -std=c++20 -O1 "$top/gen/make_font.cpp" -o "$make_font"
fi

# Debian's emscripten looks for its node modules (the optimiser's) here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
werror=OFF
if [[ -n ${CI:-} ]]; then werror=ON; fi
setup=(-DCMAKE_BUILD_TYPE=Release -DVELKOR_WINDOW=OFF -DVELKOR_WEB=ON -DVELKOR_BENCH=OFF -DVELKOR_TESTS=OFF
  -DVELKOR_WERROR="$werror" -DVELKOR_MAKE_FONT="$make_font" -DVELKOR_PAGE_DIR="$out/page"
  -DPNG_PNG_INCLUDE_DIR="$deps/include" -DPNG_LIBRARY="$deps/lib/libpng.a"
  -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a"
  -DGIF_INCLUDE_DIR="$deps/include" -DGIF_LIBRARY="$deps/lib/libgif.a"
  -DCLI11_DIR="$deps/cmake/CLI11" -Dnlohmann_json_DIR="$deps/cmake/nlohmann_json")
if command -v ninja >/dev/null; then setup+=(-G Ninja); fi
emcmake cmake -S "$top" -B "$out/build" "${setup[@]}" >/dev/null
cmake --build "$out/build" -j"$(nproc)" --target velkor_page
echo "The page: $out/page/index.html"

if $serve; then
  echo "Serving on http://127.0.0.1:$port/ (CTRL+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out/page" "$port"
fi
