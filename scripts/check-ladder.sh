#!/usr/bin/env bash
# Checks the ladder of src/ (see src/README.md): a file includes headers of
# its own folder and of folders below it only, never of a sibling or of a
# folder above, and never another folder's private/ headers. Prints each
# offending include as FILE:LINE: and fails if there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/src"

# The rung of each folder; a folder may include only lower rungs and itself.
declare -A rung=(
  [platform]=0 [core]=1 [patterns]=2 [files]=2 [tools]=3 [editor]=4
  [shell]=5 [host]=6 [host/sdl]=7 [main]=8
)

# The folder of a source file, or of an included "folder/name.h".
folder_of() {
  local path=$1
  case $path in
    host/sdl/*) echo host/sdl ;;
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
# (platform/machine_services.h); the whole Machine is for hosts and tests.
while IFS= read -r hit; do
  echo "${hit%%:*}:$(cut -d: -f2 <<<"$hit"): includes \"platform/machine.h\"; the program uses platform/machine_services.h"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/machine\.h"' core patterns files tools editor shell)

if [[ $status -eq 0 ]]; then echo "ladder: clean"; fi
exit $status
