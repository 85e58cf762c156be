#!/usr/bin/env bash
# Prints the timestamp that every file of the package carries, the one place
# where it is decided: SOURCE_DATE_EPOCH when the caller sets it, else the
# last commit's time in a git checkout, else the date of the changelog's
# newest entry, as Debian's own builds take it (a release tarball has no git).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
    git log -1 --format=%ct
else
    dpkg-parsechangelog -l data/changelog -STimestamp
fi
