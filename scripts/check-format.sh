#!/usr/bin/env bash
# Checks that every C++ file of the tree is as the tree's .clang-format lays
# it out, with clang-format 14, the release the tree is formatted with
# (Debian 12's): others lay some constructs out differently. Where that
# release is not installed (Debian 13 has none), says so and checks nothing;
# CI's Debian 12 root checks. To format: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    echo "format: left out: $formatter is not installed (the Debian 12 archive has it)"
    exit 0
fi
mapfile -d '' files < <(find game ui tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
"$formatter" --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} C++ files as .clang-format lays them out ($("$formatter" --version | sed 's/^.*version //'))"
