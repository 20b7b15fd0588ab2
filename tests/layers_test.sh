#!/usr/bin/env bash
# The layer check itself: a clean tree passes, and a planted include against the
# direction, or a Qt header in the core, fails it.
set -euo pipefail
check=$(dirname "$0")/../scripts/check_layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() {  # plant FOLDER LINE: a tree holding one file with that include
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/analysis" "$tree/exercise" "$tree/data"
  echo '#include "data/trigger_record.h"' >"$tree/analysis/clean.cpp"
  echo '#include "analysis/judge.h"' >"$tree/exercise/clean.cpp"
  echo "$2" >"$tree/$1/planted.cpp"
}
expect() {  # expect pass|fail FOLDER LINE
  plant "$2" "$3"
  if "$check" "$tree" >/dev/null; then result=pass; else result=fail; fi
  if [ "$result" != "$1" ]; then
    echo "layers: $2/planted.cpp with '$3' should $1"
    exit 1
  fi
}

expect pass analysis '#include "analysis/derivation.h"'
expect pass exercise '#include "data/lab_settings.h"'
expect fail analysis '#include "exercise/stage_model.h"'
expect fail analysis '#include "widgets/error_box.h"'
expect fail analysis '#include <QString>'
expect fail data '#include "analysis/judge.h"'
expect fail exercise '#include "mainwindow/canvas.h"'
echo "layers: the check fails on every planted include"
