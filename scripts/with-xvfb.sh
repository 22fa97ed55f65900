#!/bin/sh
# Runs a command on its own Xvfb screen (1280x720, 24-bit, or LUMA_XVFB_SCREEN) and exits with
# its status. The server
# chooses a free display number itself (-displayfd), so runs in parallel, ours or anybody's,
# never race for a number; -noreset keeps it from resetting whenever its last client leaves.
#
#   scripts/with-xvfb.sh <command> [args...]
set -u
dir=$(mktemp -d /tmp/luma_xvfb_XXXXXX)
Xvfb -displayfd 3 -screen 0 "${LUMA_XVFB_SCREEN:-1280x720x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
until [ -s "$dir/display" ] || [ "$tries" -ge 200 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
if ! [ -s "$dir/display" ]; then
    echo "Xvfb did not start:"
    cat "$dir/log"
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
DISPLAY=:$(cat "$dir/display")
export DISPLAY
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
