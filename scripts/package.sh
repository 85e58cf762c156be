#!/usr/bin/env bash
# Builds the Debian package in build-deb/ with Debian's hardening flags:
# a release build installed under /usr, the game in /usr/games as Debian
# places games, packed by cpack -G DEB.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${DEB_BUILD_DIR:-build-deb}
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DBUILD_TESTING=OFF -DZAVILTOR_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --parallel
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/zaviltor_*.deb
