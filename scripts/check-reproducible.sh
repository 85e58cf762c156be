#!/usr/bin/env bash
# The quick check that the Debian packages are reproducible, for the test
# command: builds them twice with scripts/package.sh (without the build-time
# tests), from copies of this tree in two different directories one after the
# other, and requires identical bytes; where they differ, diffoscope (when
# installed) shows how. scripts/reprotest.sh varies far more than the path,
# and more slowly: CI's Debian 13 root runs it in place of this check (there
# the test command leaves this one out), and its Debian 12 root runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

for tree in "$work/first/zaviltor" "$work/second/elsewhere/src"; do
    scripts/release-tree.sh "$tree"
    (cd "$tree" && DEB_BUILD_OPTIONS=nocheck scripts/package.sh >/dev/null)
done
first=$(ls "$work"/first/zaviltor/build-deb/zaviltor_*_"$arch".deb)
second=$(ls "$work"/second/elsewhere/src/build-deb/zaviltor_*_"$arch".deb)
if cmp -s "$first" "$second"; then
    echo "reproducible: two builds in $work/first and $work/second are identical ($(sha256sum < "$first" | cut -c1-16), $(stat -c %s "$first") bytes)"
    exit 0
fi
echo "reproducible: the two builds differ" >&2
if command -v diffoscope >/dev/null; then
    diffoscope "$first" "$second" >&2 || true
fi
exit 1
