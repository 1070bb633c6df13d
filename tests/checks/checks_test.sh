#!/usr/bin/env bash
# The checks of scripts/ must fail on their bad examples, and say why: each
# check runs on a small tree of offending files and its output must hold
# every expected line.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
status=0

expect() {
  local name=$1 output=$2 code=$3
  shift 3
  if [[ $code -eq 0 ]]; then
    echo "$name: passed its bad examples"
    status=1
  fi
  for line in "$@"; do
    if ! grep -qF -- "$line" <<<"$output"; then
      echo "$name: missing \"$line\" in:"
      echo "$output"
      status=1
    fi
  done
}

output=$("$scripts/check-ladder.sh" "$here/ladder/src" 2>&1)
expect ladder "$output" $? \
  'machine/climbs.cpp:2: includes "../program/editor/editor.h", which climbs out of its folder with ".."' \
  'program/editor/editor.h:4: includes "machine/machine.h"; the program uses machine/machine_services.h' \
  'program/core/above.h:4: core includes "editor/editor.h" from editor, which is not below it on the ladder' \
  'convert/sibling.cpp:2: convert includes "files/private/file_internal.h", a private header of files' \
  'convert/sibling.cpp:3: convert includes "run/renderer.h" from run, which is not below it on the ladder'

output=$("$scripts/check-machine-names.sh" "$here/names" 2>&1)
expect machine-names "$output" $? \
  'src/run/ports.cpp:4:void Arm(Machine& m) { m.Out( 0x64, 0); }' \
  'src/run/ports.cpp:8:void Rearm(Machine& m) { m.Out(kVsync, 0); }' \
  'tests/run/keys_test.cpp:2:constexpr pc98::KeyWord kReturnWord = 0x1C0D;'

[[ $status -eq 0 ]] && echo "checks: each fails on its bad examples"
exit $status
