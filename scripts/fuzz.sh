#!/usr/bin/env bash
# Builds the libFuzzer targets with Debian's clang (installed when missing) and runs each for a while
# over its corpus (build-fuzz/corpus/<name>, seeded from fuzz/corpus/<name>).
# Usage: scripts/fuzz.sh [SECONDS_EACH]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
need=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
fi
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOSHI_FUZZ=ON \
    -DBUILD_TESTING=OFF -DHOSHI_SOUNDS=OFF >/dev/null
targets=(records markup scene_file driver ending_script)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
for t in "${targets[@]}"; do
    # What a run finds is kept in the build folder for the next run, seeded from the tracked corpus;
    # the source tree is never written, so a clean clone stays clean.
    work="build-fuzz/corpus/$t"
    mkdir -p "$work"
    cp -rn "fuzz/corpus/$t/." "$work/"
    log="$(mktemp)"
    echo "fuzz_$t: $seconds s"
    set +e
    ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$t-" "$work" >"$log" 2>&1
    status=$?
    set -e
    grep -E "^(Done|stat::number_of_executed_units)|ERROR|SUMMARY|deadly|timeout" "$log" || true
    rm -f "$log"
    [ "$status" = 0 ] || { echo "fuzz_$t found a fault: build-fuzz/crash-$t-*"; exit 1; }
done
