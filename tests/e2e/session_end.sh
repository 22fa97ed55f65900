#!/usr/bin/env bash
# The session ended from outside, on the real binary. SIGTERM at the title menu, SIGINT with the
# options box open just after a setting changed in it, and SIGHUP while the window is unfocused
# (the game suspended, blocked waiting for events) each save the state and end the game with
# status 0, the changed setting in the file. With its standard output a pipe whose reader has
# gone, the game plays on: a save with the F1 overlay on (which prints the state first) still
# writes the file, and F4 ends the game with status 0.
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"
cd "$work" || exit 1

SFX_LEVEL=6  # field of the effects level in the state file (0 Loud ... 3 OFF)
DEBUG_LINE_AREA=320x20+0+456  # F1's overlay line at the bottom left; still on the menu without it
root=$(xwininfo -root | awk '/Window id/{print $4}')

state_saved() { grep -Eq '^(-?[0-9]+\|){203}$' .vantorstate 2>/dev/null; }
field() { awk -F'|' -v n="$1" '{ print $(n + 1) }' .vantorstate; }

# Signal $1 ends the game within 10 s with status 0, after writing a whole state file.
signal_saves_and_ends() {
    rm -f .vantorstate
    kill -s "$1" "$game"
    wait_until 10 game_ended || fail "$1: the game is still running"
    local status=0
    reap "$game" || status=$?
    [ "$status" = 0 ] || fail "$1 ended the game with status $status"
    state_saved || fail "$1 left no saved state: '$(cat .vantorstate 2>&1)'"
}

# The window loses the focus: the game suspends, which saves.
unfocus() {
    rm -f .vantorstate
    xdotool windowfocus --sync "$root"
    wait_until 10 state_saved || fail "losing the focus saved nothing"
}

# 1. At the title menu.
start_game_to_menu
signal_saves_and_ends TERM
level=$(field $SFX_LEVEL)

# 2. Options box open, the effects level just changed (one row down from the gear, then Fire:
#    the rows show the new level).
start_game_to_menu
tap_until Left "the focus never moved to the hub" wheel_unfocused
press_until space "the options box did not open" hides "$MENU_HEADING"
wait_until 10 options_at_rest || fail "the options box never came to rest"
press_until Down "the cursor never moved to the effects row" area_changed "$work/rest2.png" "$OPTION_ROWS_AREA"
wait_until 10 options_at_rest || fail "the options box did not settle on the effects row"
press_until space "the effects level never changed" area_changed "$work/rest2.png" "$OPTION_ROWS_AREA"
signal_saves_and_ends INT
[ "$(field $SFX_LEVEL)" = $(((level + 1) % 4)) ] ||
    fail "the effects level changed in the options box was not saved: $(field $SFX_LEVEL), was $level"

# 3. Unfocused: suspended and blocked waiting for events, it saves again and ends.
start_game_to_menu
unfocus
signal_saves_and_ends HUP

# 4. Standard output into a pipe whose reader takes one byte and goes.
mkfifo pipe
head -c 1 pipe >/dev/null &
reader=$!
start_game_to_menu pipe
wait "$reader"
grab "$work/before-f1.png" || fail "no screenshot of the title menu"
press_until F1 "F1 never showed the overlay's line" area_changed "$work/before-f1.png" "$DEBUG_LINE_AREA"
unfocus
alive || fail "a write to the closed pipe ended the game"
xdotool windowfocus --sync "$wid"
f4_ends "$game" "with standard output closed"

echo "session_end: all checks passed"
