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
bin=$build/lumaphase
artifacts=$build/e2e-artifacts/sound_mix
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
recording=$work/heard.wav

SKIPS=3
HARD_LEVEL_SECONDS=90   # the clock of a Hard level
CUE_SECONDS_LEFT=30     # the first clock cue
PLAY_MARGIN=3           # seconds of play after the cue is due
MIN_RMS=0.005           # the tune alone records at about 0.03
MIN_SECONDS=60          # of recording

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/out.txt" ] && sed 's/^/  game stdout: /' "$work/out.txt" >&2
    [ -f "$work/err.txt" ] && sed 's/^/  game stderr: /' "$work/err.txt" >&2
    exit 1
}

alive() { kill -0 "$game" 2>/dev/null; }

# One key held long enough for several updates to see it, then $2 seconds of waiting.
key() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep "${2:-0.4}"
}

shot() { import -window "$wid" "$artifacts/$1.png" 2>/dev/null || true; }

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

rm -rf "$artifacts"
mkdir -p "$artifacts"
cd "$work"
printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$recording" >"$work/alsoft.conf"
env -u ALSOFT_DRIVERS ALSOFT_CONF="$work/alsoft.conf" "$bin" >"$work/out.txt" 2>"$work/err.txt" &
game=$!
stop_at_exit "$game"
wid=$(xdotool search --sync --limit 1 --pid "$game") || fail "no game window"
sleep 3  # the loader and the menu's intro

# Hard (one step down the wheel from Normal), then start.
key Down 0.5
shot menu
key space 3
alive || fail "the game ended on starting"
shot caption

for _ in $(seq "$SKIPS"); do
    key v 3.5
    alive || fail "the game ended on skipping a level"
done
shot skipped

play_from=$SECONDS
walk_and_turn $((HARD_LEVEL_SECONDS - CUE_SECONDS_LEFT + PLAY_MARGIN))
shot played
echo "played $((SECONDS - play_from)) s on the last level"

key F4 1
alive && fail "F4 did not end the game"
reap "$game" || true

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
