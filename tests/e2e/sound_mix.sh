#!/usr/bin/env bash
# A minute and a bit of busy play with the real game under Xvfb, recorded through OpenAL's wave
# backend at the fresh settings (effects and music Loud): a Hard game is started, three levels
# are skipped (level start, the tunes restarting), then on the fourth the player walks about
# with fire held and the arrows down, turning every mirror it bumps into (the turn's ratchet,
# the lit and unlit jingles, bugs squashed, sometimes chain complete and bursts), until the
# clock's 30-second cue has sounded. The recording must never reach full scale; its peak, RMS
# and clipped-sample count are printed, and a few screenshots are kept in
# $1/e2e-artifacts/sound_mix/. $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
source "$(dirname "$0")/../../scripts/lib/game_screen.sh"
recording=$work/heard.wav

SKIPS=3
HARD_LEVEL_SECONDS=90   # the clock of a Hard level
CUE_SECONDS_LEFT=30     # the first clock cue
PLAY_MARGIN=3           # seconds of play after the cue is due
MIN_RMS=0.005           # the tune alone records at about 0.03
MIN_SECONDS=60          # of recording
DESCRIPTION_AREA=400x40+200+412  # the selected difficulty's description on the title menu

shot() { grab "$artifacts/$1.png" || true; }

# Fields of the recording's figures: peak, frames, rms, clipped, rate.
figures() { "$build/fixture_e2e_wav_peak" "$recording" || fail "the recording could not be read"; }
figure() { awk -v name="$1" '{for (i = 1; i < NF; i += 2) if ($i == name) print $(i + 1)}' <<<"$2"; }

# Walks for about $1 seconds: fire held with one arrow at a time (next to a mirror this turns
# it), then a short step with fire released so the player moves on to the next mirror.
walk_and_turn() {
    local end=$((SECONDS + $1)) dirs=(Up Right Up Left Down Right Down Left) i=0
    while [ "$SECONDS" -lt "$end" ]; do
        alive || fail "the game ended during play"
        local dir=${dirs[$((i % ${#dirs[@]}))]}
        xdotool keydown space keydown "$dir"
        sleep 1.6
        xdotool keyup space
        sleep 0.5
        xdotool keyup "$dir"
        i=$((i + 1))
    done
}

cd "$work"
printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$recording" >"$work/alsoft.conf"
unset ALSOFT_DRIVERS
export ALSOFT_CONF=$work/alsoft.conf
start_game_to_menu

# Hard (one step down the wheel from Normal: its description replaces Normal's), then start
# once Hard's score lists have slid in.
grab "$work/normal.png" || fail "no screenshot of the title menu"
press_until Down "Hard was never selected" area_changed "$work/normal.png" "$DESCRIPTION_AREA"
wait_until 20 lists_at_rest || fail "Hard's score lists never came to rest"
shot menu
press_until space "no level caption after starting the game" held caption_shown
shot caption

for _ in $(seq "$SKIPS"); do
    wait_until 20 caption_gone || fail "the caption never made way for the board"
    press_until v "the skip key started no new level" held caption_shown
done
wait_until 20 caption_gone || fail "the caption never made way for the board"
shot skipped

play_from=$SECONDS
walk_and_turn $((HARD_LEVEL_SECONDS - CUE_SECONDS_LEFT + PLAY_MARGIN))
shot played
echo "played $((SECONDS - play_from)) s on the last level"

f4_ends "$game" "after play"

heard=$(figures)
peak=$(figure peak "$heard")
rms=$(figure rms "$heard")
clipped=$(figure clipped "$heard")
seconds=$(awk -v f="$(figure frames "$heard")" -v r="$(figure rate "$heard")" 'BEGIN {printf "%.1f", f / r}')
awk -v p="$peak" -v r="$rms" 'BEGIN {printf "recording: peak %.4f (%.2f dBFS), RMS %.4f (%.2f dBFS)\n",
    p, 20 * log(p) / log(10), r, 20 * log(r) / log(10)}'
echo "recording: $seconds s, $clipped clipped samples"
awk -v s="$seconds" -v m="$MIN_SECONDS" 'BEGIN {exit !(s >= m)}' || fail "only $seconds s recorded"
awk -v r="$rms" -v m="$MIN_RMS" 'BEGIN {exit !(r > m)}' || fail "the recording is nearly silent (RMS $rms)"
[ "$clipped" -eq 0 ] || fail "$clipped samples reached full scale (peak $peak)"
awk -v p="$peak" 'BEGIN {exit !(p < 1)}' || fail "the recording reached full scale (peak $peak)"
echo "PASS: no sample reached full scale in $seconds s of play; screenshots in $artifacts"
