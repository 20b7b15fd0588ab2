#!/usr/bin/env bash
# The package check on a copy of the tree: the shipped library passes, and a
# trigger planted in library/ (or a listed one gone) fails it before anything
# is packed.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

copy() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/scripts"
  cp -r "$source/dist" "$source/library" "$tree/"
  cp "$source/scripts/check_package.sh" "$source/scripts/check_library_list.sh" "$tree/scripts/"
  # What the tools write into a library while a teacher tries them is no trigger.
  rm -f "$tree/library/ASYNC/10000.trg" "$tree/library/lab.ini" "$tree/library/lab.ini.lock"
}
fails() {  # fails WHAT COMMAND...: the command must fail saying WHAT
  local out
  if out=$("${@:2}" 2>&1); then
    echo "package: should fail on $1"
    exit 1
  fi
  grep -qF "$1" <<<"$out" || { echo "package: no word of $1 in: $out"; exit 1; }
}

copy
"$tree/scripts/check_library_list.sh" >/dev/null
echo password >"$tree/library/ASYNC/10000.trg"
echo "[General]" >"$tree/library/lab.ini"
"$tree/scripts/check_library_list.sh" >/dev/null

copy
cp "$tree/library/SYNC/10000.tgr" "$tree/library/SYNC/10099.tgr"
fails "library/SYNC/10099.tgr is not in dist/shipped_library.txt" "$tree/scripts/check_package.sh"

copy
echo x >"$tree/library/notes.txt"
fails "library/notes.txt is not in" "$tree/scripts/check_library_list.sh"

copy
rm "$tree/library/ASYNC/10002.tgr"
fails "library/ASYNC/10002.tgr is listed but missing" "$tree/scripts/check_package.sh"
echo "package: the check fails on every planted or missing library file"
