#!/usr/bin/env bash
# Checks that src/ writes the machine's numbers through their names: the
# ports (machine/ports.h), the scan codes and matrix places
# (machine/scan_codes.h) and the console codes (program/core/console_codes.h) are
# spelt out only in those headers. Prints each offending line as FILE:LINE:
# and fails if there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/src"

defining=(machine/ports.h machine/scan_codes.h program/core/console_codes.h)
excludes=()
for file in "${defining[@]}"; do excludes+=(":(exclude)$file"); done

patterns=(
  # A port or a matrix group as a number.
  '\b(Out|In|GroupState|KeyGroupState)\(0x'
  # A palette, mode, GDC or vertical-sync port beside a port name.
  '[Pp]ort[A-Za-z]* *(=|\{).*\b0x(64|6A|A0|A8|AA|AC|AE)\b'
  # Scan codes in the key tables, the key names and the window's key map.
  '\b(Same|Symbol|Letter|HighByteKey)\(0x'
  '\{"[^"]+", 0x[0-9A-F]{2}\}'
  '\{SDL_SCANCODE_[A-Z0-9_]+, 0x'
  # A key word with a scan code in its high byte.
  'KeyWord [A-Za-z_]+ = 0x[0-9A-F]{2}[0-9A-F]{2}\b'
  # The console's cursor and function-row codes.
  '\\x1b\[>[15][hl]'
)

status=0
for pattern in "${patterns[@]}"; do
  if git -C "$top/src" grep --untracked -nE "$pattern" -- . "${excludes[@]}" | grep -vE 'KeyWord [A-Za-z_]+ = 0x00'; then
    status=1
  fi
done
if [[ $status -ne 0 ]]; then
  echo "machine names: the lines above write a port, scan code or console code the headers name"
  exit 1
fi
echo "machine names: clean"
