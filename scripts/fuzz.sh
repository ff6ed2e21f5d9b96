#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on seeds made by the fixture builders:
# once with libFuzzer's small default inputs, once with inputs up to 1 MiB, where costs that grow faster than the
# input show as timeouts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DFUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
shopt -s nullglob
for fuzzer in build-fuzz/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    build-fuzz/tools/makefuzzseeds "$name" "$corpus"
    for inputs in default large; do
        options=()
        [ "$inputs" = large ] && options=(-max_len=1048576 -len_control=0)
        echo "== $name for ${seconds}s, $inputs inputs"
        "$fuzzer" "${options[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
            -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
        # libFuzzer exits non-zero on a crash, leak, timeout or out-of-memory; pipefail carries that out.
    done
done
