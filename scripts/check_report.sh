#!/usr/bin/env bash
# Opens a report of hand-ins (quorvane-trigger handins --report) in a real
# browser, Debian's chromium, and prints it to PDF: fails unless the PDF is A4
# and its first page, rendered by pdftoppm, is not blank. Installs chromium and
# poppler-utils when missing; builds the workbench when it is not built.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quorvane_install_packages chromium poppler-utils

tool=build/tools/quorvane-trigger
[ -x "$tool" ] || quorvane_build

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-report-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/handins"

for k in $(seq 1 40); do
  stage=$((k % 9))
  attempts="$((k % 3 + 1)) $((k % 5 + 1)) $((k % 2 + 1)) $((k % 4)) $((k % 3)) 1 $((k % 2))"
  errors="$((k % 4)) $((k % 7)) 1 0 $((k % 3)) 0 0"
  seconds="$((k * 7)) $((k * 11)) 60 90 $((k * 3)) 20 40"
  quorvane_handin "$work/handins/$(printf '%02d' "$k") <&\"x'.jpg" "program=Quorvane
version=1.0
trigger=RS<&\"'
group=ASYNC
file=ASYNC\\10000.tgr
record=x
stage=$stage
complete=no
exported=2026-12-22T08:$(printf '%02d' $((k % 60))):00+03:00
attempts=$attempts
errors=$errors
seconds=$seconds
"
done
quorvane_handin "$work/handins/old.jpg" "program=Quorvane
version=1.0
trigger=CT
group=SYNC
file=SYNC\\10000.tgr
record=x
stage=8
complete=yes
exported=2026-12-22T09:00:00+03:00
"

"$tool" handins "$work/handins" --report "$work/report.html"

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
if ! timeout 180 chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --no-pdf-header-footer \
  --print-to-pdf="$work/report.pdf" "file://$work/report.html" >"$work/chromium.log" 2>&1; then
  cat "$work/chromium.log" >&2
  echo "check_report: chromium could not print the report" >&2
  exit 1
fi
[ -s "$work/report.pdf" ] || { cat "$work/chromium.log" >&2; echo "check_report: no PDF" >&2; exit 1; }

size=$(pdfinfo "$work/report.pdf" | sed -n 's/^Page size: *//p')
pages=$(pdfinfo "$work/report.pdf" | sed -n 's/^Pages: *//p')
case "$size" in
  *"(A4)"*) ;;
  *) echo "check_report: the printed report is not A4 but \"$size\"" >&2; exit 1 ;;
esac

# The first page in grey at 30 dpi: enough dark pixels mean something was printed.
pdftoppm -f 1 -l 1 -r 30 -gray "$work/report.pdf" "$work/page"
page=$(ls "$work"/page*.pgm)
{ read -r magic; read -r dims; read -r maxval; } <"$page"
header=$((${#magic} + ${#dims} + ${#maxval} + 3))
dark=$(tail -c +$((header + 1)) "$page" | od -An -v -tu1 |
  awk '{ for (i = 1; i <= NF; i++) if ($i < 128) n++ } END { print n + 0 }')
if [ "$dark" -lt 200 ]; then
  echo "check_report: the first page is blank ($dark dark pixels)" >&2
  exit 1
fi
echo "check_report: $pages page(s), $size, $dark dark pixels on the first page at 30 dpi"
