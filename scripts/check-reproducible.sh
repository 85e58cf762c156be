#!/usr/bin/env bash
# Builds the Debian package twice, from copies of this tree in two different
# directories and one after the other, and requires identical bytes. Where
# they differ, diffoscope (when installed) shows how.
set -euo pipefail
cd "$(dirname "$0")/.."
epoch=${SOURCE_DATE_EPOCH:-${ZAVILTOR_COMMIT_TIME:-$(git log -1 --format=%ct)}}
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

debs=()
for tree in "$work/first/zaviltor" "$work/second/elsewhere/src"; do
    mkdir -p "$tree"
    # The tree as it stands, without git or build folders (there may be no git).
    tar --exclude=./.git --exclude='./build*' -cf - . | tar -xf - -C "$tree"
    debs+=("$tree/$(cd "$tree" && SOURCE_DATE_EPOCH=$epoch scripts/package.sh | tail -n 1)")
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
