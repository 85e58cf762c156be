#!/usr/bin/env bash
# Prints the path of the Debian package that scripts/package.sh built in the
# given folder (build-deb by default), and fails when there is none.
set -euo pipefail
build_dir=${1:-build-deb}
debs=("$build_dir"/zaviltor_*.deb)
if [ ! -f "${debs[0]}" ] || [ ${#debs[@]} -ne 1 ]; then
    echo "no single package in $build_dir: run scripts/package.sh" >&2
    exit 1
fi
echo "${debs[0]}"
