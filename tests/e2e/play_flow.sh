#!/usr/bin/env bash
# One whole session with the real game under Xvfb, openbox and OpenAL's wave backend recording
# what is heard:
#   launch -> loading screen -> title menu -> options (effects and music levels changed, effects
#   OFF heard as silence, fullscreen and back, closing saves the state) -> a Normal game -> level
#   caption -> the player walks to a mirror and turns it -> pause -> resume -> the window loses
#   and regains focus (the game comes back paused) -> quit from the pause menu -> game over ->
#   title menu with the run's score at the head of Normal's last list -> F4 (status 0, no save)
#   -> a new session loads the saved state back without a failed check -> F4. On the title
#   menu the score lists end inside the window.
# At every stage: the game is still running, a screenshot of the window is kept in
# $1/e2e-artifacts/play_flow/, is not blank and differs from the previous stage's. The state file
# must hold 203 numbers each followed by "|" whenever it is written; the start-up status lines
# must be on standard output; the recording must hold sound after each effect that is played.
# $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"
state=$work/.vantorstate
recording=$work/heard.wav

# Exact colours of the generated art (the window is drawn 1:1, so they come back exact).
GAME_OVER_WORDS='#FFB4B4'   # "Quit" / "Game" of the game-over overlay
MIN_COLOURS=16              # fewer colours than this is a blank frame
MIN_CHANGED_PIXELS=500      # two stages' screenshots differ in at least this many pixels
MIRROR_REACH=48             # the player's cap and the turned mirror's front are this close
MAX_STEPS=80                # short steps across to a mirror's column (about 16 pixels each)

# Sound levels of the recording (float samples, full scale 1.0), and its spans (seconds).
SOUND_PEAK=0.01
SILENCE_PEAK=0.0005
EFFECT_REST=0.3  # recorded after an effect is first heard, for its whole peak
QUIET_SPAN=0.3   # with no sound, before a cue that must be told from the one before
SILENCE_SPAN=1   # recorded after effects are turned OFF, which must be silent
NORMAL_FACTOR_MIN=0.70      # effects at Normal play at 0.75 of Loud
NORMAL_FACTOR_MAX=0.80

# Saved-state fields.
STATE_NUMBERS=203
FIELD_SFX_LEVEL=6
FIELD_MUSIC_LEVEL=7
FIELD_NORMAL_LAST=57        # last(1, j) is field 57 + 2j
SEEDED_LAST=101             # Normal's last list starts as 101, 102, ... 110

LEVEL_NORMAL=1
LEVEL_OFF=3

turn_key=""
heard_peak=0
stage_no=0
previous_shot=""

# [SECTION] Title menu

# The menu at rest ends its score lists inside the window: over the rows of both lists, the
# window's last two columns show only the dark panel behind them (brightest channel 30 to 110),
# none of the digits' black rim or bright body.
LIST_EDGE_AREA=2x400+638+50
expect_lists_inside() {
    wait_until 20 lists_at_rest || fail "$1: the score lists never came to rest"
    local ink
    ink=$(convert "$work/rest2.png[$LIST_EDGE_AREA]" txt:- | awk -F'[ (),:]+' 'NR > 1 {
        hi = $3; if ($4 > hi) hi = $4; if ($5 > hi) hi = $5; if (hi < 30 || hi > 110) n++}
        END {print n + 0}')
    [ "$ink" -eq 0 ] || fail "$1: $ink pixels of the score lists in the window's last two columns"
}

# [SECTION] Stages

