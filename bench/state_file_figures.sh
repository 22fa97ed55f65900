#!/bin/bash
# Saved-state figures of the real game under Xvfb: peak RSS (/usr/bin/time -v) with a 1 MiB and
# a 200 MB state file (a valid state followed by "7|" repeated), each run to the title menu and
# ended with F4, and the time from launch to the title menu on screen with a FIFO as the state
# file; a run without a state file is the reference. The game runs under an address-space cap
# (LUMA_STATE_CAP_MB, 4096 by default) so that a build that reads the whole file fails instead of
# taking the machine's memory; a run that ends before its menu shows is reported with its status
# and its runtime error line (or last line of output).
#
#   bench/state_file_figures.sh <folder holding lumaphase and data/>
#   (under a minute; about 3 minutes for a build that hangs or reads the whole file)
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${LUMA_FIGURES_IN_XVFB:-}" ]; then
    exec env LUMA_FIGURES_IN_XVFB=1 "$HERE/../scripts/with-xvfb.sh" "$0" "$@"
fi

GAME=$(cd "${1:?folder holding lumaphase}" && pwd)/lumaphase
CAP_MB=${LUMA_STATE_CAP_MB:-4096}
MENU_COLOUR="#FFC864"  # the title menu's best-list heading, shown only by the menu
source "$HERE/../scripts/lib/game_work.sh"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

menu_on_screen() {
    import -window root "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -format %c histogram:info:- | grep -qi "$MENU_COLOUR"
}

# A valid state (203 zeros: every check value of zeros is 0) padded with "7|" to $2 bytes.
make_state() {
    { printf '0|%.0s' $(seq 203); yes '7|' | tr -d '\n'; } | head -c "$2" >"$1"
}

# The game's runtime error line, or else its last line of output.
last_words() {
    grep -m 1 'Vantor Runtime Error' "$work/out.txt" || grep -v '^$' "$work/out.txt" | tail -n 1
}

# Runs the game in folder $1 under /usr/bin/time until its title menu shows (for at most $2
# seconds), ends it with F4, and sets MENU_AT (seconds from launch, or empty), RSS_MB and ENDING
# (how it ended). A game that never shows its menu is ended by the script, which then ends the
# game itself, not /usr/bin/time, so that the report is still written.
run_game() {
    local folder=$1 wait_seconds=$2 start pid
    MENU_AT=""
    start=$(now)
    (cd "$folder" && ulimit -v $((CAP_MB * 1024)) &&
        exec env ALSOFT_DRIVERS=null /usr/bin/time -v -o "$work/time.txt" "$GAME" \
            >"$work/out.txt" 2>&1) &
    pid=$!
    stop_at_exit "$pid"
    while kill -0 "$pid" 2>/dev/null; do
        if menu_on_screen; then MENU_AT=$(elapsed "$start" "$(now)"); break; fi
        [ "$(elapsed "$start" "$(now)" | cut -d. -f1)" -lt "$wait_seconds" ] || break
        sleep 0.05
    done
    if [ -n "$MENU_AT" ]; then
        xdotool keydown F4
        sleep 0.15
        xdotool keyup F4
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    if kill -0 "$pid" 2>/dev/null; then
        ENDING="no title menu within $wait_seconds s (ended by the script)"
        local game
        game=$(pgrep -P "$pid")
        [ -z "$game" ] || kill "$game"
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        end_program "$pid"
    else
        local status=0
        reap "$pid" || status=$?
        ENDING="status $status"
        [ -n "$MENU_AT" ] || ENDING="$ENDING before the menu: $(last_words)"
    fi
    RSS_MB=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' \
        "$work/time.txt" 2>/dev/null)
}

report() { printf '%-28s peak RSS %8s MB   menu after %6s s   %s\n' "$1" "${RSS_MB:--}" \
    "${MENU_AT:--}" "$ENDING"; }

echo "State-file figures for $GAME (address space capped at $CAP_MB MB;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg))"
rm -rf "$work/run"
mkdir -p "$work/run"
run_game "$work/run" 20
report "no state file (reference)"
for size in 1048576 200000000; do
    rm -rf "$work/run"
    mkdir -p "$work/run"
    make_state "$work/run/.vantorstate" "$size"
    run_game "$work/run" 120
    report "state file of $size bytes"
done
rm -rf "$work/run"
mkdir -p "$work/run"
mkfifo "$work/run/.vantorstate"
run_game "$work/run" 20
report "FIFO as the state file"
exit 0
