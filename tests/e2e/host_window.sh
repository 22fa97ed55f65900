#!/usr/bin/env bash
# The real binary on the X server this script was started under: it opens a 640x480 window
# titled "Lumaphase" centred on the screen; F4 ends it with status 0; the close button
# (WM_DELETE_WINDOW, sent through openbox) ends it with status 0; both ends close the audio
# device first, so OpenAL reports no error line, with or without a device; started without a
# display it prints "glfwInit failed" and ends with status 255.
set -euo pipefail
build=$(cd "$1" && pwd)
bin=$build/lumaphase
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
cd "$work"  # the game's state file, if any, lands here

# Starts the game (with the environment assignments given, if any) and sets $game (pid) and
# $wid (its window).
start_game() {
    env "$@" "$bin" >out.txt 2>&1 &
    game=$!
    stop_at_exit "$game"
    wid=$(timeout 20 xdotool search --sync --limit 1 --pid "$game") || fail "no window appeared"
}

# After a normal end by $1, OpenAL was left with no open device to report on standard error.
expect_no_openal_error() {
    if grep -q 'AL lib: (EE)' out.txt; then fail "$1 left an OpenAL error line"; fi
}

# The game has loaded its saved state (what it saves on suspension).
state_loaded() { printed out.txt "Highscores Loaded"; }

geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/{split($2, s, "x"); print s[1], s[2]}')
expected="$(((screen_w - 640) / 2)) $(((screen_h - 480) / 2)) 640 480"

# 1. Window size, position and title; F4 ends the game with status 0.
start_game
placed() { [ "$(geometry)" = "$expected" ]; }
wait_until 20 placed || fail "geometry '$(geometry)', expected '$expected'"
title=$(xdotool getwindowname "$wid")
[ "$title" = "Lumaphase" ] || fail "title '$title'"
f4_ends "$game" "F4"
expect_no_openal_error F4

# 1b. No audio device (OpenAL's wave writer with no file to write): F4 still ends cleanly.
: >empty.conf
start_game ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/empty.conf"
f4_ends "$game" "F4 without an audio device"
expect_no_openal_error "F4 without an audio device"
grep -q 'OpenAl error: alcOpenDevice failed' out.txt || fail "an audio device was opened"

# 2. Iconifying suspends the game (which saves its state on suspension); the close button
#    (WM_DELETE_WINDOW from the window manager) ends it with status 0, suspended or not.
start_openbox
start_game
wait_until 20 state_loaded || fail "the game never loaded its state"
rm -f .vantorstate
xdotool windowminimize --sync "$wid"
state_saved() { [ -f .vantorstate ]; }
wait_until 10 state_saved || fail "iconifying did not suspend the game"
xdotool windowactivate --sync "$wid"
wmctrl -i -c "$wid"
ends_cleanly "$game" "the close button"
expect_no_openal_error "the close button"

# 3. No display: "glfwInit failed" and status 255.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >out.txt 2>&1 || status=$?
[ "$status" = 255 ] || fail "without a display the status was $status"
[ "$(cat out.txt)" = "glfwInit failed" ] || fail "without a display the output was '$(cat out.txt)'"
echo "host_window: all checks passed"
