#!/usr/bin/env bash
# Installs the Debian packages the project needs when some are missing: with
# apt-get as root, or through sudo; otherwise it prints the one command to run
# and fails.
#   setup.sh run    the packages for building and running the editor
#                   (debian-packages-run.txt)
#   setup.sh        those and the packages of the tests and checks
#                   (debian-packages-test.txt too)
#   setup.sh web    the run packages and those of the web page and its
#                   browser tests (debian-packages-web.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/debian-packages-run.txt")
case "${1:-test}" in
  run) ;;
  test) lists+=("$here/debian-packages-test.txt") ;;
  web) lists+=("$here/debian-packages-web.txt") ;;
  *) echo "usage: setup.sh [run|test|web]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive bash -c "$command"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  echo "Installing with sudo: ${missing[*]}"
  sudo DEBIAN_FRONTEND=noninteractive bash -c "$command"
else
  echo "Missing packages. Run as root:"
  echo "  sudo bash -c '$command'"
  exit 1
fi
