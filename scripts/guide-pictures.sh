#!/usr/bin/env bash
# Makes each picture of the guide from the key script beside it
# (docs/pictures/NAME.vks gives NAME.png) and compares it with the picture
# in the repository, byte for byte: a picture that differs fails, so the
# guide shows what the program shows now. --update writes them instead.
# Each script runs in a fresh folder (drive A:, the current folder) holding
# docs/pictures/files/ and what the guide makes from them: HERO.DAT
# imported from hero.png, and game.hdm, a blank 2HD disk with HERO.DAT on
# it. A first line "# options: ..." gives the script more options.
#   guide-pictures.sh [--update] VELKOR
set -euo pipefail
update=false
if [[ ${1:-} == --update ]]; then
  update=true
  shift
fi
velkor=$(realpath "${1:?usage: guide-pictures.sh [--update] VELKOR}")
pictures=$(cd "$(dirname "$0")/../docs/pictures" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/velkor-pictures-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
for script in "$pictures"/*.vks; do
  name=$(basename "$script" .vks)
  drive=$work/$name
  mkdir -p "$drive"
  cp "$pictures"/files/* "$drive"/
  (
    cd "$drive"
    "$velkor" import -s 32x32 --columns 2 hero.png -o HERO.DAT
    "$velkor" mkdisk game.hdm
    "$velkor" export -s 32x32 --kind bin HERO.DAT -o game.hdm:HERO.DAT
    read -ra options < <(sed -n '1s/^# options: //p' "$script") || true
    "$velkor" "${options[@]}" --script "$script" --screenshot "$work/$name.png"
  )
  if $update; then
    cp "$work/$name.png" "$pictures/$name.png"
  elif ! cmp -s "$work/$name.png" "$pictures/$name.png"; then
    echo "docs/pictures/$name.png differs from what $name.vks makes now (scripts/guide-pictures.sh --update BUILD/velkor makes it anew)" >&2
    status=1
  fi
done
# Every picture has its script.
for picture in "$pictures"/*.png; do
  [[ -f ${picture%.png}.vks ]] || { echo "docs/pictures/$(basename "$picture") has no key script beside it" >&2; status=1; }
done
$update && echo "pictures: written" || [[ $status != 0 ]] || echo "pictures: each one is what its script makes"
exit $status
