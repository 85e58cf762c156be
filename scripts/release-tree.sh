#!/usr/bin/env bash
# scripts/release-tree.sh DEST
# Copies the project into the folder DEST as a release tarball gives it: in
# a git checkout, the tracked files and the new ones that git does not
# ignore, as they stand in the work tree, and .tarball-version, the work
# tree's version (cmake/Version.cmake), which the copy builds with; elsewhere
# (a tree unpacked from a tarball has no git), every file but the build
# folders and Python's caches. Never .git.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:?usage: scripts/release-tree.sh DEST}
mkdir -p "$dest"
if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard \
        | tar --null --ignore-failed-read -T - -cf - \
        | tar -xf - -C "$dest"
    cmake -P cmake/Version.cmake > "$dest/.tarball-version"
else
    tar --exclude=./.git --exclude='./build*' --exclude=__pycache__ -cf - . | tar -xf - -C "$dest"
fi
