# Helpers of the bash scripts that drive the real game under X (tests/e2e), sourced after
# game_work.sh: a fail that keeps a screenshot, waiting, holding keys, finding the game's window
# and grabbing its area of the screen, counting exact colours, finding the player on the play
# screen, and waiting out the loader after a window switch. The sourcing script sets $build (the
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

# Runs "$@" every 0.1 s until it succeeds, for at most $1 seconds.
wait_until() {
    local seconds=$1
    shift
    local end=$(($(date +%s) + seconds))
    while ! "$@"; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# One key held long enough for several updates to see it, then time for the screen to react.
key() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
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

# After a window switch the image bank is reloaded for the new size: wait for the loader to
# come and go before pressing anything.
wait_reloaded() {
    wait_until 5 shows "$LOADING_BLUE" 100 || true
    wait_until 30 hides "$LOADING_BLUE" 100 || fail "the loader never finished after $1"
    sleep 0.3
    hides "$LOADING_BLUE" 100 || fail "the loader came back after $1"
}
