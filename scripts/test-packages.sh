#!/usr/bin/env bash
# The test command's Debian part, where debian/ is beside the tree: the
# packages built by dpkg-buildpackage with their build-time tests, checked
# with lintian, blhc and hardening-check, installed and played by their
# autopkgtest (scripts/check-package.sh), and built once more elsewhere to
# the same bytes (scripts/check-reproducible.sh), unless reprotest follows
# in the same throwaway root (ZAVILTOR_REPROTEST_FOLLOWS=1, as CI says).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/steps.sh
. scripts/steps.sh
step "Debian packages and their checks" scripts/check-package.sh
if [ "${ZAVILTOR_REPROTEST_FOLLOWS:-0}" = 1 ]; then
    echo "reproducible packages: left to reprotest, which follows in this root"
else
    step "reproducible packages" scripts/check-reproducible.sh "build-deb"
fi
