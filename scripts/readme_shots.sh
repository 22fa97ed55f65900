#!/usr/bin/env bash
# Refreshes the README's pictures in docs/screenshots/ from the end-to-end runs of the plain build:
# menu and play from the play flow, game over (a run out of time) and the two annotated "how to
# play" pictures (a lit chain, a hot beam bursting a target) from the showcase run, labelled from the board coordinates
# that run printed. Needs the plain build (scripts/build.sh plain).
#
#   scripts/readme_shots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/plain
out=$root/docs/screenshots
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
export ALSOFT_DRIVERS=null

"$root/scripts/with-xvfb.sh" "$root/tests/e2e/play_flow.sh" "$build"
"$root/scripts/with-xvfb.sh" "$root/tests/e2e/showcase.sh" "$build"
flow=$build/e2e-artifacts/play_flow
shots=$build/e2e-artifacts/showcase
board=$shots/board.txt
cp "$(ls "$flow"/*-menu-after-game.png | head -1)" "$out/menu.png"
cp "$(ls "$flow"/*-play.png | head -1)" "$out/play.png"
cp "$shots/gameover.png" "$out/gameover.png"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first "$2 ... X Y" line of board $1, as "X Y"; with $3 = last, the last such line.
at() {
    awk -v w="$2" -v which="${3:-first}" 'index($0, w " ") == 1 {x = $(NF - 1); y = $NF; n++
        if (which == "first") exit} END {if (n) print x, y}' "$1"
}

clamp() { echo $(($1 < $2 ? $2 : ($1 > $3 ? $3 : $1))); }

placed=""  # labels already on the picture: "x y w h" per line

# Label ($1, $2, $3, $4) overlaps none already placed.
free_spot() {
    ! printf '%s' "$placed" | awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
        'x < $1 + $3 + 4 && $1 < x + w + 4 && y < $2 + $4 + 4 && $2 < y + h + 4 {hit = 1} END {exit !hit}'
}

# Picture $1: a label with text $4 near the point ($2, $3), joined to it by a line and a ring
# round the point. The label takes the first free spot around the point, nearest first.
label() {
    local image=$1 x=$2 y=$3 text=$4 w h lx ly d dx dy found=""
    convert -background '#101428e0' -fill white -font "$font" -pointsize 12 -bordercolor '#101428e0' \
        -border 5 label:"$text" "$work/label.png"
    read -r w h < <(identify -format '%w %h\n' "$work/label.png")
    for d in 30 50 80 120 170 230 300; do
        for dy in $((d)) $((-d - h)) $((-h / 2)); do
            for dx in $((-w / 2)) 24 $((-w - 24)) $((d - w / 2)) $((-d - w / 2)); do
                lx=$(clamp $((x + dx)) 4 $((636 - w))) ly=$(clamp $((y + dy)) 4 $((476 - h)))
                if free_spot "$lx" "$ly" "$w" "$h"; then found=1; break 3; fi
            done
        done
    done
    [ -n "$found" ] || { echo "no room for the label '$text'" >&2; exit 1; }
    placed="$placed$lx $ly $w $h
"
    convert "$image" -stroke '#ffe27a' -strokewidth 2 -draw "line $((lx + w / 2)),$((ly + h / 2)) $x,$y" \
        -fill none -draw "circle $x,$y $((x + 14)),$y" "$work/label.png" -geometry "+$lx+$ly" -composite \
        "$image"
}

# Starts a picture's labels: they keep clear of every mirror, target and the player of board
# $1, and of the score and clock read-outs at the top.
clear_labels() {
    placed=$(awk '$1 == "mirror" || $1 == "target" || $1 == "player" {print $2 - 20, $3 - 20, 40, 40}' "$1")
    placed="$placed
240 0 160 44
560 0 80 36
"
}

# The point just inside the screen's edge nearest to the off-screen point ($1, $2).
on_screen() {
    local x=${1%.*} y=${2%.*}
    echo "$((x < 8 ? 8 : (x > 632 ? 632 : x))) $((y < 8 ? 8 : (y > 472 ? 472 : y)))"
}

chain=$out/howto-lit-chain.png
board=$shots/chain.txt
cp "$shots/chain.png" "$chain"
read -r sx sy < <(at "$board" source)
read -r ex ey < <(on_screen "$sx" "$sy")
read -r m1x m1y < <(at "$board" mirror)
read -r px py < <(at "$board" player)
read -r m2x m2y < <(awk '$1 == "mirror" && ++n == 2 {print $2, $3}' "$board")
read -r tx ty < <(awk '$1 == "target" {d = ($2 - 320) ^ 2 + ($3 - 240) ^ 2
    if (!n++ || d < best) {best = d; xy = $2 " " $3}} END {print xy}' "$board")
clear_labels "$board"
label "$chain" "$ex" "$ey" "The beam comes in from off screen"
label "$chain" "$m1x" "$m1y" "A lit mirror: the glass front reflects, the dark back blocks"
label "$chain" "$px" "$py" "You: by a mirror (a ring marks it) hold Fire and steer to turn it"
label "$chain" "$tx" "$ty" "A target: burn it with the hot beam"
label "$chain" $(((m1x + m2x) / 2)) $(((m1y + m2y) / 2)) "Green pulses: every mirror is lit, the beam is hot"

burning=$out/howto-burning.png
board=$shots/burning.txt
cp "$shots/burning.png" "$burning"
read -r hx hy < <(at "$board" "showcase: hot" last)
read -r lastx lasty < <(at "$board" mirror last)
clear_labels "$board"
label "$burning" "$hx" "$hy" "The hot beam heats a target until it bursts: +10"
label "$burning" "$lastx" "$lasty" "Turn the last mirror to aim the hot beam"
label "$burning" 592 16 "The clock: time left at the last burst is your bonus"
echo "README pictures written to $out"
