#!/usr/bin/env bash
# scripts/check-release-tarball.sh [TARBALL]
# Builds the release tarball as a packager or a player builds it, by itself:
# unpacked into a folder of its own, where it has neither debian/ nor .git,
# configured with plain CMake (no preset), built, its headless tests run (the
# rules' and the window's; the end-to-end tests are left out), and installed
# into a staging folder, where the installed game must say the tarball's
# version. TARBALL is by default the tree's own: made by
# scripts/release-tarball.sh in a git checkout, and build-dist/'s of the
# tree's version elsewhere (in CI's roots, which are given it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
tarball=${1:-}
if [ -z "$tarball" ]; then
    if git rev-parse --git-dir >/dev/null 2>&1; then
        tarball=$(scripts/release-tarball.sh)
    else
        tarball=build-dist/zaviltor-$(cmake -P cmake/Version.cmake).tar.xz
    fi
fi
tarball=$(realpath "$tarball")
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-tarball.XXXXXX")
trap 'rm -rf "$work"' EXIT
tar -xJf "$tarball" -C "$work"
tree=$(echo "$work"/zaviltor-*)
version=$(cat "$tree/.tarball-version")
for left_out in debian .git .ci; do
    if [ -e "$tree/$left_out" ]; then
        echo "tarball: $(basename "$tarball") holds $left_out" >&2
        exit 1
    fi
done
cmake -S "$tree" -B "$work/build" -G Ninja -DZAVILTOR_END_TO_END=OFF -DZAVILTOR_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build"
# The whole output where a test fails, its last lines otherwise.
if ! ctest --test-dir "$work/build" --parallel "$(nproc)" --output-on-failure > "$work/ctest.log" 2>&1; then
    cat "$work/ctest.log"
    exit 1
fi
tail -n 3 "$work/ctest.log"
DESTDIR=$work/stage cmake --install "$work/build" --prefix /usr >/dev/null
said=$("$work/stage/usr/bin/zaviltor" --version)
if [ "$said" != "zaviltor $version" ]; then
    echo "tarball: the installed game says '$said', not 'zaviltor $version'" >&2
    exit 1
fi
echo "tarball: $(basename "$tarball") builds alone with plain CMake, passes its headless tests and installs" \
     "($(find "$work/stage" -type f | wc -l) files); the installed game says '$said'"
