#!/bin/sh
# A solved chain in the real game under Xvfb: the showcase fixture (the game with a scripted hand
# that turns every mirror to its solved facing, then aims the last one at the targets) must show
# the hot beam's green pulses once the chain is lit, must keep showing them while the beam burns
# the targets until one bursts, and once the clock is cut the game-over screen of a run out of
# time. The fixture builds fixed boards and holds each board still until the script has its
# picture. The three screenshots and the boards' coordinates are kept in $1/e2e-artifacts/showcase/
# for the README's pictures (scripts/readme_shots.sh). $1 is the build directory; the Xvfb
# wrapper provides DISPLAY.
set -u
BUILD=${1:?build directory}
. "$(dirname "$0")/../../scripts/lib/game_work.sh"
. "$(dirname "$0")/../../scripts/lib/fixture_game.sh"

MIN_PULSE_PIXELS=40  # bright green pixels of the hot beam's pulse dots (7 x 7 each)
GAME_OVER_WORDS='#FFB4B4'  # "Out of" / "Time" of the game-over screen
STEP_SECONDS=120  # the longest wait for each step the fixture announces, however busy the machine
SHOT_SECONDS=30   # and for a screenshot of a held board to show what it must
artifacts=$BUILD/e2e-artifacts/showcase
rm -rf "$artifacts"
mkdir -p "$artifacts"

start_fixture "$BUILD/fixture_showcase_game"

# The board of the level on screen (the last one built so far) into $1, for the captions.
keep_board() {
    awk '/^source / {board = ""} /^(source|mirror|target|player|showcase: hot) / {board = board $0 "\n"}
        END {printf "%s", board}' "$work/out.txt" >"$1"
}

# The game's window into $1 and the board on screen beside it (held still until the go-ahead).
shoot() { held_shot "$1" && keep_board "${1%.png}.txt"; }

# Pixels of the pulse dots' green (blended at alpha 0.75 over any background) in image $1.
pulse_pixels() {
    convert "$1" -fx '(g > 0.75 && r < 0.6 && b < 0.6) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}
hot_beam_in() { [ "$(pulse_pixels "$1")" -ge "$MIN_PULSE_PIXELS" ]; }
game_over_words_in() {
    [ "$(convert "$1" -format %c histogram:info:- | grep -ci "$GAME_OVER_WORDS")" -ge 1 ]
}
shot_shows() { shoot "$1" && "$2" "$1"; }

# Screenshots $2 of the board the fixture holds still for picture $1 until one passes check $3
# (at most SHOT_SECONDS), then the fixture's go-ahead for picture $4.
picture() {
    wait_for "$SHOT_SECONDS" shot_shows "$2" "$3" || fail "$1: the picture $2 fails $3"
    go_ahead "$4"
    echo "$1: pictured in $2"
}

wait_for 30 window_found || fail "no game window"
wait_for "$STEP_SECONDS" said "showcase: chain lit" || fail "the chain was never lit"
picture "chain lit" "$artifacts/chain.png" hot_beam_in chain
wait_for "$STEP_SECONDS" said "showcase: burning" || fail "the beam was never aimed at a target"
wait_for "$STEP_SECONDS" said "showcase: hot" || fail "no target heated up in the hot beam"
picture "burning" "$artifacts/burning.png" hot_beam_in burning
wait_for "$STEP_SECONDS" said "showcase: burst" || fail "the heated target never burst"
wait_for "$STEP_SECONDS" said "showcase: out of time" || fail "the run never ran out of time"
picture "out of time" "$artifacts/gameover.png" game_over_words_in gameover

echo "PASS: lit chain, a target burst in the hot beam, the run out of time; pictures in $artifacts"
exit 0