# A stage: the game still runs, and its screenshot (taken now, or the file $2) is kept, is not
# blank and differs from the previous stage's.
stage() {
    alive || fail "the game ended before stage '$1'"
    stage_no=$((stage_no + 1))
    local shot
    shot=$artifacts/$(printf '%02d' "$stage_no")-$1.png
    if [ -n "${2:-}" ]; then cp "$2" "$shot"; else grab "$shot" || fail "stage '$1': no screenshot"; fi
    local colours
    colours=$(identify -format %k "$shot")
    [ "$colours" -ge "$MIN_COLOURS" ] || fail "stage '$1': blank screenshot ($colours colours)"
    if [ -n "$previous_shot" ] &&
        [ "$(identify -format %wx%h "$shot")" = "$(identify -format %wx%h "$previous_shot")" ]; then
        local changed
        changed=$(compare -metric AE "$shot" "$previous_shot" null: 2>&1 || true)
        awk -v c="${changed%% *}" -v m="$MIN_CHANGED_PIXELS" 'BEGIN {exit !(c + 0 >= m)}' ||
            fail "stage '$1': screenshot same as the previous stage's ($changed pixels differ)"
    fi
    previous_shot=$shot
    echo "stage $stage_no: $1 (${SECONDS}s)"
}

# [SECTION] Recording

mark() { stat -c %s "$recording" 2>/dev/null || echo 0; }
peak_since() { "$build/fixture_e2e_wav_peak" "$recording" "$1" | awk '{print $2}'; }
heard_since() { awk -v p="$(peak_since "$1")" -v t="$SOUND_PEAK" 'BEGIN {exit !(p > t)}'; }

# The recording holds at least $2 seconds after mark $1.
recorded_for() {
    "$build/fixture_e2e_wav_peak" "$recording" "$1" | awk -v s="$2" '{exit !($4 >= s * $10)}'
}

# Once sound was heard after mark $1 (what was done: $2), its peak, the rest of the effect
# included, into $heard_peak.
keep_heard_peak() {
    local rest
    rest=$(mark)
    wait_until 10 recorded_for "$rest" "$EFFECT_REST" || fail "the recording stopped after $2"
    heard_peak=$(peak_since "$1") || fail "the recording could not be read"
    echo "heard $2 (peak $heard_peak)"
}

# Waits for sound after mark $1 (what was done: $2); its peak goes into $heard_peak.
expect_sound_since() {
    wait_until 10 heard_since "$1" || fail "no sound recorded after $2 (peak $(peak_since "$1"))"
    keep_heard_peak "$1" "$2"
}

# Key $1 held until its effect is heard (what was done: $2); the peak goes into $heard_peak.
press_heard() {
    local start
    start=$(mark)
    press_until "$1" "no sound recorded after $2" heard_since "$start"
    keep_heard_peak "$start" "$2"
}

# The same for a key the screen may still ignore for a while: tapped until heard.
tap_heard() {
    local start
    start=$(mark)
    tap_until "$1" "no sound recorded after $2" heard_since "$start"
    keep_heard_peak "$start" "$2"
}

# Nothing was heard in the QUIET_SPAN seconds recorded after the call.
quiet_now() {
    local since
    since=$(mark)
    wait_until 10 recorded_for "$since" "$QUIET_SPAN" && ! heard_since "$since"
}

expect_silence_since() {
    local peak
    peak=$(peak_since "$1") || fail "the recording could not be read"
    awk -v p="$peak" -v t="$SILENCE_PEAK" 'BEGIN {exit !(p < t)}' ||
        fail "sound recorded after $2 (peak $peak)"
    echo "silence after $2 (peak $peak)"
}

# [SECTION] State file

field() { awk -F'|' -v n="$1" '{print $(n + 1)}' "$state"; }
state_written() { [ -s "$state" ]; }

expect_state_written() {
    wait_until 10 state_written || fail "$1 wrote no state file"
    grep -Eq "^(-?[0-9]+\\|){$STATE_NUMBERS}\$" "$state" ||
        fail "$1: state file is not $STATE_NUMBERS |-terminated numbers: $(cat "$state")"
}

expect_levels() {
    [ "$(field $FIELD_SFX_LEVEL)" = "$LEVEL_NORMAL" ] && [ "$(field $FIELD_MUSIC_LEVEL)" = "$LEVEL_OFF" ] ||
        fail "$1: effects/music levels $(field $FIELD_SFX_LEVEL)/$(field $FIELD_MUSIC_LEVEL)," \
            "expected $LEVEL_NORMAL/$LEVEL_OFF"
}

