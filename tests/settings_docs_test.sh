#!/usr/bin/env bash
# The README and the manual pages name every key of lab.ini's table (printed by
# lab_keys_list), and no lab.ini key the table lacks: in README's tables of keys
# (rows starting "| `Key` |"), and among the bold words of the manual pages'
# parts on the lab's settings.
# Usage: settings_docs_test.sh LAB_KEYS_LIST [ROOT]
set -euo pipefail
list=$1
root=${2:-$(dirname "$0")/..}
readme=$root/README.md
status=0
fail() { echo "settings_docs: $*"; status=1; }

mapfile -t table < <("$list")
[ ${#table[@]} -gt 0 ] || { echo "settings_docs: $list printed no keys"; exit 1; }
known=()  # every key as a document may write it: Key, and Group/Key outside [General]
for line in "${table[@]}"; do
  read -r group key <<<"$line"
  known+=("$key")
  [ "$group" = General ] || known+=("$group/$key")
done
is_known() {
  local name
  for name in "${known[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

# Unescaped as groff shows it: "\-" is "-".
declare -A page
for name in quorvane.1 quorvane-trigger.1; do page[$name]=$(sed 's/\\-/-/g' "$root/dist/$name"); done
# The parts of the pages that list the settings: quorvane(1)'s section on them
# and quorvane-trigger(1)'s settings command.
part_quorvane=$(awk '/^\.SH/ { on = /THE LAB.S SETTINGS/ } on' <<<"${page[quorvane.1]}")
part_trigger=$(awk '/^\.(TP|SH)/ { on = 0 } /^\.BI settings / { on = 1 } on' <<<"${page[quorvane-trigger.1]}")

for line in "${table[@]}"; do
  read -r group key <<<"$line"
  grep -qF -e "\`$key\`" -e "\`$group/$key\`" "$readme" || fail "README.md does not name $key of [$group] as \`$key\`"
  for part in quorvane.1 quorvane-trigger.1; do
    text=$part_quorvane
    [ $part = quorvane-trigger.1 ] && text=$part_trigger
    grep -qE "^\.BR? \"?($group/)?$key( |\"|$)" <<<"$text" ||
      fail "$part does not name $key of [$group] where it lists the settings"
  done
done
for group in $(printf '%s\n' "${table[@]}" | awk '{print $1}' | sort -u); do
  grep -qF "[$group]" "$readme" || fail "README.md does not name the group [$group]"
  grep -qF "[$group]" <<<"$part_quorvane" || fail "quorvane.1 does not name the group [$group]"
done

# README's tables of keys: a block of table rows with a row of a known key.
while IFS= read -r name; do
  is_known "$name" || fail "README.md lists $name, which lab.ini's table lacks"
done < <(KNOWN="${known[*]}" awk '
  /^\|/ { rows[n++] = $0; next }
  { flush() }
  END { flush() }
  function flush(   i, cell, names, count, hit) {
    count = 0; hit = 0
    for (i = 0; i < n; i++)
      if (match(rows[i], /^\| `[^`]+` \|/)) {
        cell = substr(rows[i], 4, RLENGTH - 6)
        names[count++] = cell
        if (cell in keys) hit = 1
      }
    if (hit) for (i = 0; i < count; i++) print names[i]
    n = 0
  }
  BEGIN { split(ENVIRON["KNOWN"], list, " "); for (k in list) keys[list[k]] = 1 }
' "$readme")

# The bold words of the pages' parts that look like a key (CamelCase, or GROUP/Key).
for part in quorvane.1 quorvane-trigger.1; do
  text=$part_quorvane
  [ $part = quorvane-trigger.1 ] && text=$part_trigger
  while IFS= read -r name; do
    is_known "$name" || fail "$part lists $name, which lab.ini's table lacks"
  done < <(grep -oE '^\.BR? "?([A-Z][a-z]+/)?[A-Z][a-z]+([A-Z][a-z]*)*( |"|$)' <<<"$text" |
             sed -E 's/^\.BR? "?//; s/[ "]$//')
done

[ $status -eq 0 ] && echo "settings_docs: README.md and the manual pages name the ${#table[@]} keys of lab.ini"
exit $status
