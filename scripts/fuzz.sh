#!/usr/bin/env bash
# Builds the fuzz flavour and runs every loader's fuzz target under AddressSanitizer + UBSan;
# fails on the first crash, leak or UB.
#   scripts/fuzz.sh            the check the test command runs: 30 s per target from the seeds
#                              alone, as on a clean machine
#   scripts/fuzz.sh 600        a longer search: the given seconds per target, the corpora kept
#                              and grown in the build dir across runs
# Seeds: a few tiny committed inputs (fuzz/corpus/), small files of the generated data/ and the
# inputs that once failed (fuzz/regressions/<target>/, replayed by tests/fuzz_regression_test).
# A failing input is kept as build/fuzz/fuzz-crashes/<target>-crash-<hash>; replay it with
#   build/fuzz/fuzz_<target> <file>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$("$root/scripts/build.sh" fuzz)
data="$dir/data"
if [ $# -eq 0 ]; then
  seconds=30
  corpora="$dir/fuzz-check"
  rm -rf "$corpora"  # the check starts from the seeds every time
else
  seconds=$1
  corpora="$dir/fuzz-corpus"
fi
export ALSOFT_DRIVERS=null
export UBSAN_OPTIONS=print_stacktrace=1

# Copies the seeds of target $1 (files given after it) into its corpus directory.
seed() {
  local corpus="$corpora/$1"
  shift
  mkdir -p "$corpus"
  cp "$@" "$corpus/"
}
# The first 8 KiB of a tune: its three header pages and one page of sound.
seed_head() {
  mkdir -p "$corpora/$1"
  head -c 8192 "$2" >"$corpora/$1/head-$(basename "$2")"
}

seed string "$root"/fuzz/corpus/string/* "$root"/fuzz/corpus/savestate/*
seed savestate "$root"/fuzz/corpus/savestate/*
seed wav "$data/sfx/099.wav" "$data/sfx/003.wav"
seed_head ogg "$data/sfx/fish.ogg"
seed_head ogg "$data/sfx/Breaded.ogg"
seed png "$data/common/dpad.png" "$data/common/icons.png" "$data/common/light.png"
for failed in "$root"/fuzz/regressions/*/; do
  seed "$(basename "$failed")" "$failed"*  # every input a target once failed on
done

mkdir -p "$dir/fuzz-crashes"
for target in string savestate wav ogg png; do
  echo "=== fuzz_$target: ${seconds} s ==="
  # The game's collector keeps each load's garbage until a later step, which libFuzzer's
  # per-input leak check would scan the whole heap for at every input; leaks are still reported
  # when the run ends.
  leaks=()
  [ "$target" = savestate ] && leaks=(-detect_leaks=0)
  # -close_fd_mask=1: the game's log lines on standard output are dropped.
  "$dir/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-crashes/$target-" "${leaks[@]}" "$corpora/$target"
done
echo "No fuzz target failed."
