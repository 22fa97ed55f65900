#!/bin/sh
# Starts Lumaphase from the player's own data folder, so that its saved state (".vantorstate",
# written to the working directory) lands there whatever folder the player is in. The game and
# its data/ folder sit in ../lib/lumaphase beside this launcher's bin/ folder.
set -e
self=$(readlink -f "$0")
game=$(dirname "$self")/../lib/lumaphase/lumaphase
dir="${XDG_DATA_HOME:-$HOME/.local/share}/lumaphase"
mkdir -p "$dir"
cd "$dir"
exec "$game" "$@"
