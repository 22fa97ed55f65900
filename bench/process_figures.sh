#!/bin/bash
# Process figures of the real game under Xvfb, each printed next to its budget with the ratio:
# time from launch to a visible window (median of LUMA_STARTS launches, 5 by default) and to
# the title menu on screen, CPU share of one core over 15 s in the title menu, in play and while
# suspended (focus moved to the root window) with play as a multiple of the bare window, and
# peak RSS. Start-up times also give the CPU the
# game had used by then, which load on the machine does not inflate. A bare GLFW window
# (bench/bare_window.cpp) is measured beside the game, under the same load, as the reference.
# CPU comes from /proc/<pid>/stat (utime + stime of every thread, Mesa's llvmpipe workers
# included), peak RSS from VmHWM in /proc/<pid>/status.
#
# Play is also measured fullscreen (F11 in play) beside the bare window opened fullscreen; the
# screen is LUMA_XVFB_SCREEN (scripts/with-xvfb.sh; 1280x720x24 by default), so
# LUMA_XVFB_SCREEN=1920x1080x24 gives the figures at 1920 x 1080.
#
#   bench/process_figures.sh <build-dir>      (takes about 2 minutes; starts its own Xvfb)
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${LUMA_FIGURES_IN_XVFB:-}" ]; then
    exec env LUMA_FIGURES_IN_XVFB=1 "$HERE/../scripts/with-xvfb.sh" "$0" "$@"
fi

BUILD=$(cd "${1:?build directory}" && pwd) || exit 1
MEASURE_SECONDS=${LUMA_MEASURE_SECONDS:-15}
MENU_COLOUR="#FFC864"  # the title menu's best-list heading, shown only by the menu
CLK_TCK=$(getconf CLK_TCK)
source "$HERE/../scripts/lib/game_work.sh"
GAME_PID=""

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# One figure: name, value, unit, budget (empty: none) and how the budget reads.
report() {
    local name=$1 value=$2 unit=$3 budget=$4 reads=$5
    if [ -z "$budget" ]; then
        printf '%-34s %9s %-3s  budget %-12s\n' "$name" "$value" "$unit" "-"
        return
    fi
    awk -v n="$name" -v v="$value" -v u="$unit" -v b="$budget" -v r="$reads" 'BEGIN {
        printf "%-34s %9s %-3s  budget %-12s ratio %.2f %s\n", n, v, u, r, v / b,
            (v <= b) ? "ok" : "OVER"
    }'
}

# [SECTION] Watching the process

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
# CPU seconds the game has used since launch: the part of a start-up time that load on the
# machine does not inflate. A bare GLFW window (bench/bare_window.cpp) is measured first, under
# the same load, as the reference.
cpu_seconds() { awk -v c="$(cpu_ticks)" -v hz="$CLK_TCK" 'BEGIN { printf "%.2f", c / hz }'; }

# Percent of one core the game used over MEASURE_SECONDS.
cpu_share() {
    local t0 c0 t1 c1
    t0=$(now)
    c0=$(cpu_ticks)
    sleep "$MEASURE_SECONDS"
    c1=$(cpu_ticks)
    t1=$(now)
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while it was measured"
    awk -v c="$((c1 - c0))" -v hz="$CLK_TCK" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.2f", 100 * c / hz / (t1 - t0) }'
}

peak_rss_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$GAME_PID/status"; }

menu_on_screen() {
    import -window "$WID" "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -format %c histogram:info:- | grep -qi "$MENU_COLOUR"
}

# Polls until the menu is (or, with "not", is no longer) on screen, for at most $1 seconds.
wait_menu() {
    local end=$(($(date +%s) + $1))
    while [ "$(date +%s)" -le "$end" ]; do
        if [ "${2:-}" = not ]; then menu_on_screen || return 0; else menu_on_screen && return 0; fi
        sleep 0.05
    done
    return 1
}

key() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
}

# Starts a program in $work and waits for its window: sets GAME_PID, WID, WINDOW_AT (seconds
# after launch) and WINDOW_CPU (CPU seconds the program had used by then).
launch() {
    local start
    start=$(now)
    ALSOFT_DRIVERS=null "$@" >"$work/out.txt" 2>&1 &
    GAME_PID=$!
    stop_at_exit "$GAME_PID"
    WID=""
    until WID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1) &&
        [ -n "$WID" ]; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "$1 ended before its window showed"
        [ "$(elapsed "$start" "$(now)" | cut -d. -f1)" -lt 30 ] || fail "no visible window in 30 s"
    done
    WINDOW_AT=$(elapsed "$start" "$(now)")
    WINDOW_CPU=$(cpu_seconds)
    LAUNCH=$start
}

