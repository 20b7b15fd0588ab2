# Sourced by ./run and ./test: installs the missing Debian packages and builds in build/.
set -euo pipefail

QUORVANE_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-private-dev qt6-svg-dev
  libjpeg-dev libsodium-dev libgtest-dev libbenchmark-dev fonts-dejavu-core libgl-dev
  qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
  dpkg-dev file desktop-file-utils appstream)
# Only for scripts/fuzz.sh: libFuzzer comes with Debian's clang and its runtime.
QUORVANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

quorvane_install_packages() {
  local missing=()
  for p in "${QUORVANE_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

quorvane_build() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR=$werror >/dev/null
  cmake --build build --parallel
}

# A hand-in for the scripts: a JPEG whose first comment is the record given, before
# the markers of a small exported picture (the workbench reads only the markers).
quorvane_handin() {
  local LC_ALL=C
  local file=$1 comment=$2
  local length=$((${#comment} + 2))
  {
    printf '\xff\xd8\xff\xfe'
    printf "\\x$(printf %02x $((length >> 8)))\\x$(printf %02x $((length & 255)))"
    printf '%s' "$comment"
    tail -c +3 tests/fuzz/corpus/handin/export_stage3
  } >"$file"
}
