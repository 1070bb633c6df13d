#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs
# each over its seed corpus (fuzz/corpus/NAME/) for a fixed count of inputs.
#   scripts/fuzz.sh            every target named in fuzz/CMakeLists.txt
#   scripts/fuzz.sh NAME...    only those
# VELKOR_FUZZ_RUNS (inputs per target, default 20000) and VELKOR_FUZZ_SEED
# (default 1; 0 picks a new one each run) tune a run. New inputs that the
# fuzzer finds go to build-fuzz/runs/NAME/, never into the tree; a crash
# leaves its input there too and fails the script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build-fuzz"
runs=${VELKOR_FUZZ_RUNS:-20000}
seed=${VELKOR_FUZZ_SEED:-1}
jobs=${VELKOR_FUZZ_JOBS:-$(nproc)}

cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF -DVELKOR_BENCH=OFF -DVELKOR_WINDOW=OFF >/dev/null
cmake --build "$out" -j"$jobs" --target fuzz

if [[ $# -gt 0 ]]; then
  names=("$@")
else
  mapfile -t names < "$out/fuzz/targets.txt"
fi
for name in "${names[@]}"; do
  seeds="$top/fuzz/corpus/$name"
  [[ -d "$seeds" ]] || { echo "fuzz: $name has no seed corpus in fuzz/corpus/$name" >&2; exit 1; }
  work="$out/runs/$name"
  rm -rf "$work" && mkdir -p "$work/corpus"
  echo "fuzz: $name, $runs inputs, seed $seed"
  if ! "$out/fuzz/fuzz_$name" -runs="$runs" -seed="$seed" -max_len=4096 -max_total_time=120 \
      -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    tail -n 60 "$work/log" >&2
    echo "fuzz: $name failed; the input is in $work/ (run $out/fuzz/fuzz_$name FILE to repeat it)" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
done
echo "fuzz: clean"
