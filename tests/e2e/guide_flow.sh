#!/usr/bin/env bash
# The first-run guide with the real game under Xvfb.
#   1. A fresh working folder (no run filed): Up to Easy and Fire start a run whose level 1 shows
#      the guide's panel (its dark fill under a gold edge, 580 x 48) as the level's caption
#      leaves, beside the clock's full time (2:30: the caption fills the clock while it shows);
#      after 5 s of standing still the read-out is unchanged. V skips to level 2, which ends
#      the guide: the state file says so at once, no panel shows, and 3 s after the caption the
#      read-out has moved on from level 1's. Quitting from the pause screen ends the run (the
#      title menu then notes where the assists are, in the same panel); a second Easy run (the
#      wheel keeps Easy) shows no panel.
#   2. A second fresh folder: the Guide row of the assist screen is turned Off before the first
#      run (the state file says so once the box closes); that Easy run shows no panel.
# Every step waits on what the screen or the state file shows. Screenshots are kept in
# $1/e2e-artifacts/guide_flow/. $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"

GAME_OVER_WORDS='#FFB4B4'  # "Quit" / "Game" of the game-over overlay
FIELD_GUIDE=18             # the guide's setting in the state file
GUIDE_OFF=2
PANEL_FILL='#101420'
PANEL_EDGE='#FFEB96'
PANEL_W=580
PANEL_H=48
PANEL_X=$(((WINDOW_W - PANEL_W) / 2))
NOTE_W=440                # the title menu's note: the same panel, centred left of the score panel
NOTE_X=$(((WINDOW_W - 140 - NOTE_W) / 2))
MIN_PROMPT_WHITE=300      # white pixels of a prompt's two lines of text in the panel
CLOCK_AREA=80x36+560+0    # the clock read-out, centred 48 left of the right edge, 16 down
MIN_CLOCK_LIGHT=100       # light pixels of a read-out such as "2:30" (about 230)
CLOCK_SAME=10             # read-outs of the same time differ in fewer pixels than this
STILL_SECONDS=5
RUNNING_SECONDS=3         # the clock runs: this long after the caption it shows another time
NO_PANEL_LOOKS=10         # screenshots, 0.3 s apart, that must all show no panel

state=""  # the state file of the folder the game runs in

field() { awk -F'|' -v n="$1" '{ print $(n + 1) }' "$state"; }
state_written() { [ -s "$state" ]; }
guide_saved_off() { state_written && [ "$(field $FIELD_GUIDE)" = "$GUIDE_OFF" ]; }

# A fresh working folder $1 under $work, where the game starts next.
fresh_folder() {
    mkdir -p "$work/$1"
    cd "$work/$1" || exit 1
    state=$work/$1/.vantorstate
}

# [SECTION] The panel and the clock

