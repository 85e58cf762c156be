#!/usr/bin/env bash
# Sets everything up, checks the C++ tree's format (scripts/check-format.sh),
# builds the game and runs every test: the rules, the window, the game played
# in real X and Wayland servers and the installed desktop files, both in the
# ordinary build and with AddressSanitizer and UndefinedBehaviorSanitizer; a
# minute of fuzzing of the number reader; and the Debian packages, built by
# dpkg-buildpackage with their build-time tests, checked with lintian and
# hardening-check, installed and played by their autopkgtest, and built twice
# to the same bytes. The rules' tests on arm64, armhf and i386 run where dpkg
# has those architectures already, or with ZAVILTOR_ARCHITECTURES=1, which
# adds them: the test command leaves dpkg's architectures as it finds them (CI
# runs those tests in its throwaway roots). Prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs a step and says how long it took.
step() {
    local name=$1 started=$SECONDS
    shift
    "$@"
    echo "time: $name: $((SECONDS - started)) s"
}

step "setup" scripts/setup.sh test
step "format" scripts/check-format.sh

echo "== ordinary build"
PRESET=ordinary step "ordinary build" scripts/build.sh
step "ordinary tests" ctest --preset ordinary --parallel "$(nproc)"

echo "== sanitizers"
PRESET=sanitize step "sanitizer build" scripts/build.sh
step "sanitizer tests" ctest --preset sanitize --parallel "$(nproc)"

echo "== other architectures"
foreign=$(dpkg --print-foreign-architectures)
if [ "${ZAVILTOR_ARCHITECTURES:-0}" = 1 ] || { grep -qx arm64 <<<"$foreign" && grep -qx armhf <<<"$foreign" \
                                                  && grep -qx i386 <<<"$foreign"; }; then
    step "other architectures" scripts/test-architectures.sh
else
    echo "other architectures: left out, as dpkg has not all of arm64, armhf and i386, and the test command" \
         "leaves dpkg's architectures as it finds them; ZAVILTOR_ARCHITECTURES=1 adds them and runs these tests" \
         "(CI does, in its throwaway roots)"
fi

echo "== fuzzing"
step "fuzzing" scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

echo "== Debian packages"
step "Debian packages and their checks" scripts/check-package.sh
# Where reprotest follows in the same throwaway root (CI says so), it
# checks reproducibility in place of the quick check.
if [ "${ZAVILTOR_REPROTEST_FOLLOWS:-0}" = 1 ]; then
    echo "reproducible packages: left to reprotest, which follows in this root"
else
    step "reproducible packages" scripts/check-reproducible.sh
fi
