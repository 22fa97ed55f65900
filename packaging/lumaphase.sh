#!/bin/sh
# Starts Lumaphase from the player's own data folder, so that its saved state (".vantorstate",
# written to the working directory) lands there whatever folder the player is in. The game and
# its data/ folder sit in ../lib/lumaphase beside this launcher's bin/ folder. Without HOME the
# home folder comes from the password database; with neither, and no XDG_DATA_HOME, it says so
# and ends with status 1.
set -e
self=$(readlink -f "$0")
game=$(dirname "$self")/../lib/lumaphase/lumaphase
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
if [ -z "${XDG_DATA_HOME:-}" ] && [ -z "$home" ]; then
    echo "lumaphase: no home folder for the saved state: set HOME or XDG_DATA_HOME" >&2
    exit 1
fi
dir="${XDG_DATA_HOME:-$home/.local/share}/lumaphase"
mkdir -p "$dir"
cd "$dir"
exec "$game" "$@"
