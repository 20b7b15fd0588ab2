#!/usr/bin/env bash
# The shipped library is dist/shipped_library.txt, not whatever lies in library/:
# a trigger a teacher made there to try something must not reach the package.
# Fails on a listed file that is missing and on a file in library/ that is not
# listed, but for those the tools write there on purpose and the package never
# holds (the password file ASYNC/10000.trg, lab.ini and its lock).
set -euo pipefail
cd "$(dirname "$0")/.."
list=dist/shipped_library.txt
[ -f "$list" ] || { echo "library: no $list"; exit 1; }
status=0
while read -r file; do
  [ -z "$file" ] && continue
  [ -f "library/$file" ] || { echo "library: library/$file is listed but missing"; status=1; }
done <"$list"
while read -r file; do
  grep -qxF "$file" "$list" || { echo "library: library/$file is not in $list"; status=1; }
done < <(cd library && find . ! -type d ! -path ./ASYNC/10000.trg ! -path ./lab.ini \
  ! -path ./lab.ini.lock | sed 's|^\./||' | LC_ALL=C sort)
[ $status -eq 0 ] && echo "library: $(grep -c . "$list") shipped triggers, nothing else"
exit $status
