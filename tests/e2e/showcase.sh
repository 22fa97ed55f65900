#!/bin/sh
# A solved chain in the real game under Xvfb: the showcase fixture (the game with a scripted hand
# that turns every mirror to its solved facing, then aims the last one at the targets) must show
# the hot beam's green pulses once the chain is lit, must keep showing them while the beam burns
# the targets until one bursts, and once the clock is cut the game-over screen of a run out of
# time. The three screenshots and the boards' coordinates are kept in $1/e2e-artifacts/showcase/
# for the README's pictures (scripts/readme_shots.sh). $1 is the build directory; the Xvfb
# wrapper provides DISPLAY.
set -u
BUILD=${1:?build directory}
. "$(dirname "$0")/../../scripts/lib/game_work.sh"
. "$(dirname "$0")/../../scripts/lib/fixture_game.sh"

MIN_PULSE_PIXELS=40  # bright green pixels of the hot beam's pulse dots (7 x 7 each)
GAME_OVER_WORDS='#FFB4B4'  # "Out of" / "Time" of the game-over screen
artifacts=$BUILD/e2e-artifacts/showcase
rm -rf "$artifacts"
mkdir -p "$artifacts"

start_fixture "$BUILD/fixture_showcase_game"

# The board of the level on screen (the last one built so far) into $1, for the captions.
keep_board() {
    awk '/^source / {board = ""} /^(source|mirror|target|player|showcase: hot) / {board = board $0 "\n"}
        END {printf "%s", board}' "$work/out.txt" >"$1"
}

# The game's window into $2 and the board on screen beside it, taken while the game is held still.
shoot() {
    window_found || fail "$1: no game window"
    kill -STOP "$GAME_PID"
    import -window root -crop "$geometry" +repage "$2" 2>/dev/null
    status=$?
    keep_board "${2%.png}.txt"
    kill -CONT "$GAME_PID"
    [ "$status" -eq 0 ] || fail "$1: no screenshot"
}

# Pixels of the pulse dots' green (blended at alpha 0.75 over any background) in image $1.
pulse_pixels() {
    convert "$1" -fx '(g > 0.75 && r < 0.6 && b < 0.6) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# Screenshot $2 must show the hot beam.
expect_hot_beam() {
    shoot "$1" "$2"
    pulses=$(pulse_pixels "$2")
    [ "$pulses" -ge "$MIN_PULSE_PIXELS" ] || fail "$1: no hot beam ($pulses pulse pixels) in $2"
    echo "$1: $pulses pulse pixels"
}

wait_for 30 window_found || fail "no game window"
wait_for 60 said "showcase: chain lit" || fail "the chain was never lit"
sleep 0.5
expect_hot_beam "chain lit" "$artifacts/chain.png"
wait_for 30 said "showcase: burning" || fail "the beam was never aimed at a target"
wait_for 60 said "showcase: hot" || fail "no target heated up in the hot beam"
expect_hot_beam "burning" "$artifacts/burning.png"
wait_for 30 said "showcase: burst" || fail "the heated target never burst"
wait_for 30 said "showcase: out of time" || fail "the run never ran out of time"
sleep 0.3
shoot "out of time" "$artifacts/gameover.png"
words=$(convert "$artifacts/gameover.png" -format %c histogram:info:- | grep -ci "$GAME_OVER_WORDS")
[ "$words" -ge 1 ] || fail "out of time: no game-over words in $artifacts/gameover.png"

echo "PASS: lit chain, a target burst in the hot beam, the run out of time; pictures in $artifacts"
exit 0
