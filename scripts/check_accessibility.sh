#!/usr/bin/env bash
# The program as a screen reader meets it: the real program under Xvfb on the
# AT-SPI bus, its accessible tree walked at stage 0 and at a 3-input stage 7
# (scripts/check_accessibility.py). Needs the build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
# Debian's python3 imports pyatspi; another one earlier on the PATH cannot.
quorvane_install_packages at-spi2-core python3-pyatspi dbus xvfb xauth

program=${1:-build/quorvane}
[ -x "$program" ] || { echo "check_accessibility: $program is not built" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A home of its own: the kept exercise and the settings of this run touch no user's.
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp -r library "$scratch/library"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime"
xvfb-run -a -s '-screen 0 1024x768x24' \
  dbus-run-session -- /usr/bin/python3 scripts/check_accessibility.py \
  "$(realpath "$program")" "$scratch/library"
