#!/usr/bin/env bash
# The real game under Xvfb at the edges of loading and naming. A FIFO as ./.vantorstate (itself
# or behind a symlink) and a symlink to /dev/zero read as a damaged state: the title menu shows
# and F4 ends the game with status 0. The game copied into folders named with a character beyond
# 16 bits, a Latin-1 byte and a combining accent finds its assets: the title menu shows on a
# screenshot that is not blank. Without its data folder it prints one line naming that folder on
# standard error and runs on until F4; a file of it that is missing, damaged or too small is named
# there with its reason. Two copies in one folder: the second says so on standard error and never
# replaces the state file. $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
MENU_COLOUR="#FFC864"  # the title menu's best-list heading, drawn with the data folder's font
label=""

# Screenshots until the title menu shows, for at most $1 seconds; the last one is shot.png.
menu_shows() {
    local end=$(($(date +%s) + $1))
    while [ "$(date +%s)" -le "$end" ]; do
        if import -window root "$work/shot.png" 2>/dev/null &&
            convert "$work/shot.png" -format %c histogram:info:- | grep -qi "$MENU_COLOUR"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts the game $1 in folder $2 and waits for its window; sets $game and $window. Its output
# goes to $work/out$3.txt and $work/err$3.txt ($3 may be left out).
start_game() {
    (cd "$2" && exec env ALSOFT_DRIVERS=null "$1" >"$work/out${3:-}.txt" 2>"$work/err${3:-}.txt") &
    game=$!
    stop_at_exit "$game"
    window=$(timeout 20 xdotool search --sync --limit 1 --pid "$game") || fail "$label: no window"
}

# Waits up to 20 s for the game's output $1 (in $work) to hold the line $2.
says() { wait_until 20 printed "$work/$1" "$2"; }

# Lines of the game's output $1 that are a whole saved state (printed with F1's overlay on).
state_lines() { grep -Ec '^(-?[0-9]+\|){203}$' "$1" || true; }
more_state_lines() { [ "$(state_lines "$1")" -gt "$2" ]; }

# The state file's inode and change time: a save replaces the file, so both change.
state_stamp() { stat -c '%i %z' "$1"; }


# Runs the game $1 in folder $2 until its title menu shows on a screenshot that is not blank.
run_to_menu() {
    start_game "$1" "$2"
    menu_shows 20 || fail "$label: the title menu never showed"
    local colours
    colours=$(identify -format %k "$work/shot.png")
    [ "$colours" -ge 16 ] || fail "$label: the screen looks blank ($colours colours)"
    f4_ends "$game" "$label"
}

# 1. State files that are not regular files: read at once as a damaged state.
special_state() {
    label=$1
    local folder=$work/state
    rm -rf "$folder"
    mkdir -p "$folder"
    case "$1" in
        fifo) mkfifo "$folder/.vantorstate" ;;
        "symlink to a fifo") mkfifo "$folder/pipe" && ln -s pipe "$folder/.vantorstate" ;;
        "symlink to /dev/zero") ln -s /dev/zero "$folder/.vantorstate" ;;
    esac
    run_to_menu "$build/lumaphase" "$folder"
    grep -q "Settings Checksum Invalid" "$work/out.txt" || fail "$label: not read as damaged"
}
special_state fifo
special_state "symlink to a fifo"
special_state "symlink to /dev/zero"

# 2. The game in folders whose names are not plain 16-bit UTF-8.
for name in $'games-\xf0\x9f\x8e\xae' $'caf\xe9' $'cafe\xcc\x81'; do
    label="folder $(printf '%q' "$name")"
    folder=$work/$name
    mkdir -p "$folder"
    cp "$build/lumaphase" "$folder/"
    ln -s "$build/data" "$folder/data"
    run_to_menu "$folder/lumaphase" "$work"
done

# 3. No data folder: one line on standard error naming it, and the game runs on.
label="no data folder"
folder=$work/bare
mkdir -p "$folder"
cp "$build/lumaphase" "$folder/"
start_game "$folder/lumaphase" "$work"
named() { grep -qF "$folder/data" "$work/err.txt"; }
wait_until 20 named || fail "$label: nothing named $folder/data on standard error"
kill -0 "$game" 2>/dev/null || fail "$label: the game ended"
f4_ends "$game" "$label"
[ "$(grep -cF "$folder/data" "$work/err.txt")" = 1 ] ||
    fail "$label: not one line naming $folder/data on standard error: $(cat "$work/err.txt")"

