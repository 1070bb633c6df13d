#!/usr/bin/env bash
# Whole-process time and peak memory of `velkor export` over N pattern files
# (32 x 32, twelve slots each), one PNG sheet and one C source per file, for
# growing N: the peak stays flat and the time grows in step with N when the
# export works file by file. Usage:
#   bench/export_batch_measure.sh [build/velkor] [N ...]   (default N: 1000 5000 10000)
set -euo pipefail
velkor=$(realpath "${1:-build/velkor}")
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 5000 10000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 4608 /dev/urandom >seed.raw
"$velkor" export -f brg seed.raw -o seed.png
"$velkor" import seed.png -o SEED.DAT
largest=0
for n in "${counts[@]}"; do [ "$n" -gt "$largest" ] && largest=$n; done
mkdir files
for i in $(seq 1 "$largest"); do ln SEED.DAT "files/P$i.DAT"; done
printf '%-8s %-6s %10s %12s %14s\n' files kind "wall s" "peak MB" "us per file"
for n in "${counts[@]}"; do
  for kind in png c; do
    rm -rf out && mkdir out
    # The first n files, as the shell would list them.
    list=()
    for i in $(seq 1 "$n"); do list+=("files/P$i.DAT"); done
    /usr/bin/time -f '%e %M' -o time.txt "$velkor" export "${list[@]}" -o "out/{name}.$kind"
    read -r wall peak_kb <time.txt
    [ "$(ls out | wc -l)" -eq "$n" ] || { echo "export of $n files wrote $(ls out | wc -l)" >&2; exit 1; }
    awk -v n="$n" -v k="$kind" -v w="$wall" -v m="$peak_kb" \
      'BEGIN { printf "%-8d %-6s %10.2f %12.1f %14.0f\n", n, k, w, m / 1024, w * 1e6 / n }'
  done
done
