#!/usr/bin/env bash
# Installs, only when missing, every Debian package that building, running and
# testing the game need. Quiet and idempotent; uses sudo when not root.
set -euo pipefail

packages=(
    # build, and clang with its runtimes for fuzzing
    cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-pyatspi python3-xlib dbus at-spi2-core
    # a real X server for the end-to-end test, and what drives and photographs it
    xvfb xauth x11-utils xdotool imagemagick openbox
    # desktop integration and the Debian package, and a Wayland compositor to run on
    desktop-file-utils appstream lintian dpkg-dev qt6-wayland weston
    # fonts of the window: Tahoma and Palatino stand-ins
    fonts-wine fonts-urw-base35 fonts-texgyre fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
