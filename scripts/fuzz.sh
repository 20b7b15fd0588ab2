#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in build-fuzz/ (clang, ASan and UBSan,
# the core only) and runs each for SECONDS, 20 unless given; a crash or a failed
# property fails the run and leaves the input in build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS [TARGET...]]     e.g. scripts/fuzz.sh 3600 record
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
seconds=${1:-20}
targets=("${@:2}")
quorvane_install_packages "${QUORVANE_FUZZ_PACKAGES[@]}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVANE_FUZZ=ON -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON >/dev/null
cmake --build build-fuzz --parallel
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# A UBSan report ends the run like a crash, so libFuzzer keeps the input.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
mkdir -p build-fuzz/artifacts
failed=()
for target in "${targets[@]}"; do
  # New inputs go to the build's own corpus; the seeds in the repository stay as they are.
  mkdir -p "build-fuzz/corpus/$target"
  log="build-fuzz/$target.log"
  echo "fuzz $target: ${seconds} s"
  if "build-fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=60 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz/artifacts/$target-" \
    "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -a '^Done ' "$log" || true
  else
    grep -a -v '^#[0-9]' "$log" | tail -40
    echo "FAILED: $target (log $log, input in build-fuzz/artifacts/)"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