# The top of the guide's panel ($1 wide at x $2; the prompts' by default) in a new screenshot
# $work/now.png into $panel_top ("none" when no row is gold across the panel's whole width).
panel_at() {
    local w=${1:-$PANEL_W} x=${2:-$PANEL_X}
    grab "$work/now.png" || return 1
    panel_top=$(convert "$work/now.png[${w}x${WINDOW_H}+${x}+0]" +repage \
        -fill black +opaque "$PANEL_EDGE" -fill white -opaque "$PANEL_EDGE" -colorspace gray \
        -scale "1x${WINDOW_H}!" -depth 8 txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $4 == 255 {print $2; exit}')
    panel_top=${panel_top:-none}
}

# The panel shows ($1 wide at x $2; the prompts' by default): a gold edge two rows high over the
# dark fill, which holds a prompt's text.
panel_shown() {
    local w=${1:-$PANEL_W} x=${2:-$PANEL_X}
    panel_at "$w" "$x" && [ "$panel_top" != none ] || return 1
    local body="${w}x$((PANEL_H - 2))+$x+$((panel_top + 2))" fill white edge
    edge=$(colour_count "$work/now.png[${w}x3+$x+$panel_top]" "$PANEL_EDGE")
    fill=$(colour_count "$work/now.png[$body]" "$PANEL_FILL")
    white=$(colour_count "$work/now.png[$body]" '#FFFFFF')
    [ "$edge" -eq $((2 * w)) ] && [ "$fill" -ge $((w * (PANEL_H - 2) / 2)) ] &&
        [ "$white" -ge $MIN_PROMPT_WHITE ]
}

# No panel in NO_PANEL_LOOKS screenshots; $1 names the run in the failure.
expect_no_panel() {
    local look
    for look in $(seq $NO_PANEL_LOOKS); do
        panel_at || fail "no screenshot ($1)"
        [ "$panel_top" = none ] || fail "a guide panel at y $panel_top ($1)"
        sleep 0.3
    done
}

# The clock read-out of screenshot $1 as its light pixels (the glyphs' white and their light
# shading), into image $2; prints their count.
clock_mask() {
    convert "$1[$CLOCK_AREA]" +repage -colorspace gray -threshold 75% "$2" &&
        convert "$2" -format '%[fx:round(mean * w * h)]' info:
}

# Pixels that differ between the read-out masks $1 and $2.
masks_differ_by() {
    local changed
    changed=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    echo "${changed%% *}" | awk '{print $1 + 0}'
}

# The read-out of a new screenshot, kept as $artifacts/$1.png, differs from the one of
# $work/full-time.png in this many pixels.
clock_off_full_time() {
    grab "$artifacts/$1.png" || fail "no screenshot ($1)"
    clock_mask "$artifacts/$1.png" "$work/clock.png" >/dev/null || fail "no read-out mask ($1)"
    masks_differ_by "$work/full-time.png" "$work/clock.png"
}

# [SECTION] Keys

# Key $1 held for 0.1 s.
hold_key() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

# The title menu's options box opened from the hub, the assist screen from its Assists row,
# the Guide row (row 7) chosen.
open_guide_row() {
    tap_until Left "the focus never moved to the hub" wheel_unfocused
    press_until space "the options box did not open" hides "$MENU_HEADING"
    wait_until 10 options_at_rest || fail "the options box never came to rest"
    local row
    for row in 1 2 3 4 5 6; do
        press_until Down "Down did not reach row $row of the box" chosen_row_is $row
    done
    press_until space "Fire on the Assists row did not open the assist screen" assist_screen_open
    for row in 2 3 4 5 6 7; do
        press_until Down "Down did not reach row $row of the assist screen" chosen_row_is $row
    done
}

# [SECTION] 1. A first run is guided, once

fresh_folder first
start_game_to_menu
start_easy_run "first run"
wait_until 30 caption_gone || fail "the caption never left (first run)"
wait_until 10 panel_shown || fail "level 1 of the first run shows no guide panel"
cp "$work/now.png" "$artifacts/first-prompt.png"
echo "the guide's panel shows at y $panel_top"
light=$(clock_mask "$work/now.png" "$work/full-time.png") || fail "no read-out mask"
[ "$light" -ge $MIN_CLOCK_LIGHT ] || fail "no clock read-out beside the first prompt"
sleep "$STILL_SECONDS"
differ=$(clock_off_full_time first-still)
[ "$differ" -lt $CLOCK_SAME ] ||
    fail "after ${STILL_SECONDS} s standing still the clock moved from 2:30 ($differ pixels differ)"
panel_shown || fail "the prompt went away while the player stood still"

hold_key V
wait_until 20 guide_saved_off || fail "skipping level 1 did not save the guide as run"
wait_until 30 caption_gone || fail "the caption never left (level 2)"
expect_no_panel "level 2"
sleep "$RUNNING_SECONDS"
differ=$(clock_off_full_time level-2-running)
[ "$differ" -ge $CLOCK_SAME ] ||
    fail "level 2's clock still shows the full time ${RUNNING_SECONDS} s after its caption"

press_until Escape "Escape did not pause the game" pause_shown
resume_top=$ring_top
press_until Up "the pause cursor never moved up to quit" pause_ring_above "$resume_top"
press_until space "no game-over words after quitting" held shows "$GAME_OVER_WORDS"
wait_until 20 shows "$MENU_HEADING" || fail "the menu did not return after the game over"
wait_until 5 panel_shown $NOTE_W $NOTE_X || fail "the title menu has no note on where the assists are"
grab "$artifacts/menu-note.png"

wait_until 20 lists_at_rest || fail "the score lists never came to rest (second run)"
easy_chosen || fail "the wheel did not keep Easy for the second run"
press_until space "the second Easy run did not start" hides "$MENU_HEADING"
wait_until 30 caption_gone || fail "the caption never left (second run)"
expect_no_panel "second run"
grab "$artifacts/second-run.png"
f4_ends "$game" "the second run"

# [SECTION] 2. The Guide row turned Off before the first run

fresh_folder guide-off
start_game_to_menu
open_guide_row
grab "$work/guide-on.png" || fail "no screenshot of the Guide row"
press_until Right "Right did not change the Guide row" row_words_changed "$work/guide-on.png" 7
grab "$artifacts/guide-row-off.png"
press_until Escape "Back did not return to the options box" assist_screen_closed
rm -f "$state"
press_until Escape "closing the options box wrote no state file" state_written
guide_saved_off || fail "the state file does not hold the guide off: $(cat "$state")"
wait_until 10 shows "$MENU_HEADING" || fail "the menu did not come back after the options box"
tap_until Right "the focus never moved back to the wheel" wheel_focused
start_easy_run "guide turned off"
wait_until 30 caption_gone || fail "the caption never left (guide turned off)"
expect_no_panel "guide turned off"
f4_ends "$game" "the run with the guide turned off"

echo "PASS: a first Easy run showed the guide with the clock standing; after it, and with the Guide row Off, no prompt"
exit 0
