#!/usr/bin/env bash
# Checks the ladder of src/ (see src/README.md): a file includes headers of
# its own folder and of folders below it only, never of a sibling or of a
# folder above, never another folder's private/ headers, and never a path
# that climbs with "..". Prints each offending include as FILE:LINE: and
# fails if there is one.
#   check-ladder.sh [SRC]   checks SRC (default: the project's src/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "${1:-$top/src}"

# The rung of each folder; a folder may include only lower rungs and itself.
declare -A rung=(
  [fileio]=0 [dos]=1 [machine]=2 [core]=3 [patterns]=4 [files]=4 [tools]=5
  [editor]=6 [shell]=7 [convert]=8 [run]=9 [cli]=10 [window]=10 [web]=10 [main]=11
)
program_folders=(core patterns files tools editor shell)

# The folder of a source file, or of an included "folder/name.h" (the
# program's folders live in program/ and are included by their own names).
folder_of() {
  local path=${1#program/}
  case $path in
    */*) echo "${path%%/*}" ;;
    *) echo main ;;
  esac
}

status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  header=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")
  if [[ $header == ../* || $header == */../* || $header == .. ]]; then
    echo "$file:$line: includes \"$header\", which climbs out of its folder with \"..\""
    status=1
    continue
  fi
  [[ $header == */* ]] || continue
  from=$(folder_of "$file")
  to=$(folder_of "$header")
  # A path relative to the including file ("private/x.h") stays inside it.
  if [[ -z ${rung[$to]+x} ]]; then
    [[ -e $(dirname "$file")/$header ]] && continue
    echo "$file:$line: includes \"$header\", which is no folder of src/"
    status=1
    continue
  fi
  if [[ $to != "$from" && ${rung[$to]} -ge ${rung[$from]} ]]; then
    echo "$file:$line: $from includes \"$header\" from $to, which is not below it on the ladder"
    status=1
  elif [[ $to != "$from" && $header == */private/* ]]; then
    echo "$file:$line: $from includes \"$header\", a private header of $to"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' .  | sed 's#^\./##')

# The program's folders see the machine only as its services
# (machine/machine_services.h); the whole Machine is for hosts and tests.
program_paths=()
for folder in "${program_folders[@]}"; do
  [[ -d program/$folder ]] && program_paths+=("program/$folder")
done
if [[ ${#program_paths[@]} -gt 0 ]]; then
  while IFS= read -r hit; do
    echo "${hit%%:*}:$(cut -d: -f2 <<<"$hit"): includes \"machine/machine.h\"; the program uses machine/machine_services.h"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"machine/machine\.h"' "${program_paths[@]}" || true)
fi

if [[ $status -eq 0 ]]; then echo "ladder: clean"; fi
exit $status
