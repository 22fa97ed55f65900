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
}

# Share (percent) of pure black pixels in area $2 (WxH+X+Y) of image $1.
black_percent() {
    convert "$1" -crop "$2" +repage -fill white +opaque black -format '%[fx:int(100 * (1 - mean))]' info:
}

# The window's picture $1 is the same in two pictures taken 0.3 s apart (the second is kept).
window_still() {
    import -window "$wid" "$work/still.png" || return 1
    sleep 0.3
    import -window "$wid" "$1" || return 1
    [ "$(compare -metric AE "$work/still.png" "$1" null: 2>&1)" = 0 ]
}

# Share of black in the rows below the old height and the columns right of the old width of
# picture $1 of the window resized to $2 x $3, into $rows_black and $columns_black.
grown_black() {
    rows_black=$(black_percent "$1" "${2}x$(($3 - WINDOW_H))+0+$WINDOW_H")
    columns_black=$(black_percent "$1" "$(($2 - WINDOW_W))x${3}+${WINDOW_W}+0")
}
right_frame() {
    window_still "$artifacts/before.png" && grown_black "$artifacts/before.png" "$1" "$2" &&
        [ "$rows_black" -lt 50 ] && [ "$columns_black" -lt 50 ]
}

# After the resize to $1 x $2 ($3 names it): the window shows a still picture with no black band
# where it grew, and once the pointer has crossed it, the same picture.
expect_right_frame() {
    local width=$1 height=$2 what=$3
    rows_black=unknown columns_black=unknown
    wait_until 10 window_shown "$width" "$height" || fail "$what: the window is not ${width}x$height"
    wait_until 20 right_frame "$width" "$height" ||
        fail "$what: $rows_black% black below the old height, $columns_black% right of the old width"
    xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
    xdotool mousemove 0 0
    wait_until 20 window_still "$artifacts/after.png" || fail "$what: the window never came to rest"
    local differ
    differ=$(compare -metric AE "$artifacts/before.png" "$artifacts/after.png" null: 2>&1)
    [ "$differ" = 0 ] ||
        fail "$what: $differ pixels changed when the pointer crossed the window (pictures in $artifacts)"
    end_program "$game"
}

# 1. No window manager: the window is resized while another window has the focus.
start_game_to_menu
unfocus
xdotool windowsize --sync "$wid" 800 600
expect_right_frame 800 600 "resized to 800x600"

# 2. Openbox maximises the window while a small window kept above it has the focus (openbox
#    hands the focus back from the root window).
start_openbox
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
