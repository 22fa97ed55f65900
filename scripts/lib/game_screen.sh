# Helpers of the bash scripts that drive the real game under X (tests/e2e), sourced after
# game_work.sh: a fail that keeps a screenshot, pressing keys until their effect shows, finding
# the game's window and grabbing its area of the screen, counting exact colours, what the title
# menu, the options box and the pause screen show, finding the player on the play screen, and
# waiting out the loader after a window switch. The sourcing script sets $build (the
# build directory) and starts the game, $bin, into $game (its output in $work/out.txt and
# $work/err.txt); these helpers set $wid, $geometry and $shown_wid (the window) and $px, $py
# (the player).

# The game, and an emptied folder for the calling script's screenshots.
bin=$build/lumaphase
artifacts=$build/e2e-artifacts/$(basename "$0" .sh)
rm -rf "$artifacts"
mkdir -p "$artifacts"

# The game's process, its window and the player: none yet.
game=""
wid=""
geometry=""
shown_wid=""
px=none
py=none

# Exact colours of the generated art (the window is drawn 1:1, so they come back exact), and the
# window's size at start.
LOADING_BLUE='#007DFF'  # the loading spinner's leading dot
MENU_HEADING='#FFC864'  # the menu's best-list heading; hidden by the options box and play
WINDOW_W=640
WINDOW_H=480

# [SECTION] Failing, waiting and keys

# Failing here also keeps a screenshot and shows the game's standard error.
fail() {
    echo "FAIL: $*" >&2
    [ -n "$geometry" ] && grab "$artifacts/failure.png" && echo "  screen: $artifacts/failure.png" >&2
    [ -f "$work/out.txt" ] && sed 's/^/  game stdout: /' "$work/out.txt" >&2
    [ -f "$work/err.txt" ] && sed 's/^/  game stderr: /' "$work/err.txt" >&2
    exit 1
}

# $1 and $2 are within $3 of each other.
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }

# One key tapped, then time for the screen to react.
key() {
    tap "$1"
    sleep "${2:-0.4}"
}

alive() { kill -0 "$game" 2>/dev/null; }
game_ended() { ! alive; }

# Key $1 held until "${@:3}" succeeds (at most 10 s), then released; fails with message $2.
# Used for presses that act once per press, so that a busy machine that lets a whole short
# press pass between two updates cannot lose it.
press_until() {
    local name=$1 message=$2
    shift 2
    xdotool keydown "$name"
    sleep 0.12
    if ! wait_until 10 "$@"; then
        xdotool keyup "$name"
        fail "$message"
    fi
    xdotool keyup "$name"
    sleep 0.2
}

# "$@" with the game held still around it (held_for), about ten updates between two calls.
held() { held_for "$game" 0.1 "$@"; }

# The loader's spinner shows in a window of the game (into $wid), which may have only just
# opened.
loading_shown() {
    local w
    for w in $(xdotool search --pid "$game" 2>/dev/null); do
        wid=$w
        shows "$LOADING_BLUE" 100 && return 0
    done
    return 1
}

# Key $1 tapped until "${@:3}" succeeds, waiting up to 3 s after each tap, at most 5 taps; fails
# with message $2. For a key the screen ignores for a while after it changes (the options box
# holds the menu's keys until it has slid away): a key held through that time would be taken
# for the same press, a new tap is a new press.
tap_until() {
    local name=$1 message=$2 tap
    shift 2
    for tap in 1 2 3 4 5; do
        tap "$name"
        wait_until 3 "$@" && return 0
    done
    fail "$message"
}

# [SECTION] Window and screenshots

# Window $1's map state, size and area of the screen: "IsViewable 640x480 640x480+320+120".
window_info() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/{x=$4}
        /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} /Map State:/{m=$3}
        END{if (m) print m, w "x" h, w "x" h "+" x "+" y}'
}

