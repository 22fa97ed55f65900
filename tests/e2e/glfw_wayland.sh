#!/usr/bin/env bash
# The game against Debian's other build of GLFW, libglfw3-wayland (the same GLFW built for
# Wayland only; it conflicts with the libglfw3 installed here, so it is fetched with
# `apt-get download` and unpacked into a scratch folder, never installed). That library exports
# none of GLFW's X11/GLX functions, so the game must reference none of them by name: `ldd -r`
# with the scratch copy first on LD_LIBRARY_PATH must resolve libglfw.so.3 to it and report no
# undefined symbol, and the game started with it, every symbol bound at start (LD_BIND_NOW: else
# a missing function only fails when first called) and no Wayland compositor, must get as far
# as GLFW's start-up, print "glfwInit failed" and end with status 255 (not a loader error).
# Ends with status 77 (skipped) when the package cannot be downloaded. $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
bin=$build/lumaphase
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
SKIPPED=77

# 1. Fetch and unpack the package.
mkdir "$work/deb"
if ! (cd "$work/deb" && apt-get download libglfw3-wayland) >"$work/apt.txt" 2>&1; then
    sed 's/^/  apt-get: /' "$work/apt.txt"
    echo "SKIP: apt-get download libglfw3-wayland failed (no network or no apt lists?)"
    exit "$SKIPPED"
fi
dpkg-deb -x "$work"/deb/libglfw3-wayland_*.deb "$work/root"
glfw=$(find "$work/root" -name libglfw.so.3)
[ -n "$glfw" ] || fail "the package holds no libglfw.so.3"
libdir=$(dirname "$glfw")

# 2. The dynamic loader's view of the game with that library.
LD_LIBRARY_PATH=$libdir ldd -r "$bin" >"$work/ldd.txt" 2>&1 || true
resolved=$(awk '$1 == "libglfw.so.3" {print $3}' "$work/ldd.txt")
[ "$resolved" = "$glfw" ] || fail "libglfw.so.3 resolves to '$resolved', not the scratch copy"
if grep -E 'undefined symbol|not found' "$work/ldd.txt" >&2; then
    fail "the game does not link against libglfw3-wayland (ldd -r above)"
fi

# 3. The game starts with it. No Wayland compositor runs: an empty runtime folder, no socket name.
mkdir -m 700 "$work/run"
status=0
(cd "$work" && env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/run" LD_LIBRARY_PATH="$libdir" \
    LD_BIND_NOW=1 timeout 20 "$bin" >"$work/out.txt" 2>&1) || status=$?
[ "$status" = 255 ] || fail "the game ended with status $status, expected 255 (glfwInit failed)"
grep -qx 'glfwInit failed' "$work/out.txt" || fail "the game did not report 'glfwInit failed'"
echo "glfw_wayland: all checks passed"
