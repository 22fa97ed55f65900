#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, when missing:
#   scripts/setup.sh game   what building and running the game needs (scripts/run.sh)
#   scripts/setup.sh        that and everything the tests, benchmarks, fuzzers and package
#                           checks need (scripts/test.sh)
set -euo pipefail

game_packages=(
  build-essential cmake pkg-config
  libglfw3-dev libgl-dev libopenal-dev libstb-dev libvorbis-dev fonts-dejavu-core
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils openbox wmctrl
  clang libclang-rt-14-dev
  dpkg-dev lintian appstream desktop-file-utils groff-base man-db
  # what Debian's libglfw3-wayland loads (tests/e2e/glfw_wayland.sh unpacks it, never installs)
  libegl1 libgl1 libwayland-client0 libwayland-cursor0 libwayland-egl1 libxkbcommon0
)
case "${1:-all}" in
  game) packages=("${game_packages[@]}") ;;
  all)  packages=("${game_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [game]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
