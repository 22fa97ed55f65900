#!/bin/sh
# Loading screen of the real game under Xvfb: screenshots taken while the 19-update loader runs
# must show the spinner (its leading dot is exactly rgb(0,125,255) on black), something at the
# centre (the logo), and must not be a blank frame. $1 is the build directory; the Xvfb wrapper
# provides DISPLAY.
set -u
BUILD=${1:?build directory}
. "$(dirname "$0")/../../scripts/lib/game_work.sh"

cd "$work" || exit 1
"$BUILD/lumaphase" >"$work/out.txt" 2>&1 &
GAME_PID=$!
stop_at_exit "$GAME_PID"

# The loader needs only 19 updates (about a third of a second), and the window may take longer
# than that to be found on a busy machine, so from the launch on the game is held with SIGSTOP
# while each screenshot is taken and checked, then let run for 50 ms: loading then spans several
# screenshots however busy the machine is.
window_open() { xwininfo -root -tree 2>/dev/null | grep -q '"Lumaphase"'; }

# The next screenshot, $work/shot<n>.png, shows the spinner: into $found.
spinner_shot() {
    program_ended "$GAME_PID" && fail "the game ended before its loading screen was seen"
    window_open || return 1
    shot=$((shot + 1))
    file="$work/shot$shot.png"
    import -window root "$file" 2>/dev/null || return 1
    # Pixels of the spinner's blue: the leading dot alone (radius 16 or more) covers 800.
    blue=$(convert "$file" -format %c histogram:info:- | grep -i "#007DFF" | awk -F: '{print $1+0}')
    [ "${blue:-0}" -ge 400 ] && found=$file
}
found=""
shot=0
wait_until 30 held_for "$GAME_PID" 0.05 spinner_shot

[ -n "$found" ] || fail "no screenshot of $shot showed the loading spinner"

colours=$(identify -format %k "$found")
[ "$colours" -ge 16 ] || fail "loading screen looks blank ($colours colours)"
# The logo is drawn at the centre of the window, which is centred on the 1280 x 720 screen.
centre=$(convert "$found" -crop 100x100+590+310 -format %k info:)
[ "$centre" -ge 2 ] || fail "nothing drawn at the centre of the loading screen"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during loading"
echo "PASS: loading screen captured (shot $shot, $colours colours)"
exit 0
