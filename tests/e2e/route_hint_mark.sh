#!/bin/sh
# The route hint's mark in the real game under Xvfb: the route-hint fixture (the game with the
# assist on and a scripted hand that holds a level with a marked mirror) shows it on a light and
# on a dark level background. In each screenshot the box above the marked mirror where the arrow
# bobs must hold both the arrow's bright fill and its dark outline. The screenshots, side by
# side in both.png, and the mirrors' positions are kept in $1/e2e-artifacts/route_hint_mark/ for
# review. $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -u
BUILD=${1:?build directory}
. "$(dirname "$0")/../../scripts/lib/game_work.sh"
. "$(dirname "$0")/../../scripts/lib/fixture_game.sh"

MIN_FILL=40     # pixels of the arrow's bright aqua fill (about 150 drawn)
MIN_OUTLINE=20  # pixels of its near-black outline
artifacts=$BUILD/e2e-artifacts/route_hint_mark
rm -rf "$artifacts"
mkdir -p "$artifacts"

start_fixture "$BUILD/fixture_route_hint_game"

# Fill and outline pixels of the 32 x 40 box above the mirror at ($2, $3) in image $1, into
# $fill and $outline: the fill is red below 160 with green and blue above 200; the outline has
# every channel below 60.
count_mark() {
    set -- $(convert "$1" -crop 32x40+$(($2 - 16))+$(($3 - 60)) +repage -depth 8 txt:- |
        awk -F'[,:() ]+' 'NR > 1 {if ($3 < 160 && $4 > 200 && $5 > 200) f++
            if ($3 < 60 && $4 < 60 && $5 < 60) o++} END {print f + 0, o + 0}')
    fill=$1
    outline=$2
}

# Screenshot $1 shows the mark above ($2, $3).
mark_shown() {
    held_shot "$1" || return 1
    count_mark "$1" "$2" "$3"
    [ "$fill" -ge "$MIN_FILL" ] && [ "$outline" -ge "$MIN_OUTLINE" ]
}

# Screenshot $1.png of the level announced by "hint: $1 X Y" must show the mark above X Y; the
# fixture holds the level until the go-ahead for picture $1.
expect_mark() {
    wait_for 180 said "hint: $1 " || fail "no $1 level with a marked mirror"
    set -- $(grep "hint: $1 " "$work/out.txt" | head -1 | cut -d' ' -f2-)
    echo "$1 $2 $3" >>"$artifacts/mirrors.txt"
    fill=0
    outline=0
    wait_for 30 mark_shown "$artifacts/$1.png" "$2" "$3" ||
        fail "$1 background: no mark above the mirror at $2 $3 ($fill fill, $outline outline pixels)"
    go_ahead "$1"
    echo "$1 background: $fill fill and $outline outline pixels above the mirror at $2 $3"
}

wait_for 30 window_found || fail "no game window"
expect_mark light
expect_mark dark
convert "$artifacts/light.png" "$artifacts/dark.png" +append "$artifacts/both.png"
echo "PASS: the marked mirror shows its arrow on a light and a dark background; pictures in $artifacts"
exit 0
