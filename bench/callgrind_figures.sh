#!/bin/bash
# Instructions per measured call of each headless game benchmark, counted by callgrind: only
# the timed calls are collected (game_bench toggles collection around them), and each benchmark
# runs a single iteration, so the count is repeatable on a loaded machine.
#
#   bench/callgrind_figures.sh <build-dir> [benchmark-regex]      (about a minute)
set -u
BUILD=$(cd "${1:?build directory}" && pwd) || exit 1
FILTER=${2:-BM_}
OUT=$(mktemp -d /tmp/luma_callgrind_XXXXXX)
trap 'rm -rf "$OUT"' EXIT

names=$("$BUILD/game_bench" --benchmark_list_tests=true --benchmark_filter="$FILTER")
for name in $names; do
    base=${name%/manual_time}
    ALSOFT_DRIVERS=null valgrind --tool=callgrind --collect-atstart=no \
        --callgrind-out-file="$OUT/$base.out" "$BUILD/game_bench" \
        --benchmark_filter="^$base" --benchmark_min_time=0.000001 --benchmark_format=json \
        >"$OUT/$base.json" 2>/dev/null
    iterations=$(awk -F': ' '/"iterations"/ { gsub(",", "", $2); print $2; exit }' "$OUT/$base.json")
    total=$(awk '/^totals:/ { print $2 }' "$OUT/$base.out")
    awk -v n="$base" -v t="${total:-0}" -v i="${iterations:-0}" \
        'BEGIN { printf "%-32s %12.0f instructions per call (%d calls)\n", n, i ? t / i : 0, i }'
done
