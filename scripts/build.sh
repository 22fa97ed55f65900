#!/usr/bin/env bash
# Configures and builds one flavour of the project: plain | game | asan | stress | fuzz. Prints
# the build dir. The game flavour shares build/plain with plain but leaves the tests and
# benchmarks out and builds only the game and its data. The fuzz flavour (clang, libFuzzer
# targets) builds only its targets and the data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
dir="$root/build/$flavour"
case "$flavour" in
  plain)  opts=(-DLUMA_TESTS=ON -DLUMA_BENCH=ON) ;;
  game)   opts=(-DLUMA_TESTS=OFF -DLUMA_BENCH=OFF); dir="$root/build/plain" ;;
  asan)   opts=(-DLUMA_SANITIZE=ON -DLUMA_BENCH=OFF) ;;
  stress) opts=(-DLUMA_GC_STRESS=ON -DLUMA_BENCH=OFF) ;;
  fuzz)   opts=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DLUMA_FUZZ=ON
                -DLUMA_TESTS=OFF -DLUMA_BENCH=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
targets=()
[ "$flavour" = game ] && targets=(--target lumaphase)
[ "$flavour" = fuzz ] && targets=(--target luma_fuzz)
cmake --build "$dir" -j "$jobs" "${targets[@]}" >&2
echo "$dir"
