#!/usr/bin/env bash
# The display mode is kept between runs, on the real binary: in a fresh working folder the game
# opens in the 640 x 480 window; F11 switches to fullscreen (the Xvfb screen's size) and saves
# the state at once; F4 ends the game. Started again in the same folder it opens fullscreen: its
# window covers the whole screen and no 640 x 480 window stays. F11 back to the window, F4, and
# the next start opens the 640 x 480 window, which stays that size. Screenshots of both restarts
# are kept in $1/e2e-artifacts/display_mode/.
# $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"

MODE_FIELD=18  # the display mode in the state file, counting fields from 1 (settings element 17)

cd "$work"
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')

# The window manager hands the focus to each new window, fullscreen or not.
start_openbox

# The state file holds display mode $1.
saved_mode_is() { [ "$(cut -d'|' -f"$MODE_FIELD" .vantorstate 2>/dev/null)" = "$1" ]; }

# Starts the game, which must come up in a window of $1 x $2 with the focus and show the title
# menu; the screenshot of the whole screen is kept as $3.png.
start_in() {
    "$bin" >"$work/out.txt" 2>"$work/err.txt" &
    game=$!
    stop_at_exit "$game"
    switched_to "$1" "$2"
    wait_until 30 shows "$MENU_HEADING" || fail "the title menu never showed in the $1x$2 window"
    import -window root "$artifacts/$3.png"
}

# The game shows no viewable window of size $1 x $2 (the other mode's).
no_window_of() { ! window_shown "$1" "$2"; }

# F11 switches to a window of $1 x $2, and the state file holds mode $3 at once.
f11_to() {
    key F11 0.2  # a hot key acts on each press: a held key's repeats would switch back and forth
    switched_to "$1" "$2"
    wait_reloaded "F11 to $1x$2"
    wait_until 5 saved_mode_is "$3" || fail "F11 to $1x$2 did not save display mode $3"
}

# 1. A fresh folder: the 640 x 480 window; F11 to fullscreen, F4.
start_in "$WINDOW_W" "$WINDOW_H" first-start-window
f11_to "$screen_w" "$screen_h" 1
f4_ends "$game" "F4 in fullscreen"

# 2. The restart opens fullscreen: the window covers the screen, the first window is gone.
start_in "$screen_w" "$screen_h" restart-fullscreen
[ "$geometry" = "${screen_w}x${screen_h}+0+0" ] ||
    fail "the fullscreen window covers $geometry, not the ${screen_w}x$screen_h screen"
wait_until 5 no_window_of "$WINDOW_W" "$WINDOW_H" || fail "a 640x480 window stayed beside fullscreen"
echo "restart: fullscreen window $geometry on the ${screen_w}x$screen_h screen"

# 3. F11 back to the window, F4; the restart opens the 640 x 480 window, and it stays.
f11_to "$WINDOW_W" "$WINDOW_H" 0
f4_ends "$game" "F4 in the window"
start_in "$WINDOW_W" "$WINDOW_H" restart-window
sleep 1
no_window_of "$screen_w" "$screen_h" || fail "the window start switched to fullscreen"
focused_window_is "$WINDOW_W" "$WINDOW_H" || fail "the 640x480 window did not stay"
echo "restart: window $geometry"
f4_ends "$game" "F4 after the window restart"
echo "PASS: the display mode was kept through two restarts; screenshots in $artifacts"
