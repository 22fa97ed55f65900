# Shared set-up of the bash end-to-end scripts, sourced after `set -euo pipefail`: a fresh
# working folder $work removed at exit, the list $pids of programs started (killed at exit if
# still running), and fail, which prints its message and the game's output ($work/out.txt).
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/out.txt" ] && sed 's/^/  game: /' "$work/out.txt" >&2
    exit 1
}
