# Shared by the scripts that watch a scripted fixture game under Xvfb (sourced after
# game_work.sh, by sh and bash alike): starting the fixture, waiting on what it prints, finding
# its window, picturing it, and giving the go-ahead the fixture waits for after a picture.

# Starts the fixture program $1 in $work with its output in $work/out.txt; sets GAME_PID.
start_fixture() {
    cd "$work" || exit 1
    "$1" >"$work/out.txt" 2>&1 &
    GAME_PID=$!
    stop_at_exit "$GAME_PID"
}

# $1 seconds for command $2... to succeed, polling every 0.1 s while the game runs.
wait_for() {
    _seconds=$1
    shift
    wait_until "$_seconds" while_running "$@"
}
while_running() {
    program_ended "$GAME_PID" && fail "the game ended"
    "$@"
}

said() { grep -q "$1" "$work/out.txt"; }

# The game's window area of the screen into $geometry (WxH+X+Y), asked again at each call: the
# window has its title before it is centred.
window_found() {
    geometry=$(xwininfo -name Lumaphase 2>/dev/null | awk '/Absolute upper-left X:/{x=$4}
        /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{if (w) print w "x" h "+" x "+" y}')
    [ -n "$geometry" ]
}

# The game's window into image $1, taken while the game is held still.
held_shot() {
    window_found && held_for "$GAME_PID" 0 import -window root -crop "$geometry" +repage "$1" 2>/dev/null
}

# Tells the fixture it may go on from the board it holds still for picture $1: creates the file
# $1.shot in its working folder.
go_ahead() { : >"$work/$1.shot"; }
