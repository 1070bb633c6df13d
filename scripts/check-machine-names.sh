#!/usr/bin/env bash
# Checks that the machine's numbers are written through their names: the
# ports (src/machine/ports.h), the scan codes and matrix places
# (src/machine/scan_codes.h) and the console codes
# (src/program/core/console_codes.h) are spelt out only in those headers,
# in the product and in its tests, benchmarks and fuzz targets. The tests
# that check the documented hardware numbers themselves (the tables of
# ports, scan codes, key words and console escapes against their names) may
# spell them. Prints each offending line as FILE:LINE: and fails if there is
# one.
#   check-machine-names.sh [TOP]   checks TOP (default: the project)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "${1:-$top}"

roots=()
for root in src tests bench fuzz; do [[ -d $root ]] && roots+=("$root"); done
defining='^src/machine/ports\.h:|^src/machine/scan_codes\.h:|^src/program/core/console_codes\.h:'
# Tests of the numbers themselves, and the checks' own bad examples.
spelling='^tests/machine/(machine_numbers|keyboard_tables|console(_[a-z_]+)?)_test\.cpp:|^tests/machine/console_fixture\.h:|^tests/core/console_codes_test\.cpp:|^tests/checks/'

patterns=(
  # A port or a matrix group as a number, however spaced.
  '\b(Out|In|GroupState|KeyGroupState)\([[:space:]]*(0x|[0-9])'
  # A port held in a constant of its own instead of its name in port::.
  '\b(Out|In)\([[:space:]]*k[A-Z][A-Za-z0-9_]*[[:space:]]*,'
  '\bIn\([[:space:]]*k[A-Z][A-Za-z0-9_]*[[:space:]]*\)'
  # A palette, mode, GDC or vertical-sync port beside a port name.
  '[Pp]ort[A-Za-z]* *(=|\{).*\b0x(64|6A|A0|A8|AA|AC|AE)\b'
  # Scan codes in the key tables, the key names and the window's key map.
  '\b(Same|Symbol|Letter|HighByteKey)\([[:space:]]*0x'
  '\{"[^"]+", 0x[0-9A-F]{2}\}'
  '\{SDL_SCANCODE_[A-Z0-9_]+, 0x'
  # A key word with a scan code in its high byte.
  'KeyWord [A-Za-z_]+ = 0x[0-9A-F]{2}[0-9A-F]{2}\b'
  # The console's cursor and function-row codes.
  '\\x1b\[>[15][hl]'
)

status=0
for pattern in "${patterns[@]}"; do
  if grep -rnE --include='*.h' --include='*.cpp' "$pattern" "${roots[@]}" | grep -vE "$defining|$spelling" |
    grep -vE 'KeyWord [A-Za-z_]+ = 0x00'; then
    status=1
  fi
done
if [[ $status -ne 0 ]]; then
  echo "machine names: the lines above write a port, scan code or console code the headers name"
  exit 1
fi
echo "machine names: clean"
