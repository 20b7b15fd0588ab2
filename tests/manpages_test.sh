#!/usr/bin/env bash
# The manual pages cover what the programs' own --help lists: every command of
# quorvane-trigger and every option of quorvane.
set -euo pipefail
tool=$1 program=$2
man=$(dirname "$0")/../dist
status=0
# Unescaped as groff shows it: "\-" is "-".
page() { sed 's/\\-/-/g' "$man/$1"; }
for command in $("$tool" --help | sed -n '/^Commands:/,/^$/p' | awk '/^  [a-z]/ {print $1}'); do
  page quorvane-trigger.1 | grep -qE "^\.BI? \"?$command( |\"|$)" ||
    { echo "manpages: quorvane-trigger $command is not in quorvane-trigger(1)"; status=1; }
done
for option in $("$program" --help | awk '/^  --/ {print $1}'); do
  page quorvane.1 | grep -qE "^\.(B|BI|BR) \"?$option( |\"|$)" ||
    { echo "manpages: quorvane $option is not in quorvane(1)"; status=1; }
done
for topic in lab.ini progress/ EXPORT; do
  page quorvane.1 | grep -q "$topic" || { echo "manpages: quorvane(1) says nothing of $topic"; status=1; }
done
[ $status -eq 0 ] && echo "manpages: every command and option is described"
exit $status
