#!/usr/bin/env bash
# The assist screen with the real game under Xvfb: from the title menu's options box, Down to
# its Assists row and Fire open the screen; Right twice sets Game Speed to 60 %; Back twice
# closes the box, which saves. An Easy run then prints "Assists: game speed 60 %" as it starts,
# and so does an Easy run of a second start of the binary in the same working folder. Every
# step waits on what the screen, the state file or the game's output shows. $1 is the build
# directory; the Xvfb wrapper provides DISPLAY.
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"
state=$work/.vantorstate
STATUS_LINE="Assists: game speed 60 %"

state_written() { [ -s "$state" ]; }

# Right held until Game Speed's words (row 1) change, once.
speed_step() {
    grab "$work/before.png" || fail "no screenshot before Right"
    press_until Right "Right did not change Game Speed ($1)" row_words_changed "$work/before.png" 1
}

# An Easy run started from the title menu prints the status line.
easy_run_prints_status() {
    start_easy_run "$1"
    wait_until 20 printed "$work/out.txt" "$STATUS_LINE" ||
        fail "no \"$STATUS_LINE\" as the run started ($1)"
}

cd "$work" || exit 1
start_game_to_menu
grep -q "$STATUS_LINE" "$work/out.txt" && fail "a status line before any assist was set"

tap_until Left "the focus never moved to the hub" wheel_unfocused
press_until space "the options box did not open" hides "$MENU_HEADING"
wait_until 10 options_at_rest || fail "the options box never came to rest"
for row in 1 2 3 4 5 6; do
    press_until Down "Down did not reach row $row of the box" chosen_row_is $row
done
press_until space "Fire on the Assists row did not open the assist screen" assist_screen_open
grab "$artifacts/assist-screen.png"
speed_step "80 %"
speed_step "60 %"
grab "$artifacts/game-speed-60.png"
press_until Escape "Back did not return to the options box" assist_screen_closed
chosen_row_is 6 || fail "the box's cursor left the Assists row"
rm -f "$state"
press_until Escape "closing the options box wrote no state file" state_written
wait_until 10 shows "$MENU_HEADING" || fail "the menu did not come back after the options box"
tap_until Right "the focus never moved back to the wheel" wheel_focused
easy_run_prints_status "first run"
f4_ends "$game" "first run"

start_game_to_menu
easy_run_prints_status "second run"
f4_ends "$game" "second run"

echo "PASS: Game Speed set to 60 % on the assist screen, saved, and announced by Easy runs of both starts"
exit 0
