#!/usr/bin/env bash
# The one list of the Debian packages that the project needs, by what they
# are needed for. Installs, only when missing, those of one profile:
#   play           building and playing the game
#   package        that, and building the Debian package (debian/control's
#                  Build-Depends, by apt-get build-dep)
#   bench          building and playing, and what the benchmarks measure with:
#                  Google Benchmark, Xvfb, python-xlib, xclip and pyatspi
#   test           the package profile, and every test, fuzzing and the
#                  benchmarks (default)
#   architectures  the whole test profile first (the stage's amd64 side is the
#                  ordinary build, which requires every test's tools), then
#                  the cross compilers, qemu-user and other architectures'
#                  MPFR for the rules' tests on arm64, armhf and i386; adds
#                  those three architectures to dpkg, and says so first
#   arm64-game     Qt's arm64 packages for the whole game cross-built for arm64
#   fresh-root     making a fresh Debian root for CI
#   piuparts       Debian's piuparts, for the install, purge and upgrade test
#   reprotest      Debian's reproducibility checker and what its variations use
# Each entry is a dependency as Debian writes them, alternatives included
# (scripts/install-missing.sh hands them to apt-get satisfy). The names hold
# on Debian 12 and 13 alike. A profile whose dependencies are all satisfied
# costs one dpkg-checkbuilddeps, and no apt-get. Uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."

profile=${1:-test}
# The game's Wayland module is built only against a Qt older than 6.8, which
# declares no box modal to the compositor itself: Qt's native interface,
# libwayland-client and wayland-scanner. Before apt has any package lists,
# the release tells: Debian 12 has Qt 6.4, 13 and later (and testing, whose
# debian_version is a name) have 6.8 or later.
module=(qt6-base-private-dev libwayland-dev)
qt=$(apt-cache show --no-all-versions qt6-base-dev 2>/dev/null | sed -n 's/^Version: //p' | head -n 1 || true)
release=$(cat /etc/debian_version 2>/dev/null || true)
if [[ -n $qt ]]; then
    if dpkg --compare-versions "$qt" ge 6.8~; then module=(); fi
elif [[ ! $release =~ ^(1[0-2]|[0-9])\. ]]; then
    module=()
fi
# Wine's free Tahoma draws the window as designed: the package recommends
# it, and apt installs it with the package where the release has it (Debian
# testing has no fonts-wine, and the package's Depends bring the stand-in,
# DejaVu). The setup installs it as apt installs the package. Before apt has
# package lists, it is taken to be there.
designed_fonts=(fonts-wine)
if apt-cache show qt6-base-dev >/dev/null 2>&1 && ! apt-cache show fonts-wine >/dev/null 2>&1; then
    designed_fonts=()
