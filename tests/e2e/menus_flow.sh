#!/bin/sh
# The menus with the real game under Xvfb: start, open and close the options box (the state file
# then holds 203 "|"-terminated numbers), start a Normal game, pause, quit, see the game over,
# and back in the menu the score is filed at the head of Normal's last list. A second run of the
# binary loads it back and saves it unchanged. $1 is the build directory; xvfb-run provides
# DISPLAY.
set -u
BUILD=${1:?build directory}
WORK=$(mktemp -d /tmp/luma_menus_XXXXXX)
GAME_PID=""
cleanup() {
    if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    [ -f "$WORK/out.txt" ] && cat "$WORK/out.txt"
    exit 1
}

# One key held long enough for several updates to see it, then a pause for the screen to react.
key() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep "${2:-0.4}"
}

start_game() {
    "$BUILD/lumaphase" >"$WORK/out.txt" 2>&1 &
    GAME_PID=$!
    timeout 10 xdotool search --sync --limit 1 --pid "$GAME_PID" >/dev/null ||
        fail "no game window"
    sleep 2  # the asset loader, then the menu's slide-in
}

# Back in the menu ends the program with status 0.
quit_from_menu() {
    key Escape 0.5
    wait "$GAME_PID"
    status=$?
    GAME_PID=""
    [ "$status" -eq 0 ] || fail "Back in the menu ended the game with status $status"
}

# Field n (0-based) of the state file.
field() { awk -F'|' -v n="$1" '{ print $(n + 1) }' "$WORK/.vantorstate"; }

# The options box opens from the hub (focus moves left from the wheel) and closes on its gear.
options_round_trip() {
    key Left
    key space 1
    key space 1
    [ -f "$WORK/.vantorstate" ] || fail "closing the options box wrote no state file"
    grep -Eq '^(-?[0-9]+\|){203}$' "$WORK/.vantorstate" ||
        fail "state file is not 203 |-terminated numbers: $(cat "$WORK/.vantorstate")"
}

NORMAL_LAST_0=57  # last(1, 0): 36 + 21 * 1 + 2 * 0
NORMAL_LAST_1=59

cd "$WORK" || exit 1
"$BUILD/fixture_menus_state" 9 7 >/dev/null 2>&1 || fail "could not write the starting state"

start_game
grep -q "Settings Loaded" "$WORK/out.txt" || fail "the starting state did not load"
options_round_trip
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "Normal's last list did not survive the options save"

key Right      # focus back on the wheel, Normal selected
key space 5    # start the game; the level builds and its caption shows
key Escape 1   # pause
key Up         # cursor to quit
key space 1    # quit: the game-over sequence runs over the board
import -window root "$WORK/gameover.png" 2>/dev/null
convert "$WORK/gameover.png" -format %c histogram:info:- | grep -qi "#FFB4B4" ||
    fail "no game-over words on screen"
sleep 2.5      # the sequence ends, the score is filed and saved, the overlay fades
score=$(field $NORMAL_LAST_0)
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "the run's score was not filed at the head of the last list"
quit_from_menu

start_game
grep -q "Settings Loaded" "$WORK/out.txt" || fail "second run: settings did not load"
grep -q "Badges Loaded" "$WORK/out.txt" || fail "second run: badges did not load"
options_round_trip
[ "$(field $NORMAL_LAST_0)" = "$score" ] || fail "the filed score did not survive a restart"
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "Normal's last list changed across a restart"
quit_from_menu

echo "PASS: options saved, Normal game paused and quit, score $score filed and kept across runs"
exit 0
