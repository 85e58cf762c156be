#!/usr/bin/env bash
# Sets everything up, builds the game and runs every test: the rules, the
# window, the game played in real X and Wayland servers and the installed
# desktop files, both in the ordinary build and with AddressSanitizer and
# UndefinedBehaviorSanitizer; the rules on arm64, armhf and i386, compared
# byte for byte with amd64; a minute of fuzzing of the number reader; and
# the Debian packages, built by dpkg-buildpackage with their build-time
# tests, checked with lintian and hardening-check, installed and played by
# their autopkgtest, and built twice to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

echo "== ordinary build"
scripts/build.sh -DZAVILTOR_REQUIRE_TESTS=ON -DZAVILTOR_WERROR=ON
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"

echo "== sanitizers"
cmake --preset sanitize -DZAVILTOR_REQUIRE_TESTS=ON -DZAVILTOR_WERROR=ON >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize --parallel "$(nproc)"

echo "== other architectures"
scripts/test-architectures.sh

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

echo "== Debian packages"
scripts/check-package.sh
scripts/check-reproducible.sh
