# Shared set-up of the scripts that drive the real game (tests/e2e, bench), sourced by sh and
# bash alike: a fresh working folder $work, removed at exit after every program handed to
# `stop_at_exit` and still running has been ended, and `fail`, which prints its message and
# the game's output ($work/out.txt) and ends the script with status 1. A script may define its
# own fail after sourcing this.
work=$(mktemp -d /tmp/luma_XXXXXX)
_watched=""  # process ids, space-separated

stop_at_exit() { _watched="$_watched $1"; }

# Waits for a program handed to stop_at_exit and returns its exit status. It leaves the list,
# since its process id may now be given to another program.
reap() {
    wait "$1"
    _status=$?
    _kept=""
    for _pid in $_watched; do [ "$_pid" = "$1" ] || _kept="$_kept $_pid"; done
    _watched=$_kept
    return "$_status"
}

# Ends a program handed to stop_at_exit, continuing it first in case it is held with SIGSTOP.
end_program() {
    kill "$1" 2>/dev/null || true
    kill -CONT "$1" 2>/dev/null || true
    reap "$1" 2>/dev/null || true
}

cleanup() {
    for _program in $_watched; do end_program "$_program"; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$work/out.txt" ]; then sed 's/^/  game: /' "$work/out.txt" >&2; fi
    exit 1
}

# F4 as a player presses it must end the game $1 (handed to stop_at_exit) within 10 s, with
# status 0; $2 names the run in the failure.
f4_ends() {
    xdotool keydown F4
    sleep 0.15
    xdotool keyup F4
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && fail "$2: the game is still running after F4"
    _status=0
    reap "$1" || _status=$?
    [ "$_status" = 0 ] || fail "$2: F4 ended the game with status $_status"
}
