#!/usr/bin/env bash
# The core tests again under AddressSanitizer and UBSan, in build-asan/ (no windows:
# the core, the workbench tool the tests run, and the core tests). Any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quorvane_install_packages

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON \
  -DQUORVANE_BUILD_UI=OFF -DQUORVANE_WERROR=ON >/dev/null
cmake --build build-asan --parallel
cd build-asan
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
ctest --output-on-failure --parallel "$(nproc)"
