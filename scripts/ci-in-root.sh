#!/usr/bin/env bash
# scripts/ci-in-root.sh [--reprotest]
# What CI runs inside each fresh Debian root (.ci/run), which
# scripts/test-fresh-root.sh makes from the release tarball with debian/ at
# /beside/debian: the README's test command in the bare tarball, which does
# all that applies without debian/ (the tarball's own build is the ordinary
# build) and says what it leaves out; then debian/ put beside the tree, as
# Debian's source package puts it, and the test command's Debian part
# (scripts/test-packages.sh; with --reprotest, without its quick
# reproducibility check, which reprotest's covers); then the checks that it
# left the game uninstalled and dpkg's architectures as they were; then the
# package installed as apt installs it by default, which must bring Wine's
# Tahoma, and the installed game checked to draw with it; then the
# rules' tests on arm64, armhf and i386, which add those architectures to this
# throwaway root; with --reprotest, beside those, Debian's reprotest, with the
# second build as a user of its own. Stops at the first step of the test
# command and its checks that fails; prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
for left_out in debian .git .ci; do
    if [ -e "$left_out" ]; then
        echo "ci: the release tarball holds $left_out" >&2
        exit 1
    fi
done
foreign=$(dpkg --print-foreign-architectures)
scripts/test.sh
echo "ci: the test command passed in the bare release tarball; debian/ goes beside it"
cp -r /beside/debian debian
# With reprotest to follow, the test command leaves its quick reproducibility check to it.
ZAVILTOR_REPROTEST_FOLLOWS=$([ "${1:-}" = --reprotest ] && echo 1 || echo 0) scripts/test-packages.sh
echo "time: the test command: $((SECONDS - started)) s"
# The packages out at once, where the root has a way out for them, so that
# piuparts can start beside the steps that follow; .ready once all are there.
if [ -d /packages-out ]; then
    cp build-deb/zaviltor_*.deb /packages-out/
    touch /packages-out/.ready
fi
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
# The package as a player installs it, with apt's defaults, into this root,
# which has DejaVu: Wine's Tahoma comes with it (the test setup's copy is
# purged first), and the installed game draws with it.
if apt-cache show fonts-wine >/dev/null 2>&1; then
    started=$SECONDS
    deb=$(ls build-deb/zaviltor_*_"$(dpkg --print-architecture)".deb)
    apt-get purge -y -qq fonts-wine >/dev/null
    apt-get install -y -qq -o APT::Install-Recommends=true "./$deb" >/dev/null
    if [ "$(dpkg-query -W -f='${db:Status-Status}' fonts-wine 2>/dev/null)" != installed ]; then
        echo "ci: apt installed $deb without fonts-wine" >&2
        exit 1
    fi
    echo "ci: apt installed fonts-wine with $deb, beside $(dpkg-query -W -f='${Package} ${Version}' fonts-dejavu-core)"
    PYTHONPATH=tests/support /usr/bin/python3 tests/e2e/play_game.py close /usr/games/zaviltor "$(mktemp -d)" \
        /usr/share/applications/io.github.zaviltor.Zaviltor.desktop
    apt-get purge -y -qq zaviltor >/dev/null
    echo "time: the package as apt installs it: $((SECONDS - started)) s"
fi
# reprotest and the other architectures' tests share nothing but the
# package system, whose lock the setup waits for: they run side by side,
# reprotest's output kept until the other architectures are done.
reprotest=
if [ "${1:-}" = --reprotest ]; then
    useradd --system --user-group zaviltor-build
    # reprotest's packages are installed before the other architectures are
    # added: apt, asked while dpkg's architectures change, refuses its cache.
    scripts/setup.sh reprotest >/dev/null
    reprotest_log=$(mktemp)
    (
        started=$SECONDS
        ZAVILTOR_REPROTEST_USER=zaviltor-build scripts/reprotest.sh
        echo "time: reprotest: $((SECONDS - started)) s"
    ) > "$reprotest_log" 2>&1 &
    reprotest=$!
fi
started=$SECONDS
echo "== other architectures"
status=0
scripts/test-architectures.sh || status=$?
echo "time: other architectures: $((SECONDS - started)) s"
if [ -n "$reprotest" ]; then
    reprotest_status=0
    wait "$reprotest" || reprotest_status=$?
    echo "== reprotest"
    cat "$reprotest_log"
    [ "$reprotest_status" -eq 0 ] || { echo "ci: reprotest failed ($reprotest_status)" >&2; exit "$reprotest_status"; }
fi
exit "$status"
