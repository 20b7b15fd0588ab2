#!/usr/bin/env bash
# Holds the layers' direction: a folder includes only its own headers and those of the
# folders below it (app -> mainwindow -> dialogs, help -> widgets -> exercise -> analysis
# -> data; tools -> exercise, analysis, data).
# The core folders include no Qt header.
# Checks the tree it lies in, or the one given: scripts/check_layers.sh [ROOT].
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=(
  [data]="data"
  [analysis]="data analysis"
  [exercise]="data analysis exercise"
  [widgets]="data analysis exercise widgets"
  [help]="data analysis exercise widgets help"
  [dialogs]="data analysis exercise widgets dialogs"
  [mainwindow]="data analysis exercise widgets dialogs help mainwindow"
  [tools]="data analysis exercise tools"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    included=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"$hit")
    top=${included%%/*}
    [ "$top" = "$included" ] && continue  # a header beside the file
    if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
      echo "$file includes $included: $folder may include only ${allowed[$folder]}"
      status=1
    fi
  done < <(grep -rHE '^\s*#\s*include\s+"' "$folder" --include='*.h' --include='*.cpp' || true)
done
for folder in data analysis exercise; do
  if hits=$(grep -rnE '^\s*#\s*include\s+<Q' "$folder" --include='*.h' --include='*.cpp'); then
    echo "$hits"
    echo "the core ($folder) includes a Qt header"
    status=1
  fi
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
