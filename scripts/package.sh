#!/usr/bin/env bash
# Builds the game and its data and makes the Debian package of it with `cpack -G DEB`:
# build/plain/lumaphase_<version>_amd64.deb, whose path it prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" game
dir=$("$root/scripts/build.sh" game)
cmake --build "$dir" --target luma_docs >&2
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/lumaphase_*_amd64.deb
