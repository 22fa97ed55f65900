#!/usr/bin/env bash
# Times a first start: scripts/run.sh of a checkout with no build folder yet, from launch until
# the game's window is mapped, then ends the game. Packages are expected to be installed already,
# so the figure is the configure + build + start time. Runs on its own Xvfb screen.
#
#   bench/first_start.sh <checkout>      (a fresh clone; its build/ folder must not exist)
set -euo pipefail
checkout=$(cd "$1" && pwd)
[ -e "$checkout/build" ] && { echo "$checkout/build exists: not a first start" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../scripts/with-xvfb.sh" bash -c '
    checkout=$1
    log=$(mktemp /tmp/luma_first_start_XXXXXX)
    start=$(date +%s.%N)
    ALSOFT_DRIVERS=null "$checkout/scripts/run.sh" >"$log" 2>&1 &
    pid=$!
    until wid=$(xdotool search --onlyvisible --name "^Lumaphase$" 2>/dev/null | head -n1) && [ -n "$wid" ]; do
        kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; echo "run.sh ended without a window" >&2; exit 1; }
        sleep 0.2
    done
    end=$(date +%s.%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$log"
    echo "first start to the game window: $(echo "$end - $start" | bc) s"
' first_start "$checkout"
