#!/usr/bin/env bash
# The menus with the real game under Xvfb: start, open and close the options box (the state file
# then holds 203 "|"-terminated numbers), start a Normal game, pause, quit, see the game over,
# and back in the menu the score is filed at the head of Normal's last list. A second run of the
# binary loads it back and saves it unchanged. Every step waits on what the screen or the state
# file shows. $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"
state=$work/.vantorstate

GAME_OVER_WORDS='#FFB4B4'  # "Quit" / "Game" of the game-over overlay
NORMAL_LAST_0=57  # last(1, 0): 36 + 21 * 1 + 2 * 0
NORMAL_LAST_1=59

# Field n (0-based) of the state file.
field() { awk -F'|' -v n="$1" '{ print $(n + 1) }' "$state"; }
state_written() { [ -s "$state" ]; }

# The options box opens from the hub (focus moves left from the wheel) and closes on its gear;
# closing writes the state file.
options_round_trip() {
    rm -f "$state"
    tap_until Left "the focus never moved to the hub" wheel_unfocused
    press_until space "the options box did not open" hides "$MENU_HEADING"
    wait_until 10 options_at_rest || fail "the options box never came to rest"
    press_until space "closing the options box wrote no state file" state_written
    grep -Eq '^(-?[0-9]+\|){203}$' "$state" ||
        fail "state file is not 203 |-terminated numbers: $(cat "$state")"
    wait_until 10 shows "$MENU_HEADING" || fail "the menu did not come back after the options box"
    wait_until 10 options_gone || fail "the options box did not slide away"
}

cd "$work" || exit 1
"$build/fixture_menus_state" 9 7 >/dev/null 2>&1 || fail "could not write the starting state"

start_game_to_menu
grep -q "Settings Loaded" "$work/out.txt" || fail "the starting state did not load"
options_round_trip
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "Normal's last list did not survive the options save"

tap_until Right "the focus never moved back to the wheel" wheel_focused  # Normal selected
press_until space "the game did not start" hides "$MENU_HEADING"
wait_until 20 player_visible || fail "the player never showed on the play screen"
press_until Escape "Escape did not pause the game" pause_shown
resume_top=$ring_top
press_until Up "the pause cursor never moved up to quit" pause_ring_above "$resume_top"
rm -f "$state"
press_until space "no game-over words after quitting" held shows "$GAME_OVER_WORDS"
wait_until 20 shows "$MENU_HEADING" || fail "the menu did not return after the game over"
wait_until 10 state_written || fail "returning to the menu saved nothing"
score=$(field $NORMAL_LAST_0)
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "the run's score was not filed at the head of the last list"
key_ends Escape "$game" "Back in the menu"

start_game_to_menu
grep -q "Settings Loaded" "$work/out.txt" || fail "second run: settings did not load"
grep -q "Badges Loaded" "$work/out.txt" || fail "second run: badges did not load"
options_round_trip
[ "$(field $NORMAL_LAST_0)" = "$score" ] || fail "the filed score did not survive a restart"
[ "$(field $NORMAL_LAST_1)" = 7 ] || fail "Normal's last list changed across a restart"
key_ends Escape "$game" "Back in the menu, second run"

echo "PASS: options saved, Normal game paused and quit, score $score filed and kept across runs"
exit 0
