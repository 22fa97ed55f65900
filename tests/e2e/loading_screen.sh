#!/bin/sh
# Loading screen of the real game under Xvfb: screenshots taken while the 19-update loader runs
# must show the spinner (its leading dot is exactly rgb(0,125,255) on black), something at the
# centre (the logo), and must not be a blank frame. $1 is the build directory; the Xvfb wrapper
# provides DISPLAY.
set -u
BUILD=${1:?build directory}
WORK=$(mktemp -d /tmp/luma_loading_XXXXXX)
GAME_PID=""
cleanup() {
    if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

cd "$WORK" || exit 1
"$BUILD/lumaphase" >"$WORK/out.txt" 2>&1 &
GAME_PID=$!

# Wait for the window titled "Lumaphase" (it opens before the first update).
end=$(($(date +%s) + 30))
until xwininfo -root -tree 2>/dev/null | grep -q '"Lumaphase"'; do
    if [ "$(date +%s)" -ge "$end" ] || ! kill -0 "$GAME_PID" 2>/dev/null; then
        echo "FAIL: no game window"
        cat "$WORK/out.txt"
        exit 1
    fi
    sleep 0.01
done

# The loader needs only 19 updates (about a third of a second), so the game is held with SIGSTOP
# while each screenshot is taken and checked, then let run for 50 ms: loading then spans several
# screenshots however busy the machine is.
found=""
shot=0
end=$(($(date +%s) + 30))
while [ "$(date +%s)" -lt "$end" ] && [ -z "$found" ]; do
    shot=$((shot + 1))
    file="$WORK/shot$shot.png"
    kill -STOP "$GAME_PID"
    if import -window root "$file" 2>/dev/null; then
        # Pixels of the spinner's blue: the leading dot alone (radius 16 or more) covers 800.
        blue=$(convert "$file" -format %c histogram:info:- | grep -i "#007DFF" |
            awk -F: '{print $1+0}')
        if [ "${blue:-0}" -ge 400 ]; then found="$file"; fi
    fi
    kill -CONT "$GAME_PID"
    sleep 0.05
done

if [ -z "$found" ]; then
    echo "FAIL: no screenshot of $shot showed the loading spinner"
    cat "$WORK/out.txt"
    exit 1
fi

colours=$(identify -format %k "$found")
if [ "$colours" -lt 16 ]; then
    echo "FAIL: loading screen looks blank ($colours colours)"
    exit 1
fi
# The logo is drawn at the centre of the window, which is centred on the 1280 x 720 screen.
centre=$(convert "$found" -crop 100x100+590+310 -format %k info:)
if [ "$centre" -lt 2 ]; then
    echo "FAIL: nothing drawn at the centre of the loading screen"
    exit 1
fi
if ! kill -0 "$GAME_PID" 2>/dev/null; then
    echo "FAIL: the game ended during loading"
    cat "$WORK/out.txt"
    exit 1
fi
echo "PASS: loading screen captured (shot $shot, $colours colours)"
exit 0
