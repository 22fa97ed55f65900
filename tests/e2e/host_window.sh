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

# Waits (up to 10 s) for the game to end and sets $status to its exit status.
wait_game() {
    status=0
    for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game" 2>/dev/null && fail "the game is still running"
    reap "$game" || status=$?
}

# A normal end: status 0, and OpenAL left with no open device to report on standard error.
expect_clean_end() {
    [ "$status" = 0 ] || fail "$1 ended the game with status $status"
    if grep -q 'AL lib: (EE)' out.txt; then fail "$1 left an OpenAL error line"; fi
}

# F4 as a player presses it.
press_f4() {
    xdotool keydown F4
    sleep 0.15
    xdotool keyup F4
}

geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/{split($2, s, "x"); print s[1], s[2]}')
expected="$(((screen_w - 640) / 2)) $(((screen_h - 480) / 2)) 640 480"

# 1. Window size, position and title; F4 ends the game with status 0.
start_game
for _ in $(seq 50); do [ "$(geometry)" = "$expected" ] && break; sleep 0.1; done
[ "$(geometry)" = "$expected" ] || fail "geometry '$(geometry)', expected '$expected'"
title=$(xdotool getwindowname "$wid")
[ "$title" = "Lumaphase" ] || fail "title '$title'"
sleep 0.5
press_f4
wait_game
expect_clean_end "F4"

# 1b. No audio device (OpenAL's wave writer with no file to write): F4 still ends cleanly.
: >empty.conf
start_game ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/empty.conf"
sleep 0.5
press_f4
wait_game
grep -q 'OpenAl error: alcOpenDevice failed' out.txt || fail "an audio device was opened"
expect_clean_end "F4 without an audio device"

# 2. Iconifying suspends the game (which saves its state on suspension); the close button
#    (WM_DELETE_WINDOW from the window manager) ends it with status 0, suspended or not.
openbox --sm-disable >/dev/null 2>&1 &
stop_at_exit "$!"
sleep 1
start_game
sleep 0.5
rm -f .vantorstate
xdotool windowminimize --sync "$wid"
for _ in $(seq 50); do [ -f .vantorstate ] && break; sleep 0.1; done
[ -f .vantorstate ] || fail "iconifying did not suspend the game"
xdotool windowactivate --sync "$wid"
sleep 0.3
wmctrl -i -c "$wid"
wait_game
expect_clean_end "the close button"

# 3. No display: "glfwInit failed" and status 255.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >out.txt 2>&1 || status=$?
[ "$status" = 255 ] || fail "without a display the status was $status"
[ "$(cat out.txt)" = "glfwInit failed" ] || fail "without a display the output was '$(cat out.txt)'"
echo "host_window: all checks passed"
