#!/usr/bin/env bash
# Installs, builds and runs every test: the unit tests, the same tests under ASan/UBSan,
# and each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

log=$(mktemp)
trap 'rm -f "$log"' EXIT

bash scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)") | tee -a "$log"

bash scripts/build.sh build-asan -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/../scripts/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j"$(nproc)") | tee -a "$log"

bash scripts/fuzz.sh | tee -a "$log"

# One closing line for all three runs (each has stopped the script already if anything failed).
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | awk '{ s += $1 } END { print s + 0 }')
fuzzers=$(grep -c '^== fuzz_' "$log" || true)
echo "Tests: $((passed + fuzzers)) passed, 0 failed"
