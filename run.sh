#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the editor.
# Arguments go to velkor (for example --scale 3, or --script FILE).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
exec "$top/build/velkor" "$@"
