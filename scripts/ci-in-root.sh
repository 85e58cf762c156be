#!/usr/bin/env bash
# scripts/ci-in-root.sh [--reprotest]
# What CI runs inside each fresh Debian root (.ci/run): the README's test
# command (with --reprotest, without its quick reproducibility check, which
# reprotest's covers); then the checks that it left the game uninstalled and dpkg's
# architectures as they were; then the rules' tests on arm64, armhf and
# i386, which add those architectures to this throwaway root; with
# --reprotest, then Debian's reprotest, with the second build as a user of
# its own. Stops at the first step that fails; prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
foreign=$(dpkg --print-foreign-architectures)
# With reprotest to follow, the test command leaves its quick reproducibility check to it.
ZAVILTOR_REPROTEST_FOLLOWS=$([ "${1:-}" = --reprotest ] && echo 1 || echo 0) scripts/test.sh
echo "time: the test command: $((SECONDS - started)) s"
if dpkg -s zaviltor >/dev/null 2>&1; then
    echo "ci: the test command left zaviltor installed" >&2
    exit 1
fi
echo "ci: zaviltor is not installed after the test command"
if [ "$(dpkg --print-foreign-architectures)" != "$foreign" ]; then
    echo "ci: the test command changed dpkg's architectures from '$foreign' to '$(dpkg --print-foreign-architectures)'" >&2
    exit 1
fi
echo "ci: dpkg's foreign architectures are as before the test command: '${foreign:-none}'"
started=$SECONDS
echo "== other architectures"
scripts/test-architectures.sh
echo "time: other architectures: $((SECONDS - started)) s"
if [ "${1:-}" = --reprotest ]; then
    started=$SECONDS
    useradd --system --user-group zaviltor-build
    ZAVILTOR_REPROTEST_USER=zaviltor-build scripts/reprotest.sh
    echo "time: reprotest: $((SECONDS - started)) s"
fi
