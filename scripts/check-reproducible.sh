#!/usr/bin/env bash
# scripts/check-reproducible.sh [BUILD_DIR]
# The quick check that the Debian packages are reproducible, for the test
# command: builds them with scripts/package.sh (without the build-time
# tests) from copies of this tree in two different directories one after the
# other, and requires identical bytes; where BUILD_DIR names a folder where
# scripts/package.sh has built them already (build-deb, as the test command
# has), those are the first build, and the copy in another directory the
# second. Where they differ, diffoscope (when installed) shows how. scripts/reprotest.sh varies far more than the path,
# and more slowly: CI's Debian 13 root runs it in place of this check (there
# the test command leaves this one out), and its Debian 12 root runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

trees=("$work/first/zaviltor" "$work/second/elsewhere/src")
built=${1:-}
if [ -n "$built" ]; then
    trees=("${trees[1]}")
fi
for tree in "${trees[@]}"; do
    scripts/release-tree.sh "$tree"
    if [ -n "$built" ]; then
        # The same orig tarball as the first build's: only the place differs.
        mkdir -p "$tree/build-dist"
        orig=$(ls "$built"/zaviltor_*.orig.tar.xz)
        upstream=$(basename "$orig" .orig.tar.xz)
        cp "$orig" "$tree/build-dist/zaviltor-${upstream#zaviltor_}.tar.xz"
    fi
    (cd "$tree" && DEB_BUILD_OPTIONS=nocheck scripts/package.sh >/dev/null)
done
first=$(ls "${built:-$work/first/zaviltor/build-deb}"/zaviltor_*_"$arch".deb)
second=$(ls "$work"/second/elsewhere/src/build-deb/zaviltor_*_"$arch".deb)
if cmp -s "$first" "$second"; then
    echo "reproducible: two builds in $(dirname "$first") and $work/second are identical ($(sha256sum < "$first" | cut -c1-16), $(stat -c %s "$first") bytes)"
    exit 0
fi
echo "reproducible: the two builds differ" >&2
if command -v diffoscope >/dev/null; then
    diffoscope "$first" "$second" >&2 || true
fi
exit 1
