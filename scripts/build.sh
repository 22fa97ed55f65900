#!/usr/bin/env bash
# Configures and builds one flavour of the project: plain | asan | stress. Prints the build dir.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
dir="$root/build/$flavour"
case "$flavour" in
  plain)  opts=() ;;
  asan)   opts=(-DLUMA_SANITIZE=ON -DLUMA_BENCH=OFF) ;;
  stress) opts=(-DLUMA_GC_STRESS=ON -DLUMA_BENCH=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" >&2
echo "$dir"