stop() {
    end_program "$GAME_PID"
    GAME_PID=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Launches the bare window and the game in turn STARTS times each and keeps the median time to
# a visible window and CPU used by then: BARE_WINDOW_AT, BARE_WINDOW_CPU, GAME_WINDOW_AT and
# GAME_WINDOW_CPU. A single launch is at the mercy of the scheduler and the page cache.
STARTS=${LUMA_STARTS:-5}
measure_starts() {
    local i program
    : >"$work/starts.txt"
    for i in $(seq "$STARTS"); do
        for program in "$work/bare_window" "$BUILD/lumaphase"; do
            launch "$program"
            echo "$(basename "$program") $WINDOW_AT $WINDOW_CPU" >>"$work/starts.txt"
            stop
        done
    done
    BARE_WINDOW_AT=$(awk '$1 == "bare_window" { print $2 }' "$work/starts.txt" | median)
    BARE_WINDOW_CPU=$(awk '$1 == "bare_window" { print $3 }' "$work/starts.txt" | median)
    GAME_WINDOW_AT=$(awk '$1 == "lumaphase" { print $2 }' "$work/starts.txt" | median)
    GAME_WINDOW_CPU=$(awk '$1 == "lumaphase" { print $3 }' "$work/starts.txt" | median)
}

cd "$work" || exit 1

# [SECTION] Start-up: a bare GLFW window as the reference, under the same load

c++ -std=c++17 -O2 "$HERE/bare_window.cpp" -o "$work/bare_window" \
    $(pkg-config --cflags --libs glfw3) -lGL || fail "could not build the bare window"
measure_starts

# [SECTION] The reference's CPU and memory

launch "$work/bare_window"
sleep 1
BARE_CPU=$(cpu_share)
BARE_RSS=$(peak_rss_mb)
stop
launch "$work/bare_window" --fullscreen
sleep 1
BARE_FULL_CPU=$(cpu_share)
stop

# [SECTION] The game: window and menu

launch "$BUILD/lumaphase"
wait_menu 30 || fail "the title menu never showed"
MENU_AT=$(elapsed "$LAUNCH" "$(now)")
MENU_CPU_SPENT=$(cpu_seconds)

# [SECTION] CPU in the menu, in play and suspended

sleep 1  # the menu's intro slide
MENU_CPU=$(cpu_share)

key space  # the wheel has focus: starts a Normal game
wait_menu 10 not || fail "the game did not start"
PLAY_CPU=$(cpu_share)
PEAK_RSS=$(peak_rss_mb)  # windowed: the title menu and play in the 640 x 480 window

key F11  # fullscreen in the middle of the level; the image bank reloads for the new size
sleep 3
PLAY_FULL_CPU=$(cpu_share)

rm -f "$work/.vantorstate"
SCREEN=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
ROOT=$(xwininfo -root | awk '/Window id:/ { print $4 }')
xdotool windowfocus --sync "$ROOT"
for _ in $(seq 50); do [ -s "$work/.vantorstate" ] && break; sleep 0.1; done
[ -s "$work/.vantorstate" ] || fail "moving the focus away did not suspend the game"
sleep 1
SUSPENDED_CPU=$(cpu_share)
FULL_PEAK_RSS=$(peak_rss_mb)

# [SECTION] Report

echo "Process figures ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg);" \
    "CPU over ${MEASURE_SECONDS} s from /proc/<pid>/stat)"
report "launch to visible window (median)" "$GAME_WINDOW_AT" s 0.30 "<= 0.30 s"
report "  CPU used by then" "$GAME_WINDOW_CPU" s "" ""
report "launch to title menu on screen" "$MENU_AT" s "" ""
report "  CPU used by then" "$MENU_CPU_SPENT" s "" ""
report "CPU in the title menu" "$MENU_CPU" % 5 "<= 5 %"
report "CPU in play" "$PLAY_CPU" % "" ""
report "  play / bare window (both CPU)" "$(awk -v p="$PLAY_CPU" -v b="$BARE_CPU" \
    'BEGIN { printf "%.2f", (b > 0) ? p / b : 0 }')" x 2 "<= 2"
report "CPU in play, fullscreen $SCREEN" "$PLAY_FULL_CPU" % "" ""
report "  fullscreen play / bare window" "$(awk -v p="$PLAY_FULL_CPU" -v b="$BARE_FULL_CPU" \
    'BEGIN { printf "%.2f", (b > 0) ? p / b : 0 }')" x "" ""
report "CPU while suspended" "$SUSPENDED_CPU" % 0.5 "~0 (<= 0.5 %)"
report "peak RSS (VmHWM), windowed" "$PEAK_RSS" MB 100 "<= 100 MB"
report "  after fullscreen $SCREEN" "$FULL_PEAK_RSS" MB "" ""
echo "Reference: a bare GLFW window (bench/bare_window.cpp) under the same load"
report "launch to visible window (median)" "$BARE_WINDOW_AT" s "" ""
report "  CPU used by then" "$BARE_WINDOW_CPU" s "" ""
report "CPU, clear and swap at 60 Hz" "$BARE_CPU" % "" ""
report "  the same, fullscreen $SCREEN" "$BARE_FULL_CPU" % "" ""
report "peak RSS (VmHWM)" "$BARE_RSS" MB "" ""
exit 0
