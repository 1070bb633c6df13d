#!/usr/bin/env bash
# Checks the desktop entry and the AppStream metadata with their own
# validators, and the icons the build exported: one PNG of each size.
# Exits 77 (skipped) where a validator is missing (under CI, where
# scripts/setup.sh installed them, that fails).
#   desktop-test.sh BUILD
set -euo pipefail
build=$(cd "${1:?usage: desktop-test.sh BUILD}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null && continue
  [[ -n ${CI:-} ]] && { echo "desktop-test: $tool is not installed" >&2; exit 1; }
  echo "desktop-test: $tool is not installed; skipped"
  exit 77
done
id=io.github.velkor.velkor
desktop-file-validate "$top/data/$id.desktop"
echo "desktop-file-validate $id.desktop: clean"
appstreamcli validate --no-net --pedantic "$build/$id.metainfo.xml"
for size in 16 32 48 64 128 256; do
  png=$build/icons/${size}x$size/apps/velkor.png
  # The PNG's width and height, big-endian at bytes 16-23 of its IHDR.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8}')
  [[ $width == "$size" && $height == "$size" ]] || { echo "desktop-test: $png is $width x $height" >&2; exit 1; }
done
echo "icons: 16, 32, 48, 64, 128 and 256 px"
