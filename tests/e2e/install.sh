#!/usr/bin/env bash
# "cmake --install" of the build directory into a fresh prefix: the game and its data side by
# side in lib/lumaphase, the launcher in bin, the desktop entry and the icons. The installed
# launcher, started from another folder, runs the installed game (it opens its window and F4
# ends it with status 0) with the player's data folder, created on the way, as its working
# directory: $XDG_DATA_HOME/lumaphase, or ~/.local/share/lumaphase when that is unset, with the
# home folder from the password database when HOME is unset too; with no home folder at all the
# launcher says so and ends with status 1.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.txt" 2>&1 \
    || { cat "$work/install.txt" >&2; fail "cmake --install failed"; }

# 1. The installed files.
game=$prefix/lib/lumaphase/lumaphase
[ -x "$game" ] || fail "no executable game at $game"
file_list() { (cd "$1" && find . -type f | sort); }
[ "$(file_list "$prefix/lib/lumaphase/data")" = "$(file_list "$build/data")" ] \
    || fail "the installed data folder differs from the generated one"
cmp -s "$prefix/lib/lumaphase/data/gfx.png" "$build/data/gfx.png" || fail "data/gfx.png differs"
[ -x "$prefix/bin/lumaphase" ] || fail "no executable launcher in bin"
desktop=$prefix/share/applications/lumaphase.desktop
[ -f "$desktop" ] || fail "no desktop entry"
for line in 'Type=Application' 'Name=Lumaphase' 'Exec=lumaphase' 'Icon=lumaphase' \
            'Categories=Game;LogicGame;'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks '$line'"
done
for size in 256 512; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/lumaphase.png
    [ -f "$icon" ] || fail "no ${size}px icon"
    # PNG header: width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w $h" = "$size $size" ] || fail "the ${size}px icon is ${w}x$h"
done

# 2. The launcher, started from another folder through the PATH.
# Runs the launcher with the given environment changes, checks the game's executable and working
# directory ($1), then ends it with F4 and expects status 0.
run_launcher() {
    local expect_cwd=$1; shift
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && exec env "$@" PATH="$prefix/bin:$PATH" ALSOFT_DRIVERS=null \
        lumaphase >"$work/out.txt" 2>&1) &
    local pid=$!
    stop_at_exit "$pid"
    timeout 20 xdotool search --sync --limit 1 --pid "$pid" >/dev/null || fail "no window appeared"
    # The launcher replaced itself with the game: same process.
    local exe cwd
    exe=$(readlink "/proc/$pid/exe")
    cwd=$(readlink "/proc/$pid/cwd")
    [ "$exe" = "$(readlink -f "$game")" ] || fail "the running program is $exe"
    [ -d "$expect_cwd" ] || fail "the launcher did not create $expect_cwd"
    [ "$cwd" = "$(readlink -f "$expect_cwd")" ] || fail "the game runs in $cwd, expected $expect_cwd"
    f4_ends "$pid" "the installed game"
    [ -z "$(ls -A "$work/elsewhere")" ] || fail "the game left files in the folder it was started from"
}

run_launcher "$work/data home/lumaphase" XDG_DATA_HOME="$work/data home"
run_launcher "$work/home/.local/share/lumaphase" -u XDG_DATA_HOME HOME="$work/home"

# 3. HOME unset too: the password database names the home folder. A stand-in getent answers
#    for it, so the real home folder is never touched.
mkdir -p "$work/passwd" "$work/no-passwd"
printf '#!/bin/sh\n[ "$1 $2" = "passwd %s" ] && echo "player:x:%s:%s::%s:/bin/sh"\n' \
    "$(id -u)" "$(id -u)" "$(id -g)" "$work/pw home" >"$work/passwd/getent"
printf '#!/bin/sh\nexit 2\n' >"$work/no-passwd/getent"
chmod +x "$work/passwd/getent" "$work/no-passwd/getent"
PATH="$work/passwd:$PATH" run_launcher "$work/pw home/.local/share/lumaphase" \
    -u XDG_DATA_HOME -u HOME
status=0
(cd "$work/elsewhere" && exec env -u XDG_DATA_HOME -u HOME \
    PATH="$work/no-passwd:$prefix/bin:$PATH" lumaphase >"$work/out.txt" 2>&1) || status=$?
[ "$status" = 1 ] || fail "with no home folder the launcher ended with status $status"
grep -q "set HOME or XDG_DATA_HOME" "$work/out.txt" ||
    fail "with no home folder the launcher gave no reason"

# 4. A home folder where the saved-state folder cannot be made: one line naming the folder and
#    the way out, status 1. A home that is a file fails for root too; a read-only home only for
#    other users.
: >"$work/home-is-a-file"
homes=("$work/home-is-a-file")
if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$work/read-only home"
    chmod a-w "$work/read-only home"
    homes+=("$work/read-only home")
fi
for home in "${homes[@]}"; do
    status=0
    (cd "$work/elsewhere" && exec env -u XDG_DATA_HOME HOME="$home" \
        PATH="$prefix/bin:$PATH" lumaphase >"$work/out.txt" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "with the home folder $home the launcher ended with status $status"
    [ "$(wc -l <"$work/out.txt")" = 1 ] &&
        grep -qF "$home/.local/share/lumaphase: set XDG_DATA_HOME to a writable folder" \
            "$work/out.txt" ||
        fail "with the home folder $home the launcher said: $(cat "$work/out.txt")"
done
# 5. The launcher's own command line, with no display: --help and --version answer with status
#    0, anything else is named with the hint to --help and refused with status 2, and none of
#    them makes the saved-state folder or starts the game.
version=$(sed -n 's/^project(Lumaphase VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
while IFS='|' read -r args expect_status expect_text; do
    status=0
    out=$(cd "$work/elsewhere" && env -u DISPLAY XDG_DATA_HOME="$work/unused" \
        "$prefix/bin/lumaphase" $args 2>&1) || status=$?
    [ "$status" = "$expect_status" ] || fail "lumaphase $args ended with status $status: $out"
    grep -qF -- "$expect_text" <<<"$out" || fail "lumaphase $args said: $out"
    [ ! -e "$work/unused" ] || fail "lumaphase $args made the saved-state folder"
done <<CASES
--help|0|Usage: lumaphase [--help | --version]
-h|0|--version      print the version and exit
--version|0|lumaphase $version
--fullscrean|2|lumaphase: unknown option '--fullscrean'
level3|2|Try 'lumaphase --help' for more information.
CASES

# 6. A relative XDG_DATA_HOME is ignored, as the XDG rules ask: the state goes to the home
#    folder's default, nothing is made under the folder the launcher was started from, and a
#    value that looks like an option reaches no command as one.
for relative in rel -x; do
    run_launcher "$work/rel home/.local/share/lumaphase" HOME="$work/rel home" \
        XDG_DATA_HOME="$relative"
done
echo "install: all checks passed"
