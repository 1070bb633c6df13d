#!/usr/bin/env bash
# Times one `velkor export` run over 1,000 pattern files (48 x 48, twelve
# slots each) to one PNG sheet per file, and the import of all of them
# back, as a user would run them. Usage: bench/convert_measure.sh [build/velkor]
set -euo pipefail
velkor=$(realpath "${1:-build/velkor}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Any bytes are BRG data; their sheet imported as T1BRG is a file as the
# editor makes it.
head -c 10368 /dev/urandom >seed.raw
"$velkor" export -s 48x48 -f brg seed.raw -o seed.png
"$velkor" import -s 48x48 seed.png -o SEED.DAT
mkdir files out
for i in $(seq 1 1000); do cp SEED.DAT "files/P$i.DAT"; done
TIMEFORMAT='%R s real, %U s user, %S s system'
echo "export of 1000 files to 1000 sheets:"
time "$velkor" export -s 48x48 files/*.DAT -o 'out/{name}.png'
echo "import of 1000 sheets into one file each (1000 runs):"
time (for i in $(seq 1 1000); do "$velkor" import -s 48x48 "out/P$i.png" -o "out/P$i.DAT"; done)
cmp out/P1000.DAT SEED.DAT && echo "round trip: identical"
