#!/bin/sh
# The menus with the real game under Xvfb: start, open and close the options box (the state file
# then holds 203 "|"-terminated numbers), start a Normal game, pause, quit, see the game over,
# and back in the menu the score is filed at the head of Normal's last list. A second run of the
# binary loads it back and saves it unchanged. $1 is the build directory; the Xvfb wrapper provides
# DISPLAY.
set -u
BUILD=${1:?build directory}
. "$(dirname "$0")/../../scripts/lib/game_work.sh"
GAME_PID=""

# One key held long enough for several updates to see it, then a pause for the screen to react.
key() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep "${2:-0.4}"
}

# Screenshots until one shows (or, with "not", no longer shows) an exact colour, for at most
# $2 seconds. The menu's best-list heading is #FFC864 and is hidden by the options box, play
# and the game-over curtain; the game-over words are #FFB4B4.
screen_has() { convert "$work/shot.png" -format %c histogram:info:- | grep -qi "$1"; }
wait_for() {
    end=$(($(date +%s) + $2))
    while [ "$(date +%s)" -le "$end" ]; do
        if import -window root "$work/shot.png" 2>/dev/null; then
            if [ "${3:-}" = not ]; then screen_has "$1" || return 0; else screen_has "$1" && return 0; fi
        fi
        sleep 0.1
    done
    return 1
}
MENU_COLOUR="#FFC864"
GAME_OVER_COLOUR="#FFB4B4"

start_game() {
    "$BUILD/lumaphase" >"$work/out.txt" 2>&1 &
    GAME_PID=$!
    stop_at_exit "$GAME_PID"
    timeout 10 xdotool search --sync --limit 1 --pid "$GAME_PID" >/dev/null ||
        fail "no game window"
    wait_for "$MENU_COLOUR" 15 || fail "the title menu never showed"
}

# Back in the menu ends the program with status 0 (pressed again while an overlay still
# blocks the menu's input).
quit_from_menu() {
    tries=0
    while kill -0 "$GAME_PID" 2>/dev/null && [ "$tries" -lt 10 ]; do
        key Escape 1
        tries=$((tries + 1))
    done
    kill -0 "$GAME_PID" 2>/dev/null && fail "Back in the menu did not end the game"
    reap "$GAME_PID"
    status=$?
    GAME_PID=""
    [ "$status" -eq 0 ] || fail "Back in the menu ended the game with status $status"
}

# Field n (0-based) of the state file.
field() { awk -F'|' -v n="$1" '{ print $(n + 1) }' "$work/.vantorstate"; }

# The options box opens from the hub (focus moves left from the wheel) and closes on its gear;
# closing writes the state file.
options_round_trip() {
    rm -f "$work/.vantorstate"
    key Left
    key space 0.1
    wait_for "$MENU_COLOUR" 10 not || fail "the options box did not open"
    sleep 1  # the box slides in and ignores input until it is up
    key space 0.1
    tries=0
    while [ ! -s "$work/.vantorstate" ] && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    [ -s "$work/.vantorstate" ] || fail "closing the options box wrote no state file"
    grep -Eq '^(-?[0-9]+\|){203}$' "$work/.vantorstate" ||
        fail "state file is not 203 |-terminated numbers: $(cat "$work/.vantorstate")"
    wait_for "$MENU_COLOUR" 10 || fail "the menu did not come back after the options box"
}

NORMAL_LAST_0=57  # last(1, 0): 36 + 21 * 1 + 2 * 0
NORMAL_LAST_1=59

cd "$work" || exit 1
"$BUILD/fixture_menus_state" 9 7 >/dev/null 2>&1 || fail "could not write the starting state"

start_game
grep -q "Settings Loaded" "$work/out.txt" || fail "the starting state did not load"
options_round_trip
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "Normal's last list did not survive the options save"

key Right 0.1  # focus back on the wheel, Normal selected
key space 0.1  # start the game
wait_for "$MENU_COLOUR" 10 not || fail "the game did not start"
sleep 1
key Escape 1   # pause
key Up         # cursor to quit
rm -f "$work/.vantorstate"
key space 0.1  # quit: the game-over sequence runs over the board
wait_for "$GAME_OVER_COLOUR" 10 || fail "no game-over words on screen"
wait_for "$MENU_COLOUR" 15 || fail "the menu did not return after the game over"
[ -s "$work/.vantorstate" ] || fail "returning to the menu saved nothing"
score=$(field $NORMAL_LAST_0)
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "the run's score was not filed at the head of the last list"
quit_from_menu

start_game
grep -q "Settings Loaded" "$work/out.txt" || fail "second run: settings did not load"
grep -q "Badges Loaded" "$work/out.txt" || fail "second run: badges did not load"
options_round_trip
[ "$(field $NORMAL_LAST_0)" = "$score" ] || fail "the filed score did not survive a restart"
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "Normal's last list changed across a restart"
quit_from_menu

echo "PASS: options saved, Normal game paused and quit, score $score filed and kept across runs"
exit 0
