#!/usr/bin/env bash
# Sets everything up, builds the game and runs every test: the rules, the
# window, the game played in real X and Wayland servers, the installed desktop
# files, and the Debian package, which is built, checked with lintian,
# installed with apt-get and started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
scripts/check-package.sh
