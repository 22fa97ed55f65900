# Shared set-up of the scripts that drive the real game (tests/e2e, bench), sourced by sh and
# bash alike: a fresh working folder $work, removed at exit after every program handed to
# `stop_at_exit` and still running has been ended; `fail`, which prints its message and the
# game's output ($work/out.txt) and ends the script with status 1 (a script may define its own
# fail after sourcing this); waiting on a condition, on a line the game prints and on openbox;
# tapping a key, holding the game still around a look at it, and ending the game with a key.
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

# Runs "$@" every 0.1 s until it succeeds, for at most $1 seconds.
wait_until() {
    local _wait_end
    _wait_end=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$_wait_end" ] || return 1
        sleep 0.1
    done
}

# The game's output file $1 holds the whole line $2.
printed() { grep -qxF "$2" "$1" 2>/dev/null; }

# Starts openbox (ended at exit) and waits until it manages the screen.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    stop_at_exit "$!"
    wait_until 20 wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"
}

program_ended() { ! kill -0 "$1" 2>/dev/null; }

# Key $1 pressed as a player taps it: held long enough for several updates to see it.
tap() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}

# Runs "$3"... with the program $1 held still (SIGSTOP), then lets it run on for $2 seconds. A
# wait on a screen that lasts only a moment of play (the loader, the level caption, the
# game-over words) then cannot miss it, however slowly the screenshots come on a busy machine:
# between two of them the game advances the updates due in $2 seconds and at most four more to
# catch up. Returns the status of "$3"...
held_for() {
    _held_pid=$1
    _held_run=$2
    shift 2
    kill -STOP "$_held_pid" 2>/dev/null || return 1
    _held_status=0
    "$@" || _held_status=$?
    kill -CONT "$_held_pid"
    sleep "$_held_run"
    return "$_held_status"
}

# The game $1 (handed to stop_at_exit) ends within 20 s with status 0; $2 names what ended it.
ends_cleanly() {
    wait_until 20 program_ended "$1" || fail "$2: the game is still running"
    _status=0
    reap "$1" || _status=$?
    [ "$_status" = 0 ] || fail "$2 ended the game with status $_status"
}

# Key $1 as a player presses it must end the game $2 (handed to stop_at_exit) with status 0; $3
# names the run in the failure. The key is pressed again every 2 s until the game has ended (a
# window that has only just opened may not have the focus yet, an overlay may still block the
# key), for at most 20 s.
key_ends() {
    _presses=0
    until program_ended "$2" || [ "$_presses" -ge 10 ]; do
        tap "$1"
        wait_until 2 program_ended "$2" || true
        _presses=$((_presses + 1))
    done
    ends_cleanly "$2" "$3: $1"
}
f4_ends() { key_ends F4 "$@"; }
