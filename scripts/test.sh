#!/usr/bin/env bash
# Sets everything up, checks the sources' layout and lint, and the Czech
# texts' typography and terms (scripts/check-sources.sh),
# builds the game and runs every test, from a git checkout or from an
# unpacked release tarball alike: the rules, the window, the game played
# in real X and Wayland servers and the installed desktop files, both in the
# ordinary build (which is then installed into a staging folder) and with
# AddressSanitizer and UndefinedBehaviorSanitizer; a
# minute of fuzzing of the number reader; and the Debian packages, built by
# dpkg-buildpackage with their build-time tests, checked with lintian and
# hardening-check, installed and played by their autopkgtest, and built
# again elsewhere to the same bytes (scripts/test-packages.sh), where debian/
# is beside the tree: a release tarball has none, and there the test command
# says so and leaves them out. The rules' tests on arm64, armhf and i386 run where dpkg
# has those architectures already, or with ZAVILTOR_ARCHITECTURES=1, which
# adds them: the test command leaves dpkg's architectures as it finds them (CI
# runs those tests in its throwaway roots). Prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/steps.sh
. scripts/steps.sh

step "setup" scripts/setup.sh test
step "sources" scripts/check-sources.sh

echo "== ordinary build"
PRESET=ordinary step "ordinary build" scripts/build.sh
step "ordinary tests" ctest --preset ordinary --parallel "$(nproc)"
step "install" scripts/check-install.sh build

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
if [ -f debian/control ]; then
    scripts/test-packages.sh
else
    echo "Debian packages: left out: this tree has no debian/, as a release tarball has none (Debian's" \
         "source package carries it beside the tarball); with debian/ beside it, scripts/test-packages.sh builds" \
         "and checks them"
fi
