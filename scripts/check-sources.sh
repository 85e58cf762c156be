#!/usr/bin/env bash
# Checks the tree's sources as they are laid out and linted, each language
# with its tool, where the release has it:
# - C++: clang-format 14, the release the tree is formatted with (Debian
#   12's; others lay some constructs out differently), with .clang-format;
#   to format: clang-format-14 -i FILE...
# - Python: black, with pyproject.toml's settings (to format: black FILE...),
#   and pyflakes3;
# - shell: shellcheck, on every script of the tree, found by its first line;
# - the Czech texts: scripts/check_czech.py (docs/czech.md).
# A tool the release lacks is named, and its check left out.
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0
tree=(game ui tests bench fuzz scripts data debian .ci)
present=()
for part in "${tree[@]}"; do
    [ -e "$part" ] && present+=("$part")
done

mapfile -d '' cpp < <(find game ui tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if command -v clang-format-14 >/dev/null; then
    if clang-format-14 --dry-run --Werror "${cpp[@]}"; then
        echo "sources: ${#cpp[@]} C++ files as .clang-format lays them out ($(clang-format-14 --version | sed 's/^.*version //'))"
    else
        failed=1
    fi
else
    echo "sources: C++ format left out: clang-format-14 is not installed (the Debian 12 archive has it)"
fi

mapfile -d '' python < <(find "${present[@]}" -name '*.py' -not -path '*/build*' -print0 | sort -z)
if command -v black >/dev/null; then
    if black --quiet --check "${python[@]}"; then
        echo "sources: ${#python[@]} Python files as black lays them out ($(black --version | head -n 1))"
    else
        black --check "${python[@]}" 2>&1 | grep '^would reformat' >&2 || true
        failed=1
    fi
else
    echo "sources: Python format left out: black is not installed"
fi
if command -v pyflakes3 >/dev/null; then
    if pyflakes3 "${python[@]}"; then
        echo "sources: pyflakes3 finds nothing in the ${#python[@]} Python files"
    else
        failed=1
    fi
else
    echo "sources: Python lint left out: pyflakes3 is not installed"
fi

shell=()
while IFS= read -r -d '' file; do
    if head -n 1 "$file" | grep -Eq '^#!.*\b(ba)?sh\b'; then
        shell+=("$file")
    fi
done < <(find "${present[@]}" -type f -not -path '*/build*' -not -name '*.py' -print0 | sort -z)
if command -v shellcheck >/dev/null; then
    if shellcheck -x "${shell[@]}"; then
        echo "sources: shellcheck finds nothing in the ${#shell[@]} shell scripts"
    else
        failed=1
    fi
else
    echo "sources: shell lint left out: shellcheck is not installed"
fi

python3 scripts/check_czech.py || failed=1
exit "$failed"
