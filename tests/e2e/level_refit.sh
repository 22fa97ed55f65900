#!/usr/bin/env bash
# A level keeps its board through window changes mid-level: a Normal game is started in the
# 640 x 480 window, the player walks to the bottom edge, and F11 switches to the 16:9 fullscreen
# mode (the Xvfb screen, 1280 x 720). The level laid out on 640 x 480 must then be shown whole at
# scale 1.5, centred (the covering fit of 640 x 360 at scale 2 would put the bottom quarter,
# player included, below the screen): the player is found on the fullscreen screenshot where its
# window position maps to, (160 + 1.5 x, 1.5 y). F11 goes back to the window, where the player
# stands where it stood; three round trips in all. F4 ends the game with status 0. Screenshots are kept in $1/e2e-artifacts/level_refit/.
# $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"

LEVEL_H=480            # the layout the level is built on in the window
PLAYER_TOLERANCE=8     # screen pixels between the found and the expected player position

cd "$work"
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')
# The level's 640 x 480 fitted whole: the smaller of the two scales, in hundredths.
scale100=$((screen_w * 100 / WINDOW_W))
[ $((screen_h * 100 / LEVEL_H)) -lt "$scale100" ] && scale100=$((screen_h * 100 / LEVEL_H))
[ $((screen_w * 100 / screen_h)) -gt $((WINDOW_W * 100 / WINDOW_H)) ] ||
    fail "the screen ${screen_w}x${screen_h} is not wider than 4:3"

# The window manager gives the fullscreen window its focus.
start_openbox

"$bin" >"$work/out.txt" 2>"$work/err.txt" &
game=$!
stop_at_exit "$game"
wait_until 20 focused_window_is "$WINDOW_W" "$WINDOW_H" || fail "no focused 640x480 game window"
wait_until 30 shows "$MENU_HEADING" || fail "the title menu never showed"

# The player is visible and stands where the previous look found it (a busy machine may show
# frames late: a walk is only over once two looks agree).
last_seen=""
player_settled() {
    player_visible || return 1
    [ "$last_seen" = "$px,$py" ] && return 0
    last_seen="$px,$py"
    sleep 0.2
    return 1
}

# A Normal game (the wheel has the focus and Normal is selected at start); once the caption has
# gone the player walks down until the bottom edge (or a mirror) stops it.
press_until space "no level after starting a Normal game" hides "$MENU_HEADING"
wait_until 20 player_visible || fail "the player never showed on the play screen"
xdotool keydown Down
wait_until 30 player_settled || fail "the player never stopped walking down"
xdotool keyup Down
last_seen=""
wait_until 10 player_settled || fail "the player never came to rest in the window"
grab "$artifacts/1-window.png"
window_x=$px
window_y=$py
echo "player at $window_x,$window_y in the ${WINDOW_W}x$WINDOW_H window"
[ "$window_y" -ge $((WINDOW_H * 3 / 4)) ] || fail "the player is not in the bottom quarter ($window_y)"

# F11 mid-level and back, three times: fullscreen shows the level's 640 x 480 whole, centred
# (the image bank reloads for the new size, play goes on); back in the window the player stands
# where it stood. Nothing compounds from one round trip to the next.
expect_x=$(((screen_w * 100 - WINDOW_W * scale100) / 200 + window_x * scale100 / 100))
expect_y=$(((screen_h * 100 - LEVEL_H * scale100) / 200 + window_y * scale100 / 100))
for trip in 1 2 3; do
    key F11 0.2  # a hot key acts on each press: a held key's repeats would switch back and forth
    switched_to "$screen_w" "$screen_h"
    wait_reloaded "going fullscreen (round trip $trip)"
    grab "$artifacts/$trip-fullscreen.png"
    player_at || fail "no screenshot of the fullscreen play screen"
    [ "$px" != none ] ||
        fail "round trip $trip: the player is not on the ${screen_w}x$screen_h screen (expected near $expect_x,$expect_y)"
    echo "round trip $trip: player at $px,$py on the ${screen_w}x$screen_h screen, expected $expect_x,$expect_y"
    near "$px" "$expect_x" "$PLAYER_TOLERANCE" && near "$py" "$expect_y" "$PLAYER_TOLERANCE" ||
        fail "round trip $trip: the player is at $px,$py, not where the level's whole, centred fit puts it ($expect_x,$expect_y)"

    key F11 0.2
    switched_to "$WINDOW_W" "$WINDOW_H"
    wait_reloaded "going back to a window (round trip $trip)"
    grab "$artifacts/$trip-window-again.png"
    player_at || fail "no screenshot of the window after round trip $trip"
    echo "round trip $trip: player at $px,$py in the window again, expected $window_x,$window_y"
    near "$px" "$window_x" "$PLAYER_TOLERANCE" && near "$py" "$window_y" "$PLAYER_TOLERANCE" ||
        fail "round trip $trip: back in the window the player is at $px,$py, not where it stood ($window_x,$window_y)"
done

press_until F4 "F4 did not end the game" game_ended
status=0
reap "$game" || status=$?
[ "$status" -eq 0 ] || fail "F4 ended the game with status $status"
echo "PASS: the player kept its place through three mid-level F11 round trips; screenshots in $artifacts"