# [SECTION] Play screen

# player_at for the walk: the player must be on the screen.
look() {
    player_at || fail "no screenshot of the play screen"
    [ "$px" != none ] || fail "the player is not on the play screen"
}

# The mirror front nearest to ($1, $2): "X Y ANGLE" (empty when there is none).
nearest_mirror() {
    awk -v x="$1" -v y="$2" '{d = ($1 - x) ^ 2 + ($2 - y) ^ 2; if (n == 0 || d < best)
        {best = d; line = $1 " " $2 " " $3; n = 1}} END {print line}' "$work/mirrors.txt"
}

# The player stands where the last look found it, within MIRROR_REACH of the nearest mirror
# front (in reach: with fire held, the game stops it there).
settled_by_mirror() {
    local before="$px,$py" nearest mx my
    look
    [ "$before" = "$px,$py" ] || return 1
    nearest=$(nearest_mirror "$px" "$py")
    [ -n "$nearest" ] || return 1
    read -r mx my _ <<<"$nearest"
    near "$mx" "$px" "$MIRROR_REACH" && near "$my" "$py" "$MIRROR_REACH"
}

# The player walks with the fire key held, first across to the nearest mirror's column in short
# steps (until it is within 16 pixels of it, or stands by a mirror), then up or down towards it,
# until it stands by a mirror: within reach the game stops it and the held keys turn that
# mirror. Leaves the fire key and the last direction key held; the direction key is in
# $turn_key.
walk_to_mirror() {
    look
    local target
    target=$(nearest_mirror "$px" "$py")
    [ -n "$target" ] || fail "no mirror on the play screen"
    local mx my step
    read -r mx my _ <<<"$target"
    echo "player at $px,$py; walking to the mirror at $mx,$my"
    xdotool keydown space
    for step in $(seq "$MAX_STEPS"); do
        near "$px" "$mx" 16 && break
        if [ "$px" -lt "$mx" ]; then key Right 0.05; else key Left 0.05; fi
        settled_by_mirror && return 0
    done
    near "$px" "$mx" 16 || fail "the player never reached the column of the mirror at $mx,$my"
    turn_key=Down
    [ "$my" -lt "$py" ] && turn_key=Up
    xdotool keydown "$turn_key"
    wait_until 30 settled_by_mirror || fail "the player never stopped by a mirror (last seen at $px,$py)"
}

angle_change() {
    awk -v a="$1" -v b="$2" 'BEGIN {d = a - b; if (d < 0) d = -d; if (d > 90) d = 180 - d; print d}'
}

# The mirror nearest to the player has turned at least 5 degrees from the look of $first while
# the player stood still; a player that moved (still walking into reach) starts the watch again.
turned_in_place() {
    look
    second=$(nearest_mirror "$px" "$py")
    [ -n "$second" ] || fail "the mirror next to the player vanished"
    turned=$(angle_change "$(cut -d' ' -f3 <<<"$first")" "$(cut -d' ' -f3 <<<"$second")")
    if ! near "$px" "$x0" 2 || ! near "$py" "$y0" 2; then
        x0=$px y0=$py first=$second
        return 1
    fi
    awk -v t="$turned" 'BEGIN {exit !(t >= 5)}'
}

# With fire and a direction held next to a mirror, the player stays put and the mirror nearest
# to it turns: the long axis of its front changes direction between screenshots.
expect_mirror_turning() {
    local x0=$px y0=$py first second turned mx my
    first=$(nearest_mirror "$px" "$py")
    [ -n "$first" ] || fail "no mirror left on the play screen"
    read -r mx my _ <<<"$first"
    near "$mx" "$x0" "$MIRROR_REACH" && near "$my" "$y0" "$MIRROR_REACH" ||
        fail "the player ($x0,$y0) stopped with no mirror in reach (nearest: $first)"
    wait_until 20 turned_in_place || fail "the mirror next to the player did not turn while it stood still ($first -> $second)"
    echo "mirror $first -> $second: turned $turned degrees"
}

# [SECTION] Launch

