#!/bin/sh
# The ring that marks the mirror in reach, in the real game under Xvfb: the reach-marker fixture
# (the game with a scripted hand that stands the player by a mirror) shows it on a light and on
# a dark level background. In each screenshot most points of the ring's circle round the mirror
# must be light; the player and the beam may cover a few. The screenshots and the mirrors'
# positions are kept in $1/e2e-artifacts/reach_marker/ for review. $1 is the build directory;
# the Xvfb wrapper provides DISPLAY.
set -u
BUILD=${1:?build directory}
. "$(dirname "$0")/../../scripts/lib/game_work.sh"
. "$(dirname "$0")/../../scripts/lib/fixture_game.sh"

RING_RADIUS=23      # the ring's light band runs 21 to 24.5 units from the mirror's centre
RING_SAMPLES=72     # points tried on that circle, every 5 degrees
MIN_LIGHT_POINTS=36 # of them light (without the ring, only beam crossings are)
artifacts=$BUILD/e2e-artifacts/reach_marker
rm -rf "$artifacts"
mkdir -p "$artifacts"

start_fixture "$BUILD/fixture_reach_marker_game"

# Points of the circle of RING_RADIUS round ($2, $3) in image $1 that are light: red and green
# both above 180, which no level background, mirror or sprite rim reaches.
light_ring_points() {
    convert "$1" -crop 64x64+$(($2 - 32))+$(($3 - 32)) +repage -depth 8 txt:- | awk -F'[,:() ]+' \
        -v r="$RING_RADIUS" -v n="$RING_SAMPLES" 'NR > 1 {red[$1, $2] = $3; green[$1, $2] = $4}
        END {for (i = 0; i < n; i++) {a = 6.2831853 * i / n
                x = int(32 + r * cos(a) + 0.5); y = int(32 + r * sin(a) + 0.5)
                if (red[x, y] > 180 && green[x, y] > 180) light++}
            print light + 0}'
}

# Screenshot $1 shows the ring round ($2, $3): its light points into $light.
ring_shown() {
    held_shot "$1" || return 1
    light=$(light_ring_points "$1" "$2" "$3")
    [ "$light" -ge "$MIN_LIGHT_POINTS" ]
}

# Screenshot $1.png of the board announced by "reach: $1 X Y" must show the ring round X Y; the
# fixture holds the board until the go-ahead for picture $1.
expect_ring() {
    wait_for 120 said "reach: $1 " || fail "no $1 level with the player by a mirror"
    set -- $(grep "reach: $1 " "$work/out.txt" | head -1 | cut -d' ' -f2-)
    echo "$1 $2 $3" >>"$artifacts/mirrors.txt"
    light=0
    wait_for 30 ring_shown "$artifacts/$1.png" "$2" "$3" ||
        fail "$1 background: no ring round the mirror at $2 $3 ($light of $RING_SAMPLES points light)"
    go_ahead "$1"
    echo "$1 background: $light of $RING_SAMPLES ring points light round the mirror at $2 $3"
}

wait_for 30 window_found || fail "no game window"
expect_ring light
expect_ring dark
echo "PASS: the mirror in reach is ringed on a light and a dark background; pictures in $artifacts"
exit 0
