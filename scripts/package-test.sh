#!/usr/bin/env bash
# Builds the Debian package from a build folder and tries it as a user
# would, without touching the system:
#   - lintian finds no error in it;
#   - it is unpacked into a throw-away root (dpkg-deb -x), and every package
#     it depends on is installed here in a version that satisfies it;
#   - the unpacked velkor gives its --version, finds its window plugin in
#     lib/velkor/ (--keys), runs the README's key-script example and shows
#     its manual page;
#   - `cmake --install` with DESTDIR and another prefix runs the same way.
# Prints what it checks; exits 77 (skipped) where the Debian tools are
# missing (under CI, where scripts/setup.sh installed them, that fails), 1 on
# the first failure.
#   package-test.sh BUILD
set -euo pipefail
build=$(cd "${1:?usage: package-test.sh BUILD}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian man; do
  command -v "$tool" >/dev/null && continue
  [[ -n ${CI:-} ]] && { echo "package-test: $tool is not installed" >&2; exit 1; }
  echo "package-test: $tool is not installed; skipped"
  exit 77
done
work=$(mktemp -d "${TMPDIR:-/tmp}/velkor-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package-test: $*" >&2; exit 1; }

# cpack keeps its staging and the package in the build folder: one at a time.
(cd "$build" && flock "$build/.cpack.lock" cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/cpack/velkor_*.deb)
echo "package: $(basename "$deb")"
lintian --fail-on error "$deb" 2>&1 | sed 's/^/lintian: /' ||
  fail "lintian reports errors"

# Every dependency is installed in a version that satisfies it.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
IFS=',' read -ra wanted <<<"$depends"
for entry in "${wanted[@]}"; do
  name=$(awk '{print $1}' <<<"$entry")
  relation=$(sed -nE 's/.*\(([<>=]+) *([^)]*)\).*/\1 \2/p' <<<"$entry")
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "$name is not installed"
  if [[ -n $relation ]]; then
    read -r op version <<<"$relation"
    case $op in '>=') op=ge ;; '<=') op=le ;; '=') op=eq ;; '>>') op=gt ;; '<<') op=lt ;; esac
    dpkg --compare-versions "$have" "$op" "$version" || fail "$name $have does not satisfy $entry"
  fi
done

# Runs an unpacked or installed prefix: PREFIX LABEL.
try_prefix() {
  local prefix=$1 label=$2 velkor=$1/bin/velkor
  for object in "$velkor" "$prefix/lib/velkor/velkor-window.so"; do
    [[ -f $object ]] || fail "$label: no $object"
    ! ldd "$object" | grep -q 'not found' || fail "$label: $object lacks a library: $(ldd "$object" | grep 'not found')"
  done
  local version
  version=$("$velkor" --version) || fail "$label: velkor --version failed"
  [[ $version == "$("$build/velkor" --version)" ]] || fail "$label: --version says '$version'"
  echo "$label: $version"
  # The plugin comes from the prefix, not from the current folder (empty here).
  (cd "$work" && "$velkor" --keys | grep -q '^PC-9801   PC keyboard') || fail "$label: --keys did not load the window plugin"
  local drive=$work/$label-drive
  mkdir -p "$drive"
  sed -n '/^# demo.vks/,/^```/p' "$top/README.md" | sed '$d' >"$work/demo.vks"
  [[ -s $work/demo.vks ]] || fail "the README has no demo.vks example"
  # As the README runs it: drive A: is the current folder.
  (cd "$drive" && "$velkor" --script "$work/demo.vks" --text "$work/demo.txt") ||
    fail "$label: the README example failed"
  [[ $(stat -c %s "$drive/PAT1.DAT") == 6144 ]] || fail "$label: the README example saved no PAT1.DAT of 6,144 bytes"
  [[ $(stat -c %s "$drive/demo.png") -gt 0 ]] || fail "$label: the README example wrote no demo.png"
  grep -q '実行終了' "$work/demo.txt" || fail "$label: the README example did not end with the save's message"
  echo "$label: README example saved PAT1.DAT (6144 bytes) and demo.png"
  local page
  page=$(MANPATH="$prefix/share/man" MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings velkor 2>"$work/man.err") ||
    fail "$label: man velkor failed: $(cat "$work/man.err")"
  [[ ! -s $work/man.err ]] || fail "$label: man velkor warns: $(cat "$work/man.err")"
  grep -q -- '--drive' <<<"$page" || fail "$label: the manual page lacks --drive"
  echo "$label: man velkor shows $(wc -l <<<"$page") lines"
}

root=$work/root
dpkg-deb -x "$deb" "$root"
try_prefix "$root/usr" package

DESTDIR="$work/destdir" cmake --install "$build" --prefix /opt/velkor-test >/dev/null
try_prefix "$work/destdir/opt/velkor-test" destdir
echo "package-test: all passed"