start_game() {
    printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$recording" >"$work/alsoft.conf"
    env -u ALSOFT_DRIVERS ALSOFT_CONF="$work/alsoft.conf" "$bin" >"$work/out.txt" 2>"$work/err.txt" &
    game=$!
    stop_at_exit "$game"
}

# The loader needs only a few dozen updates, so from the launch on the game is held still
# around each screenshot, and let run for 0.03 s between them, until one shows the spinner.
capture_loading() {
    wait_until 30 held_for "$game" 0.03 loading_shown || fail "no screenshot showed the loading screen"
    stage loading "$work/now.png"
}

status_lines_on_stdout() {
    local line
    for line in "opening openal device" "Settings Loaded" "Badges Loaded" "Highscores Loaded"; do
        grep -qx "$line" "$work/out.txt" || return 1
    done
}

cd "$work"
"$build/fixture_e2e_state" "$SEEDED_LAST" >/dev/null 2>&1 || fail "could not write the starting state"
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')

# The window manager gives the fullscreen window its focus and lets the window be minimised.
start_openbox

# 1. Launch: loading screen, then the title menu; status lines on standard output.
start_game
capture_loading
wait_until 20 focused_window_is "$WINDOW_W" "$WINDOW_H" || fail "no focused 640x480 game window"
wait_until 20 shows "$MENU_HEADING" || fail "the title menu never showed"
stage menu
expect_lists_inside "the title menu"
wait_until 5 status_lines_on_stdout || fail "start-up status lines missing from standard output"
grep -qi error "$work/out.txt" && fail "error lines on standard output"

# 2. Options: open from the hub. With effects on, every move and change ticks.
press_heard Left "moving to the hub"
press_until space "the options box did not open" hides "$MENU_HEADING"
wait_until 10 options_at_rest || fail "the options box never came to rest"
stage options
press_heard Down "moving to the effects row"
loud_tick=$heard_peak
press_heard Down "moving to the music row"

# Music: Loud -> Normal -> Quiet -> OFF.
press_heard space "setting music to Normal"
press_heard space "setting music to Quiet"
press_heard space "setting music OFF"

# Effects: Loud -> Normal -> Quiet -> OFF, where nothing is heard (not even the change's own
# tick), then Loud again and Normal.
press_heard Up "moving to the effects row"
press_heard space "setting effects to Normal"
press_heard space "setting effects to Quiet"
grab "$work/quiet.png" || fail "no screenshot of the options box"
start=$(mark)
press_until space "the effects row never changed to OFF" area_changed "$work/quiet.png" "$OPTION_ROWS_AREA"
wait_until 10 recorded_for "$start" "$SILENCE_SPAN" || fail "the recording stopped after setting effects OFF"
expect_silence_since "$start" "setting effects OFF"
press_heard space "setting effects back to Loud"
press_heard space "setting effects to Normal"
stage levels

# Fullscreen and back, from the window-mode row.
press_heard Down "moving to the music row again"
press_heard Down "moving to the window-mode row"
press_until space "no fullscreen window" window_shown "$screen_w" "$screen_h"
switched_to "$screen_w" "$screen_h"
wait_reloaded "going fullscreen"
stage fullscreen
press_until space "no window after fullscreen" window_shown "$WINDOW_W" "$WINDOW_H"
switched_to "$WINDOW_W" "$WINDOW_H"
wait_reloaded "going back to a window"
stage windowed

# Close on the back gear (cursor up to row 0): the state is saved with the new levels.
press_heard Up "moving up to the music row"
press_heard Up "moving up to the effects row"
press_heard Up "moving up to the back gear"
rm -f "$state"
press_until space "closing the options box wrote no state file" state_written
expect_state_written "closing the options box"
expect_levels "closing the options box"
wait_until 10 shows "$MENU_HEADING" || fail "the menu did not come back after the options box"
stage menu-again
wait_until 10 options_gone || fail "the options box did not slide away"