fi
play=(
    # build the game (libxcb's declarations: the boxes' focus on X11; libxcb's and libdbus's
    # parsers of the display's and the buses' addresses: the start's watch)
    cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools libmpfr-dev libxcb1-dev libdbus-1-dev
    # the Wayland module's, where it is built
    "${module[@]}" ${module[@]:+libwayland-bin}
    # run it: Qt's X11 and Wayland plugins, and the fonts of the window and its
    # boxes: Wine's Tahoma where the release has it, DejaVu, which stands in
    # for it otherwise, and Palatino's stand-in
    qt6-qpa-plugins qt6-wayland "${designed_fonts[@]}" fonts-dejavu-core fonts-texgyre
    # Qt's own texts, such as its context menus, in Czech
    qt6-translations-l10n
)
package=(
    "${play[@]}"
    # dpkg-buildpackage and debhelper; the rest of debian/control's
    # Build-Depends is installed by apt-get build-dep
    dpkg-dev debhelper --build-deps
)
test=(
    "${package[@]}"
    # tests and benchmarks (xclip pastes from another program), and clang with its runtimes for fuzzing
    libgtest-dev libbenchmark-dev xclip clang libclang-rt-dev
    # the formatter the C++ tree is laid out with, where the release has it
    # (scripts/check-sources.sh checks with that one alone), and the Python's
    # formatter and linter and the scripts' linter
    "clang-format-14 | clang-format" black pyflakes3 shellcheck
    python3 python3-gi python3-pyatspi python3-xlib dbus at-spi2-core
    # the debugger that shows where a game that does not end is
    gdb
    # Unicode's own character data, which the water field's invisible characters are checked against
    unicode-data
    # a real X server for the end-to-end tests, and what drives and photographs it
    xvfb x11-utils xdotool imagemagick openbox
    # the renderer of the icon's design, which its committed renderings are checked against
    librsvg2-bin
    # desktop integration, checks of the Debian package, and three Wayland
    # compositors: Weston, GNOME Shell and KWin with its window frames
    desktop-file-utils appstream man-db lintian weston gnome-shell kwin-wayland kwin-x11 kwin-style-breeze
    # KDE's global shortcuts on X11 (Alt+F4 under kwin_x11): Plasma 6's
    # daemon, which its session starts, or Plasma 5's
    "kglobalacceld | libkf5globalaccel-bin"
    # GNOME's settings as a session keeps and serves them: dconf's compiler,
    # writer and service, the settings portal with GNOME's backend, and GNOME's
    # settings daemon, whose gsd-xsettings makes the X server's DPI of the
    # text size
    dconf-cli dconf-service xdg-desktop-portal xdg-desktop-portal-gnome gnome-settings-daemon
    # the installed package's own test, hardening-check (devscripts) and the
    # build log's check of the hardening flags
    autopkgtest devscripts blhc
    # the screen reader, its speech, and libao's null output for it to speak to
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng speech-dispatcher-audio-plugins
)
cross=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user libc6-dev-i386 googletest libc++-dev libc++abi-dev)

bench=(
    "${play[@]}"
    # the release build of the benchmarks, and the X server, the X client
    # library, the clipboard's other program and the accessibility helpers
    # (tests/support/xsession.py) they measure with
    libbenchmark-dev xvfb python3 python3-xlib python3-gi python3-pyatspi dbus at-spi2-core xclip
)

case "$profile" in
play)
    wanted=("${play[@]}")
    ;;
bench)
    wanted=("${bench[@]}")
    ;;
package)
    wanted=("${package[@]}")
    ;;
test)
    wanted=("${test[@]}")
    ;;
architectures)
    "$0" test
    # g++ -m32 links with the 32-bit C++ library of its own major version.
    wanted=("${cross[@]}" "lib32stdc++-$(g++ -dumpversion | cut -d. -f1)-dev")
    for arch in arm64 armhf i386; do
        wanted+=("libmpfr-dev:$arch" "libgmp-dev:$arch")
    done
    ;;
arm64-game)
    "$0" test
    # Qt, MPFR, libxcb and, where the Wayland module is built, Qt's native interface
    # and libwayland-client, as arm64's; wayland-scanner is this machine's,
    # from the test profile
    wanted=(g++-aarch64-linux-gnu qemu-user qt6-base-dev:arm64 qt6-qpa-plugins:arm64
            libmpfr-dev:arm64 libgl-dev:arm64 libxcb1-dev:arm64 libdbus-1-dev:arm64 "${module[@]/%/:arm64}")
    ;;
fresh-root)
    wanted=(mmdebstrap util-linux)
    ;;
piuparts)
    wanted=(piuparts debootstrap apt-utils)
    ;;
reprotest)
    "$0" package
    wanted=(reprotest faketime disorderfs fuse3 diffoscope-minimal sudo)
    ;;
*)
    echo "usage: scripts/setup.sh [play|bench|package|test|architectures|arm64-game|fresh-root|piuparts|reprotest]" >&2
    exit 2
    ;;
esac

exec scripts/install-missing.sh "${wanted[@]}"
