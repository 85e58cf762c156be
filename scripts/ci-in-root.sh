#!/usr/bin/env bash
# scripts/ci-in-root.sh [--reprotest]
# What CI runs inside each fresh Debian root (.ci/run): the README's test
# command; then the check that it left the game uninstalled; with
# --reprotest, then Debian's reprotest, with the second build as a user of
# its own. Stops at the first step that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/test.sh
if dpkg -s zaviltor >/dev/null 2>&1; then
    echo "ci: the test command left zaviltor installed" >&2
    exit 1
fi
echo "ci: zaviltor is not installed after the test command"
if [ "${1:-}" = --reprotest ]; then
    useradd --system --user-group zaviltor-build
    ZAVILTOR_REPROTEST_USER=zaviltor-build scripts/reprotest.sh
fi
