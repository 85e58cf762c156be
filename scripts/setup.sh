#!/usr/bin/env bash
# Installs, only when missing, the Debian packages that the project needs:
#   scripts/setup.sh play   building and playing the game
#   scripts/setup.sh test   that, and everything the tests, fuzzing, the
#                           benchmarks and the Debian package need (default)
# Quiet and idempotent; uses sudo when not root.
set -euo pipefail

profile=${1:-test}
packages=(
    # build the game
    cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libmpfr-dev
    # run it: Qt's X11 and Wayland plugins, and the fonts of the window and its boxes
    qt6-qpa-plugins qt6-wayland fonts-wine fonts-texgyre fonts-dejavu-core
)
case "$profile" in
play) ;;
test)
    packages+=(
        # tests and benchmarks, and clang with its runtimes for fuzzing
        libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
        python3 python3-pyatspi python3-xlib dbus at-spi2-core
        # a real X server for the end-to-end tests, and what drives and photographs it
        xvfb xauth x11-utils xdotool imagemagick openbox
        # desktop integration and the Debian package, and a Wayland compositor to run on
        desktop-file-utils appstream lintian dpkg-dev weston
    )
    ;;
*)
    echo "usage: scripts/setup.sh [play|test]" >&2
    exit 2
    ;;
esac

exec "$(dirname "$0")/install-missing.sh" "${packages[@]}"
