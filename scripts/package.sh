#!/usr/bin/env bash
# Builds the Debian package in build-deb/ with Debian's hardening flags:
# a release build installed under /usr, the game in /usr/games as Debian
# places games, packed by cpack -G DEB. Reproducible: the timestamps come
# from SOURCE_DATE_EPOCH (the last commit's by default), and the compiler
# writes no build path into the binary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
build_dir=${DEB_BUILD_DIR:-build-deb}
# Every timestamp in the package is the last commit's, so that builds of one
# commit give the same bytes wherever and whenever they are made. In a copy
# of the tree without git, ZAVILTOR_COMMIT_TIME gives it, or else the
# changelog's newest entry does, as in Debian's own builds.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=${ZAVILTOR_COMMIT_TIME:-}
fi
if [ -z "$SOURCE_DATE_EPOCH" ] && git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
if [ -z "$SOURCE_DATE_EPOCH" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l data/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DBUILD_TESTING=OFF -DZAVILTOR_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --parallel
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/zaviltor_*.deb
