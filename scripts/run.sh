#!/usr/bin/env bash
# Installs what building and running the game need, builds the game and its data (no tests,
# benchmarks or fuzz targets) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" game
dir=$("$root/scripts/build.sh" game)
exec "$dir/lumaphase" "$@"
