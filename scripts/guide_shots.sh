#!/usr/bin/env bash
# Pictures of the guide's five prompts for review, each in the situation it teaches: the guide
# fixture (tests/fixtures/guide_prompts_game.cpp) plays level 1 of a guided Normal game and holds
# the board still at each prompt until its picture is taken. Once in the 640 x 480 window and
# once in fullscreen (F11 on the title menu of a 1280 x 720 screen), each on its own Xvfb
# screen; the pictures go to <build>/e2e-artifacts/guide_shots/{window,fullscreen}/ and two
# contact sheets, each tile labelled with its prompt, to docs/review/ (the fullscreen tiles at
# half size). Needs the plain build (scripts/build.sh plain).
#
#   scripts/guide_shots.sh [build directory]
#   scripts/guide_shots.sh <build directory> window|fullscreen|sheets   (one step; the runs on
#                                                                        the screen of $DISPLAY)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/plain}" && pwd)
mode=${2:-}
shots=$build/e2e-artifacts/guide_shots
PROMPTS="walk turn light burn skip"  # the fixture's pictures, in the order the prompts come

# [SECTION] Both runs, each on its own Xvfb screen, then the sheets

# Contact sheet $1 of the pictures in folder $2, each tile at most $3 (WxH).
sheet() {
    local tiles=() n=1 prompt font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    for prompt in $PROMPTS; do
        tiles+=(-label "$n  $prompt" "$2/$n-$prompt.png")
        n=$((n + 1))
    done
    montage -font "$font" -pointsize 16 -fill white -background '#202020' "${tiles[@]}" \
        -tile 3x2 -geometry "$3+6+6" -depth 8 "$1"
}

case "$mode" in
    "")
        export ALSOFT_DRIVERS=null
        rm -rf "$shots"
        for mode in window fullscreen; do
            LUMA_XVFB_SCREEN=1280x720x24 "$root/scripts/with-xvfb.sh" "$0" "$build" "$mode"
        done
        "$0" "$build" sheets
        exit 0
        ;;
    sheets)
        sheet "$root/docs/review/guide-prompts-640x480.png" "$shots/window" 640x480
        sheet "$root/docs/review/guide-prompts-fullscreen.png" "$shots/fullscreen" 640x360
        ls -l "$root"/docs/review/guide-prompts-*.png
        exit 0
        ;;
esac

# [SECTION] One run ("window" or "fullscreen") on the X screen of $DISPLAY, 1280 x 720

. "$root/scripts/lib/game_work.sh"
. "$root/scripts/lib/fixture_game.sh"
out=$shots/$mode
mkdir -p "$out"
STEP_SECONDS=120  # the longest wait for each prompt the fixture announces
MIN_EDGE_PIXELS=1160  # the panel's gold edge: 580 x 2 units, at least one pixel a unit
PANEL_EDGE='#FFEB96'

# Picture $1 shows the panel's gold edge.
edge_shown() {
    [ "$(convert "$1" -format %c histogram:info:- | awk -v c="$PANEL_EDGE" \
        'toupper($0) ~ c {n += $1} END {print n + 0}')" -ge "$MIN_EDGE_PIXELS" ]
}
shot_with_panel() { held_shot "$1" && edge_shown "$1"; }
announced() { said "guide: $1 " || said "guide: stuck"; }
fullscreen_window() { window_found && [ "${geometry%%+*}" = 1280x720 ]; }

if [ "$mode" = fullscreen ]; then start_openbox; fi  # the fullscreen window gets the focus
start_fixture "$build/fixture_guide_prompts_game"
wait_for 30 window_found || fail "no game window"
if [ "$mode" = fullscreen ]; then
    sleep 1
    xdotool keydown F11
    sleep 0.1
    xdotool keyup F11
    wait_for 30 fullscreen_window || fail "F11 gave no 1280x720 window"
fi
go_ahead start
n=1
for prompt in $PROMPTS; do
    wait_for "$STEP_SECONDS" announced "$prompt" || fail "the $prompt prompt never stood still"
    said "guide: stuck" && fail "the fixture's hand got stuck"
    wait_for 30 shot_with_panel "$out/$n-$prompt.png" || fail "no panel in the $prompt picture"
    go_ahead "$prompt"
    echo "$mode: prompt $n ($prompt) in $out/$n-$prompt.png"
    n=$((n + 1))
done
wait_for 30 said "guide: done" || fail "the fixture never finished"
grep '^guide: ' "$work/out.txt" >"$out/hand.txt"
