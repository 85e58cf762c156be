#!/usr/bin/env bash
# Builds the Debian package build-deb/zaviltor_VERSION_ARCH.deb (or in
# $DEB_BUILD_DIR) with Debian's hardening flags: a release build installed
# under /usr, the game in /usr/games as Debian places games, packed by
# cpack -G DEB. Reproducible: every timestamp is scripts/source-date-epoch.sh's,
# permissions do not depend on the caller's umask, and the compiler writes no
# build path into the binary. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
build_dir=${DEB_BUILD_DIR:-build-deb}
# Files and folders made by the install step take their modes from the umask,
# as they do in dpkg-buildpackage, which sets this one for the same reason.
umask 0022
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# shellcheck disable=SC2153 # CPPFLAGS comes from dpkg-buildflags above
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake --preset debian -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel
rm -f "$build_dir"/zaviltor_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(scripts/deb-path.sh "$build_dir")
echo "package: $deb"