# 4. Two copies in one folder: the second says once on standard error that another Lumaphase
# uses the folder, and none of its saves (here: losing the focus, before and after the first
# copy has ended) replaces the state file the first copy wrote.
label="two copies"
folder=$work/shared
mkdir -p "$folder"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
start_game "$build/lumaphase" "$folder" 1
first=$game
first_window=$window
says out1.txt "Highscores Loaded" || fail "$label: the first copy did not load its state"
start_game "$build/lumaphase" "$folder" 2
second=$game
second_window=$window
says out2.txt "Highscores Loaded" || fail "$label: the second copy did not load its state"
xdotool windowfocus --sync "$first_window"
xdotool windowfocus --sync "$root"  # the first copy saves on losing the focus
state_saved() { [ -s "$folder/.vantorstate" ]; }
wait_until 10 state_saved || fail "$label: the first copy saved nothing on losing the focus"
xdotool windowfocus --sync "$first_window"
f4_ends "$first" "$label: first copy"
stamp=$(state_stamp "$folder/.vantorstate")
# With F1's overlay on, the second copy prints each state it saves: each focus loss is seen to
# have saved before the file is looked at.
xdotool windowfocus --sync "$second_window"
tap F1
for _ in 1 2; do
    xdotool windowfocus --sync "$second_window"
    saves=$(state_lines "$work/out2.txt")
    xdotool windowfocus --sync "$root"
    wait_until 10 more_state_lines "$work/out2.txt" "$saves" ||
        fail "$label: the second copy never saved on losing the focus"
done
[ "$(state_stamp "$folder/.vantorstate")" = "$stamp" ] ||
    fail "$label: the second copy replaced the state file"
xdotool windowfocus --sync "$second_window"
f4_ends "$second" "$label: second copy"
expected="Lumaphase: another Lumaphase is using the folder $folder, so this copy will not save its scores or settings"
[ "$(cat "$work/err2.txt")" = "$expected" ] ||
    fail "$label: the second copy's standard error is not the one line: $(cat "$work/err2.txt")"
[ ! -s "$work/err1.txt" ] || fail "$label: the first copy printed errors: $(cat "$work/err1.txt")"

# 5. Files of the data folder that cannot be loaded: each named once on standard error with its
#    path and the reason, and the game runs on until F4; an image too small for its frames is
#    named before the runtime error it raises ends the game.
label="damaged data files"
folder=$work/damaged
mkdir -p "$folder"
cp "$build/lumaphase" "$folder/"
cp -r "$build/data" "$folder/data"
rm "$folder"/data/gfx*.png
head -c 3000 "$build/data/fonts/shadow_editundo.png" >"$folder/data/fonts/shadow_editundo.png"
start_game "$folder/lumaphase" "$work"
both_named() { [ "$(grep -c "^Lumaphase: cannot load" "$work/err.txt")" -ge 2 ]; }
wait_until 20 both_named || fail "$label: the damaged files were not named: $(cat "$work/err.txt")"
kill -0 "$game" 2>/dev/null || fail "$label: the game ended"
f4_ends "$game" "$label"
for line in "$folder/data/gfx.png (missing)" \
            "$folder/data/fonts/shadow_editundo.png (damaged, or not a PNG image)"; do
    [ "$(grep -cxF "Lumaphase: cannot load $line" "$work/err.txt")" = 1 ] ||
        fail "$label: not one line naming $line: $(cat "$work/err.txt")"
done
[ "$(wc -l <"$work/err.txt")" = 2 ] || fail "$label: other lines: $(cat "$work/err.txt")"

label="an image too small for its frames"
convert -size 8x8 xc:red "$folder/data/gfx.png"
cp "$build/data/fonts/shadow_editundo.png" "$folder/data/fonts/"
status=0
(cd "$work" && timeout 20 env ALSOFT_DRIVERS=null "$folder/lumaphase" </dev/null \
    >"$work/out.txt" 2>"$work/err.txt") || status=$?
[ "$status" = 255 ] || fail "$label: status $status"
grep -qxF "Lumaphase: cannot load $folder/data/gfx.png (8 x 8 pixels: too small for 49 frames of 36 x 36)" \
    "$work/err.txt" || fail "$label: not named: $(cat "$work/err.txt")"
echo "state_paths: all checks passed"