# The game's viewable window of the given size ($1 x $2) that has the focus, into $wid, and its
# area of the screen into $geometry; with $3, only once the window is back at that area (openbox
# animates a window it restores).
focused_window_is() {
    local w info
    for w in $(xdotool search --pid "$game" 2>/dev/null); do
        info=$(window_info "$w")
        if [ "${info% *}" = "IsViewable $1x$2" ] && [ "${info##* }" = "${3:-${info##* }}" ] &&
            [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; then
            wid=$w
            geometry=${info##* }
            return 0
        fi
    done
    return 1
}

# A viewable window of the game of size $1 x $2 exists: into $shown_wid.
window_shown() {
    local w info
    for w in $(xdotool search --pid "$game" 2>/dev/null); do
        info=$(window_info "$w")
        [ "${info% *}" = "IsViewable $1x$2" ] || continue
        shown_wid=$w
        return 0
    done
    return 1
}

# After a window switch: the new window of size $1 x $2 is shown and activated (openbox does
# not always hand the focus to a window that replaces the focused one; a player would click it).
switched_to() {
    wait_until 20 window_shown "$1" "$2" || fail "no $1x$2 window after the switch"
    if ! focused_window_is "$1" "$2"; then
        echo "the $1x$2 window came up without the focus: activating it"
        xdotool windowactivate --sync "$shown_wid" 2>/dev/null || true
        wait_until 10 focused_window_is "$1" "$2" ||
            fail "the $1x$2 window $shown_wid never got the focus (it is on $(xdotool getwindowfocus))"
    fi
}

# The window's area of the screen, into $1. The area is asked again each time: a new window
# can show, with the focus, where the window manager placed it and only then move to where the
# game centres it (8 pixels up with openbox's frame), and an old area would shift every picture.
grab() {
    local info
    info=$(window_info "$wid")
    [ -n "$info" ] && geometry=${info##* }
    import -window root -crop "$geometry" +repage "$1" 2>/dev/null
}

# Pixels of exactly colour $2 in image $1.
colour_count() {
    convert "$1" -format %c histogram:info:- | awk -v c="$2" 'toupper($0) ~ toupper(c) {n += $1}
        END {print n + 0}'
}

# Area $1 (WxH+X+Y) of the window looks the same in two screenshots taken 0.2 s apart: what
# slides there has come to rest. The second screenshot stays in $work/rest2.png.
area_at_rest() {
    grab "$work/rest1.png" || return 1
    sleep 0.2
    grab "$work/rest2.png" || return 1
    local changed
    changed=$(compare -fuzz 10% -metric AE "$work/rest1.png[$1]" "$work/rest2.png[$1]" null: 2>&1 || true)
    awk -v c="${changed%% *}" 'BEGIN {exit !(c + 0 < 100)}'
}

# The window's area $2 differs from the same area of screenshot $1.
area_changed() {
    grab "$work/now.png" || return 1
    local changed
    changed=$(compare -metric AE "$1[$2]" "$work/now.png[$2]" null: 2>&1 || true)
    awk -v c="${changed%% *}" 'BEGIN {exit !(c + 0 >= 100)}'
}

shows() { grab "$work/now.png" && [ "$(colour_count "$work/now.png" "$1")" -ge "${2:-1}" ]; }
hides() { grab "$work/now.png" && [ "$(colour_count "$work/now.png" "$1")" -lt "${2:-1}" ]; }

# Starts the game with its standard output into $1 ($work/out.txt by default), waits for its
# window (into $wid) and its title menu; a game that ends on the way fails with its status.
start_game_to_menu() {
    "$bin" >"${1:-$work/out.txt}" 2>"$work/err.txt" &
    game=$!
    stop_at_exit "$game"
    wid=$(timeout 20 xdotool search --sync --limit 1 --pid "$game") || fail "no game window"
    wait_until 15 menu_or_ended
    if game_ended; then
        local status=0
        reap "$game" || status=$?
        fail "the game ended at start with status $status"
    fi
    shows "$MENU_HEADING" || fail "the title menu never showed"
}

menu_or_ended() { game_ended || shows "$MENU_HEADING"; }

# The title menu's score lists, which slide in from the right (and again for another
# difficulty), have come to rest.
LISTS_AREA=140x400+500+50  # the side panel's rows of both lists
lists_at_rest() { shows "$MENU_HEADING" && area_at_rest "$LISTS_AREA"; }

# Which part of the title menu has the focus: with the wheel focused, the side panel's play icon
# shows green.
PLAY_ICON_AREA=80x80+530+392
MIN_PLAY_ICON_GREEN=500  # about 1,700 pixels with the wheel focused, none without
play_icon_green() {
    grab "$work/now.png" &&
        convert "$work/now.png[$PLAY_ICON_AREA]" -fx '(g > 0.45 && r < 0.35 && b < 0.35) ? 1 : 0' \
            -format '%[fx:round(mean * w * h)]' info:
}
wheel_focused() { local green; green=$(play_icon_green) && [ "$green" -ge "$MIN_PLAY_ICON_GREEN" ]; }
wheel_unfocused() { local green; green=$(play_icon_green) && [ "$green" -lt "$MIN_PLAY_ICON_GREEN" ]; }

# The wheel's description of the chosen difficulty: Easy's ("Easiest mode", "Nice and Easy.")
# is shorter than Normal's, which the wheel starts on.
DESCRIPTION_AREA=260x40+236+424
MIN_DESCRIPTION_WHITE=200
description_white() {
    grab "$work/now.png" && colour_count "$work/now.png[$DESCRIPTION_AREA]" '#FFFFFF'
}
easy_chosen() { local white; white=$(description_white) && [ "$white" -lt $((normal_white * 4 / 5)) ]; }

# From the title menu with the wheel focused on Normal: Up to Easy, then Fire starts the run; $1
# names the run in a failure.
start_easy_run() {
    wait_until 20 lists_at_rest || fail "the score lists never came to rest ($1)"
    normal_white=$(description_white) || fail "no screenshot of the menu ($1)"
    [ "$normal_white" -ge $MIN_DESCRIPTION_WHITE ] || fail "no description under the wheel ($1)"
    press_until Up "Up did not choose Easy ($1)" easy_chosen
    press_until space "the Easy run did not start ($1)" hides "$MENU_HEADING"
}

# [SECTION] Options box and pause screen

# The options box has finished sliding in: the white text of its rows fills their area, and the
# rows (which move 24 pixels an update while the box slides) look the same in two screenshots
# taken 0.2 s apart.
OPTION_ROWS_AREA=472x220+84+120
MIN_OPTION_ROWS_WHITE=1000  # the five rows' text: about 1,600 pixels; the bare menu: about 200
options_at_rest() {
    area_at_rest "$OPTION_ROWS_AREA" &&
        [ "$(colour_count "$work/rest2.png[$OPTION_ROWS_AREA]" '#FFFFFF')" -ge "$MIN_OPTION_ROWS_WHITE" ]
}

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

# The words of row $2 differ from screenshot $1: the menu behind the panel shows through and
# moves, so only pixels off by more than the fuzz count.
row_words_changed() {
    local area="300x20+100+$((130 + 40 * ($2 - 1)))" changed
    grab "$work/now.png" || return 1
    changed=$(compare -fuzz 20% -metric AE "$1[$area]" "$work/now.png[$area]" null: 2>&1 || true)
    awk -v c="${changed%% *}" 'BEGIN {exit !(c + 0 >= 10)}'
}

# The assist screen shows: the box has six rows, the screen more below them (the Guide on row
# 7, then Controls), its first row chosen as it opens.
ASSIST_SCREEN_ROW=7
assist_screen_open() { grab "$work/now.png" && row_bar $ASSIST_SCREEN_ROW && row_chosen 1; }
assist_screen_closed() { grab "$work/now.png" && ! row_bar $ASSIST_SCREEN_ROW; }

options_gone() {
    grab "$work/rows1.png" &&
        [ "$(colour_count "$work/rows1.png[$OPTION_ROWS_AREA]" '#FFFFFF')" -lt $((MIN_OPTION_ROWS_WHITE / 2)) ]
}

# The pause screen's selection ring: the top of its box into $ring_top (none when not shown).
PAUSE_RING='#FFFF64'
MIN_RING_PIXELS=300  # the ring covers about 1,000 pixels
pause_ring_at() {
    grab "$work/now.png" || return 1
    ring_top=none
    [ "$(colour_count "$work/now.png" "$PAUSE_RING")" -ge "$MIN_RING_PIXELS" ] || return 0
    ring_top=$(convert "$work/now.png" -fill black +opaque "$PAUSE_RING" -format '%@' info: |
        cut -d+ -f3)
}
pause_shown() { pause_ring_at && [ "$ring_top" != none ]; }
# The ring shows above the top $1 it had.
pause_ring_above() { pause_ring_at && [ "$ring_top" != none ] && [ "$ring_top" -lt "$1" ]; }

# [SECTION] Play screen and window switches

# The player's position into $px, $py ("none" when not found) and the mirror fronts into
# $work/mirrors.txt ("X Y ANGLE PIXELS" per line).
player_at() {
    grab "$work/scene.png" || return 1
    convert "$work/scene.png" ppm:- | "$build/fixture_e2e_scene" >"$work/scene.txt" || return 1
    read -r _ px py < <(grep '^player' "$work/scene.txt")
    grep '^mirror' "$work/scene.txt" | cut -d' ' -f2- >"$work/mirrors.txt" || true
}
player_visible() { player_at && [ "$px" != none ]; }  # not under the caption or the pause screen

# The level caption slides over the board as a level starts.
MIN_CAPTION_WHITE=500  # white "LEVEL 1" pixels in the centre of the window (play: ~30)

# Keeps the screenshot that showed the caption in $work/caption.png: it slides away quickly.
caption_shown() {
    grab "$work/caption.png" || return 1
    local white
    white=$(convert "$work/caption.png" -crop 240x120+200+160 +repage -format %c histogram:info:- |
        awk '/#FFFFFF/ {n += $1} END {print n + 0}')
    [ "$white" -ge "$MIN_CAPTION_WHITE" ]
}
caption_gone() { ! caption_shown && player_visible; }

# After a window switch the image bank is reloaded for the new size: wait for the loader to
# come and go before pressing anything.
wait_reloaded() {
    wait_until 5 shows "$LOADING_BLUE" 100 || true
    wait_until 30 hides "$LOADING_BLUE" 100 || fail "the loader never finished after $1"
    sleep 0.3
    hides "$LOADING_BLUE" 100 || fail "the loader came back after $1"
}
