#!/usr/bin/env bash
# The manual pages cover what the programs' own --help lists: every command of
# quorvane-trigger and every option of quorvane.
set -euo pipefail
tool=$1 program=$2
man=$(dirname "$0")/../dist
status=0
# Unescaped as groff shows it: "\-" is "-". Read whole, so that grep -q
# stopping early cannot break a pipe.
trigger_page=$(sed 's/\\-/-/g' "$man/quorvane-trigger.1")
program_page=$(sed 's/\\-/-/g' "$man/quorvane.1")
for command in $("$tool" --help | sed -n '/^Commands:/,/^$/p' | awk '/^  [a-z]/ {print $1}'); do
  grep -qE "^\.BI? \"?$command( |\"|$)" <<<"$trigger_page" ||
    { echo "manpages: quorvane-trigger $command is not in quorvane-trigger(1)"; status=1; }
done
for option in $("$program" --help | awk '/^  --/ {print $1}'); do
  grep -qE "^\.(B|BI|BR) \"?$option( |\"|$)" <<<"$program_page" ||
    { echo "manpages: quorvane $option is not in quorvane(1)"; status=1; }
done
for topic in lab.ini progress/ EXPORT; do
  grep -q "$topic" <<<"$program_page" || { echo "manpages: quorvane(1) says nothing of $topic"; status=1; }
done
[ $status -eq 0 ] && echo "manpages: every command and option is described"
exit $status