# 3. A Normal game: focus back on the wheel (Normal is selected; the move is heard at 0.75 of
#    Loud), start; the caption shows. The menu ignores keys until the options box has slid away
#    below the window, so Right is tapped until heard.
tap_heard Right "moving to the wheel"
awk -v n="$heard_peak" -v l="$loud_tick" -v lo="$NORMAL_FACTOR_MIN" -v hi="$NORMAL_FACTOR_MAX" \
    'BEGIN {exit !(n >= lo * l && n <= hi * l)}' ||
    fail "the same tick at effects Normal peaks at $heard_peak, at Loud $loud_tick"
start=$(mark)
press_until space "no level caption after starting a Normal game" held caption_shown
stage caption "$work/caption.png"
expect_sound_since "$start" "starting a game"
wait_until 20 caption_gone || fail "the caption never made way for the board"
stage play

# 4. Walk to a mirror and turn it; the turning is heard (effects at Normal).
start=$(mark)
walk_to_mirror
expect_mirror_turning
stage turn
xdotool keyup "$turn_key"
xdotool keyup space
expect_sound_since "$start" "turning a mirror"

# 5. Pause (heard, after the turning's last ratchet), resume.
wait_until 10 quiet_now || fail "the game never fell quiet after the turning"
start=$(mark)
press_until Escape "Escape did not pause the game" pause_shown
stage pause
expect_sound_since "$start" "pausing"
press_until Escape "Escape did not resume the game" player_visible
stage resumed

# 6. Focus lost (minimised: the game suspends and saves) and regained: back paused.
rm -f "$state"
placed=$geometry
xdotool windowminimize --sync "$wid"
expect_state_written "losing the focus"
expect_levels "losing the focus"
xdotool windowactivate --sync "$wid" 2>/dev/null
wait_until 10 focused_window_is "$WINDOW_W" "$WINDOW_H" "$placed" ||
    fail "the window did not come back to $placed with the focus"
wait_until 10 pause_shown || fail "the game did not come back paused"
stage refocused-paused

# 7. Quit from the pause menu: game over, then the menu with the run's score filed.
rm -f "$state"
press_heard Up "moving to quit"
press_until space "no game-over words after quitting" held shows "$GAME_OVER_WORDS"
stage game-over "$work/now.png"
wait_until 20 shows "$MENU_HEADING" || fail "the menu did not return after the game over"
stage menu-after-game
expect_lists_inside "the title menu after the game"
expect_state_written "returning to the menu"
score=$(field "$FIELD_NORMAL_LAST")
[ "$score" -ge 0 ] || fail "negative score $score filed"
for place in 1 2 3 4 5 6 7 8 9; do
    expected=$((SEEDED_LAST + place - 1))
    [ "$(field $((FIELD_NORMAL_LAST + 2 * place)))" = "$expected" ] ||
        fail "Normal's last list was not pushed down by the new score: $(cat "$state")"
done
expect_levels "returning to the menu"

# 8. F4 ends the game at once with status 0 and saves nothing.
cp "$state" "$work/state-before-f4"
press_until F4 "F4 did not end the game" game_ended
status=0
reap "$game" || status=$?
[ "$status" -eq 0 ] || fail "F4 ended the game with status $status"
cmp -s "$state" "$work/state-before-f4" || fail "F4 changed the state file"
grep -q "Runtime Error" "$work/out.txt" "$work/err.txt" && fail "a runtime error was reported"

# 9. The state this session saved loads back whole in a new session, which F4 ends with status 0.
start_game
wait_until 20 status_lines_on_stdout || fail "the saved state did not load back in a new session"
grep -q "Invalid" "$work/out.txt" && fail "the saved state failed its checks in a new session"
wait_until 20 focused_window_is "$WINDOW_W" "$WINDOW_H" || fail "no window in the new session"
wait_until 20 shows "$MENU_HEADING" || fail "no title menu in the new session"
press_until F4 "F4 did not end the new session" game_ended
status=0
reap "$game" || status=$?
[ "$status" -eq 0 ] || fail "F4 ended the new session with status $status"

echo "PASS: $stage_no stages, score $score filed at the head of Normal's last list; screenshots in $artifacts"
