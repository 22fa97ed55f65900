#!/usr/bin/env bash
# The Debian package, built from the build directory by `cpack -G DEB` and checked the way
# Debian checks packages: its control fields (section games, version and dependencies found by
# dpkg-shlibdeps, GLFW from libglfw3 or libglfw3-wayland), its layout (the game in
# /usr/lib/games/lumaphase beside a data symlink to /usr/share/games/lumaphase, the launcher in
# /usr/games, desktop entry, icons, metadata, gzipped manual page, copyright and changelog),
# lintian with no errors, desktop-file-validate, appstreamcli validate --no-net and a manual page
# that renders without warnings. Then the package is extracted into a scratch root (never
# installed) and its launcher started with HOME and XDG_DATA_HOME in a scratch folder: the window
# is titled "Lumaphase", a focus loss saves the state into $XDG_DATA_HOME/lumaphase, and F4 ends
# the game with status 0. $1 is the build directory; the Xvfb wrapper provides DISPLAY.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/lib/game_work.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.txt" 2>&1 ||
    { cat "$work/cpack.txt" >&2; fail "cpack failed"; }
deb=$work/pkg/lumaphase_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/pkg")"

# 1. Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lumaphase ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), expected $version"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ "$(field Architecture)" = amd64 ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ "$(dpkg-deb -I "$deb" control | grep -c '^ ')" -ge 2 ] || fail "no long description"
depends=$(field Depends)
for lib in libc6 libglfw3 libopenal1 libvorbisfile3; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
glfw_alternatives="libglfw3 (>= 3.3) | libglfw3-wayland (>= 3.3)"
[ "$(tr ',' '\n' <<<"$depends" | grep libglfw | sed 's/^ //')" = "$glfw_alternatives" ] ||
    fail "Depends does not accept either GLFW build ($glfw_alternatives): $depends"

# 2. The layout, extracted into a scratch root.
root=$work/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/lib/games/lumaphase/lumaphase
[ -x "$game" ] || fail "no executable game in /usr/lib/games/lumaphase"
[ "$(readlink "$root/usr/lib/games/lumaphase/data")" = ../../../share/games/lumaphase ] ||
    fail "/usr/lib/games/lumaphase/data is not the relative link to /usr/share/games/lumaphase"
file_list() { (cd "$1" && find . -type f | sort); }
[ "$(file_list "$root/usr/share/games/lumaphase")" = "$(file_list "$build/data")" ] ||
    fail "/usr/share/games/lumaphase differs from the generated data"
for f in usr/games/lumaphase usr/share/applications/lumaphase.desktop \
         usr/share/icons/hicolor/256x256/apps/lumaphase.png \
         usr/share/icons/hicolor/512x512/apps/lumaphase.png \
         usr/share/man/man6/lumaphase.6.gz \
         usr/share/doc/lumaphase/copyright usr/share/doc/lumaphase/changelog.gz; do
    [ -f "$root/$f" ] || fail "no /$f in the package"
done
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(wc -l <<<"$metainfo")" = 1 ] || fail "not one metainfo file: $metainfo"
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -Eq '^\./usr/(bin|lib/lumaphase)/'; then
    fail "the package carries the source install's layout"
fi

# 3. Debian's own checks.
desktop-file-validate "$root/usr/share/applications/lumaphase.desktop" >"$work/check.txt" 2>&1 ||
    { cat "$work/check.txt" >&2; fail "desktop-file-validate"; }
appstreamcli validate --no-net "$metainfo" >"$work/check.txt" 2>&1 ||
    { cat "$work/check.txt" >&2; fail "appstreamcli validate"; }
grep -q "<launchable type=\"desktop-id\">lumaphase.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch lumaphase.desktop"
for shot in "$(dirname "$0")"/../../docs/screenshots/*.png; do
    grep -q "/$(basename "$shot")</image>" "$metainfo" || fail "no screenshot $(basename "$shot")"
done
zcat "$root/usr/share/man/man6/lumaphase.6.gz" >"$work/lumaphase.6"
groff -ww -z -t -man "$work/lumaphase.6" 2>"$work/check.txt" && [ ! -s "$work/check.txt" ] ||
    { cat "$work/check.txt" >&2; fail "the manual page has groff warnings"; }
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/lumaphase.6.gz" \
    >"$work/man.txt" 2>"$work/check.txt" && [ ! -s "$work/check.txt" ] ||
    { cat "$work/check.txt" >&2; fail "man -l warns about the manual page"; }
for text in '.vantorstate' 'V or I' 'ALSOFT_DRIVERS' 'glfwInit failed' '255'; do
    grep -qF "$text" "$work/man.txt" || fail "the manual page does not mention '$text'"
done
lintian --no-cfg --fail-on error "$deb" >"$work/lintian.txt" 2>"$work/check.txt" ||
    { cat "$work/lintian.txt" "$work/check.txt" >&2; fail "lintian found errors"; }
sed 's/^/  lintian: /' "$work/lintian.txt"

# 4. The extracted launcher: window, title, state on focus loss, F4.
home=$work/home
data_home=$work/data
mkdir -p "$home"
(cd "$work" && exec env HOME="$home" XDG_DATA_HOME="$data_home" ALSOFT_DRIVERS=null \
    "$root/usr/games/lumaphase" >"$work/out.txt" 2>&1) &
pid=$!
stop_at_exit "$pid"
wid=$(timeout 20 xdotool search --sync --limit 1 --pid "$pid") || fail "no window appeared"
[ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$game")" ] || fail "the launcher ran another game"
[ "$(xdotool getwindowname "$wid")" = Lumaphase ] ||
    fail "the window is titled '$(xdotool getwindowname "$wid")'"
wait_until 20 printed "$work/out.txt" "Highscores Loaded" || fail "the packaged game never loaded its state"
state=$data_home/lumaphase/.vantorstate
[ ! -e "$state" ] || fail "the state was saved before the focus was lost"
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')"
state_saved() { [ -s "$state" ]; }
wait_until 10 state_saved || fail "losing the focus saved no state into $data_home/lumaphase"
xdotool windowfocus --sync "$wid"
f4_ends "$pid" "the packaged game"
[ -z "$(ls -A "$home")" ] || fail "the game wrote into HOME although XDG_DATA_HOME was set"
echo "package: all checks passed"
