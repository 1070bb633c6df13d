#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as the committed
# .clang-format says; names the files that are not and fails. Mend them with
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if ! report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run -Werror 2>&1); then
  grep -oE '^[^:]+\.(cpp|h)' <<<"$report" | sort -u | sed 's/^/not formatted: /' >&2
  echo "format: files differ from .clang-format (see above)" >&2
  exit 1
fi
echo "format: clean"
