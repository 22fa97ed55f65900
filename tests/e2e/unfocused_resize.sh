#!/usr/bin/env bash
# A window resized while it has no focus (the game suspended, blocked waiting for events) shows
# the right frame at once, on the real binary: resized to 800x600 with no window manager, and
# maximised by openbox. The window's pixels must not change when the pointer then crosses it
# (which wakes the game), and the rows and columns the resize added must not be left black.
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"
cd "$work" || exit 1

# The window that takes the focus from the game: the root window, or a window of its own under
# a window manager.
holder=$(xwininfo -root | awk '/Window id/{print $4}')

state_saved() { [ -s .vantorstate ]; }

# The window loses the focus; the game suspends (and saves, which shows it has).
unfocus() {
    rm -f .vantorstate
    xdotool windowactivate --sync "$holder" 2>/dev/null || xdotool windowfocus --sync "$holder"
    wait_until 10 state_saved || fail "the game did not suspend without the focus"
    sleep 0.5
}

# Share (percent) of pure black pixels in area $2 (WxH+X+Y) of image $1.
black_percent() {
    convert "$1" -crop "$2" +repage -fill white +opaque black -format '%[fx:int(100 * (1 - mean))]' info:
}

# After the resize to $1 x $2 ($3 names it): what the window shows, then the same once the pointer
# has crossed it, must be equal, with no black band where the window grew.
expect_right_frame() {
    local width=$1 height=$2 what=$3
    wait_until 10 window_shown "$width" "$height" || fail "$what: the window is not ${width}x$height"
    sleep 1.5
    import -window "$wid" "$artifacts/before.png" || fail "no picture of the window"
    xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
    sleep 0.3
    xdotool mousemove 0 0
    sleep 1
    import -window "$wid" "$artifacts/after.png" || fail "no picture of the window"
    local differ
    differ=$(compare -metric AE "$artifacts/before.png" "$artifacts/after.png" null: 2>&1)
    [ "$differ" = 0 ] ||
        fail "$what: $differ pixels changed when the pointer crossed the window (pictures in $artifacts)"
    local band
    band=$(black_percent "$artifacts/before.png" "${width}x$((height - WINDOW_H))+0+$WINDOW_H")
    [ "$band" -lt 50 ] || fail "$what: the rows below the old height are $band% black"
    band=$(black_percent "$artifacts/before.png" "$((width - WINDOW_W))x${height}+${WINDOW_W}+0")
    [ "$band" -lt 50 ] || fail "$what: the columns right of the old width are $band% black"
    end_program "$game"
}

# 1. No window manager: the window is resized while another window has the focus.
start_game_to_menu
unfocus
xdotool windowsize --sync "$wid" 800 600
expect_right_frame 800 600 "resized to 800x600"

# 2. Openbox maximises the window while a small window kept above it has the focus (openbox
#    hands the focus back from the root window).
openbox --sm-disable >/dev/null 2>&1 &
stop_at_exit "$!"
sleep 1
xmessage -geometry 120x40-0-0 focus >/dev/null 2>&1 &
stop_at_exit "$!"
holder=$(timeout 10 xdotool search --sync --limit 1 --class Xmessage) || fail "no xmessage window"
wmctrl -i -r "$holder" -b add,above
start_game_to_menu
unfocus
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
window_size() { xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}'; }
maximised() { read -r max_w max_h < <(window_size) && [ "$max_w" -gt 1000 ]; }
wait_until 10 maximised || fail "openbox did not maximise the window"
expect_right_frame "$max_w" "$max_h" "maximised by openbox"

echo "unfocused_resize: all checks passed"
