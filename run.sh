#!/usr/bin/env bash
# Installs what is missing for the editor, builds only the editor in build/
# (scripts/build.sh --quick: without debug information, unless build/ was
# made by ./test.sh) and starts it. Arguments go to velkor (for example
# --scale 3, or --script FILE).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh" run
"$top/scripts/build.sh" --quick velkor
exec "$top/build/velkor" "$@"
