#!/usr/bin/env bash
# Whole-process time and peak memory of a key script of N steps (`wait 1`
# and `key HELP` lines in turn) run headless, for growing N: played as it is
# read, the peak stays flat. Usage:
#   bench/script_memory_measure.sh [build/velkor] [N ...]   (default N: 10000 100000 1000000)
set -euo pipefail
velkor=$(realpath "${1:-build/velkor}")
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%-9s %10s %12s\n' lines "wall s" "peak MB"
for n in "${counts[@]}"; do
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i) print (i % 2 == 0 ? "wait 1" : "key HELP") }' >script.vks
  /usr/bin/time -f '%e %M' -o time.txt "$velkor" --script script.vks --text screen.txt
  read -r wall peak_kb <time.txt
  awk -v n="$n" -v w="$wall" -v m="$peak_kb" 'BEGIN { printf "%-9d %10.2f %12.1f\n", n, w, m / 1024 }'
done
