#!/usr/bin/env bash
# Builds the Debian package from build/ and checks it as a lab's machine would
# meet it: its dependencies, the tree it installs, both metadata validators, the
# installed workbench on the installed library, and the installed program
# finding that library from anywhere. Run after ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

# Before packing: library/ holds the shipped triggers and nothing the package could take.
scripts/check_library_list.sh || exit 1

rm -f build/quorvane_*.deb build/quorvane-teacher_*.deb
log=$(cd build && cpack -G DEB 2>&1) || { echo "$log"; exit 1; }
fail() { echo "package: $*"; exit 1; }
one() {
  local found=(build/"$1"_*_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "no single $1_<version>_<arch>.deb"
  echo "${found[0]}"
}
# Two packages: the students' machines need not carry the tool that prints the answers.
deb=$(one quorvane)
teacher=$(one quorvane-teacher)
echo "package: $deb"
echo "package: $teacher"

# Computed from the binaries, plus what only run time loads.
needs() {
  local depends names
  depends=$(dpkg-deb -f "$1" Depends)
  echo "Depends of $(dpkg-deb -f "$1" Package): $depends"
  names=" $(sed -E 's/ \([^)]*\)//g; s/,//g' <<<"$depends") "
  shift
  for need in "$@"; do
    [[ "$names" == *" $need "* ]] || fail "Depends lacks $need"
  done
  [[ "$names" != *" quorvane-teacher "* ]] || fail "a package depends on quorvane-teacher"
}
needs "$deb" libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libjpeg62-turbo \
  libsodium23 fonts-dejavu-core qt6-translations-l10n qt6-qpa-plugins
needs "$teacher" libc6 libstdc++6 libqt6core6 libsodium23
for d in "$deb" "$teacher"; do
  [ "$(dpkg-deb -f "$d" Section)" = education ] || fail "$d: Section is not education"
done
dpkg-deb -c "$deb" | grep -q 'quorvane-trigger' && fail "$deb carries quorvane-trigger"
[ "$(dpkg-deb -c "$teacher" | awk '{print $6}' | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')" = \
  "./usr/bin/quorvane-trigger ./usr/share/man/man1/quorvane-trigger.1.gz " ] ||
  fail "$teacher holds more or less than the workbench and its manual page"

root=$(mktemp -d)
empty=$(mktemp -d)
trap 'rm -rf "$root" "$empty"' EXIT
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$teacher" "$root"
usr=$root/usr
# One application id names the desktop entry, the metainfo and the icon.
desktops=("$usr"/share/applications/*.desktop)
[ ${#desktops[@]} -eq 1 ] && [ -f "${desktops[0]}" ] || fail "not one desktop entry"
id=$(basename "${desktops[0]}" .desktop)
grep -qx "Icon=$id" "${desktops[0]}" || fail "the desktop entry's icon is not $id"
grep -q "<id>$id</id>" "$usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo's id is not $id"
for f in bin/quorvane bin/quorvane-trigger share/quorvane/quorvane-pages.rcc share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/man/man1/quorvane.1.gz share/man/man1/quorvane-trigger.1.gz; do
  [ -f "$usr/$f" ] || fail "missing /usr/$f"
done
cmp -s "$usr/share/quorvane/quorvane-pages.rcc" build/quorvane-pages.rcc ||
  fail "the packaged help pages are not the build's"
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "bad icon $png"
done
# The installed library is the list, file for file.
packed=$(cd "$usr/share/quorvane/library" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
listed=$(grep . dist/shipped_library.txt | LC_ALL=C sort)
[ "$packed" = "$listed" ] || fail "the packaged library is not dist/shipped_library.txt: $packed"

# Not even a hint.
out=$(desktop-file-validate "$usr/share/applications/$id.desktop")
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"

"$usr/bin/quorvane-trigger" check "$usr/share/quorvane/library"

# From an empty folder, with no other source set, the program names its own library.
line=$(cd "$empty" && env -u QUORVANE_LIBRARY -u DISPLAY -u WAYLAND_DISPLAY HOME="$empty" \
  XDG_CONFIG_HOME="$empty/config" XDG_CONFIG_DIRS="$empty/xdg" "$usr/bin/quorvane" --print-library)
echo "print-library: $line"
[ "$line" = "$usr/share/quorvane/library (the installed library)" ] || fail "wrong library: $line"
# One language: an option asking for another is refused as any unknown one.
lang=0
(cd "$empty" && "$usr/bin/quorvane" --lang en >/dev/null 2>&1) || lang=$?
[ $lang -eq 2 ] || fail "quorvane --lang en exits with $lang, not 2"

echo "package: all checks passed in $((SECONDS - start)) s"
