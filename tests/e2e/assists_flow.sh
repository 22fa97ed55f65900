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

# The rows of the box and of the assist screen, at rest: row r's bar spans y 128 + 40 (r - 1)
# to 24 below, from x 84. A chosen bar is light blue, the others dark blue.
# The pixel left of row $1's text in $work/now.png, as "R G B".
row_colour() {
    convert "$work/now.png" -format "%[pixel:p{90,$((140 + 40 * ($1 - 1)))}]\n" info: |
        tr -c '0-9,\n' ' ' | tr ',' ' '
}
# Row $1 has a bar (blue above red, where the bare panel is brown); a chosen one is light
# (green above 100).
row_bar() { local r g b; read -r r g b _ < <(row_colour "$1") && [ "$b" -gt "$r" ]; }
row_chosen() { local r g b; read -r r g b _ < <(row_colour "$1") && [ "$b" -gt "$r" ] && [ "$g" -gt 100 ]; }
chosen_row_is() { grab "$work/now.png" && row_chosen "$1"; }
# The assist screen shows: the box has six rows, the screen a seventh (Controls) below them.
CONTROLS_ROW=7
screen_open() { grab "$work/now.png" && row_bar $CONTROLS_ROW && row_chosen 1; }
screen_closed() { grab "$work/now.png" && ! row_bar $CONTROLS_ROW; }

# Game Speed's words (row 1) differ from screenshot $1: the menu behind the panel shows through
# and moves, so only pixels off by more than the fuzz count.
ROW1_TEXT_AREA=300x20+100+130
speed_changed() {
    grab "$work/now.png" || return 1
    local changed
    changed=$(compare -fuzz 20% -metric AE "$1[$ROW1_TEXT_AREA]" "$work/now.png[$ROW1_TEXT_AREA]" null: 2>&1 || true)
    awk -v c="${changed%% *}" 'BEGIN {exit !(c + 0 >= 10)}'
}

# Right held until Game Speed's words change, once.
speed_step() {
    grab "$work/before.png" || fail "no screenshot before Right"
    press_until Right "Right did not change Game Speed ($1)" speed_changed "$work/before.png"
}

# The wheel's description of the chosen difficulty: Easy's ("Easiest mode", "Nice and Easy.")
# is shorter than Normal's, which the wheel starts on.
DESCRIPTION_AREA=260x40+236+424
MIN_DESCRIPTION_WHITE=200
description_white() {
    grab "$work/now.png" && colour_count "$work/now.png[$DESCRIPTION_AREA]" '#FFFFFF'
}
easy_chosen() { local white; white=$(description_white) && [ "$white" -lt $((normal_white * 4 / 5)) ]; }

# From the title menu with the wheel focused on Normal: Up to Easy, then Fire starts the run,
# which prints the status line.
easy_run_prints_status() {
    wait_until 20 lists_at_rest || fail "the score lists never came to rest ($1)"
    normal_white=$(description_white) || fail "no screenshot of the menu ($1)"
    [ "$normal_white" -ge $MIN_DESCRIPTION_WHITE ] || fail "no description under the wheel ($1)"
    press_until Up "Up did not choose Easy ($1)" easy_chosen
    press_until space "the Easy run did not start ($1)" hides "$MENU_HEADING"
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
press_until space "Fire on the Assists row did not open the assist screen" screen_open
grab "$artifacts/assist-screen.png"
speed_step "80 %"
speed_step "60 %"
grab "$artifacts/game-speed-60.png"
press_until Escape "Back did not return to the options box" screen_closed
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
