#!/usr/bin/env bash
# Installs what is missing for the editor, builds only the editor in build/
# and starts it. Arguments go to velkor (for example --scale 3, or --script FILE).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh" run
"$top/scripts/build.sh" velkor
exec "$top/build/velkor" "$@"
