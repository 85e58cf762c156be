#!/usr/bin/env bash
# Builds the Debian package twice, from copies of this tree in two different
# directories and one after the other, and requires identical bytes. Where
# they differ, diffoscope (when installed) shows how. scripts/reprotest.sh
# varies far more, and more slowly.
set -euo pipefail
cd "$(dirname "$0")/.."
# The copies have no git: both take the timestamp decided here.
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

debs=()
for tree in "$work/first/zaviltor" "$work/second/elsewhere/src"; do
    scripts/release-tree.sh "$tree"
    "$tree/scripts/package.sh"
    debs+=("$(scripts/deb-path.sh "$tree/build-deb")")
done
if cmp -s "${debs[0]}" "${debs[1]}"; then
    echo "reproducible: two builds in $(dirname "$(dirname "${debs[0]}")") and $(dirname "$(dirname "${debs[1]}")") are identical ($(sha256sum < "${debs[0]}" | cut -c1-16), $(stat -c %s "${debs[0]}") bytes)"
    exit 0
fi
echo "reproducible: the two builds differ" >&2
if command -v diffoscope >/dev/null; then
    diffoscope "${debs[0]}" "${debs[1]}" >&2 || true
fi
exit 1
