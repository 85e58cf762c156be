#!/usr/bin/env bash
# scripts/piuparts.sh DEB12 DEB13
# Debian's piuparts on the game's packages, DEB12 built on Debian 12 and DEB13
# on Debian 13: DEB13 installed into a minimal Debian 13 and purged, leaving
# nothing behind; and the upgrade of a Debian 12 with DEB12 installed (from a
# repository of its own) to Debian 13 and then to DEB13, each step checked as
# piuparts checks them. The two tests run side by side. piuparts makes its
# chroots with debootstrap from this machine's first Debian mirror. Needs
# root (through sudo otherwise). Each test's log is kept beside its package.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
old=$(realpath "${1:?usage: scripts/piuparts.sh DEB12 DEB13}")
new=$(realpath "${2:?usage: scripts/piuparts.sh DEB12 DEB13}")
scripts/setup.sh piuparts
mirror=$({ grep -rshoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ || true; } \
         | head -n 1 | tr -d ' ')
mirror=${mirror:-http://deb.debian.org/debian}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/zaviltor-piuparts.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
# The Debian 12 package in a repository of its own, which piuparts installs
# it from before the upgrade.
mkdir "$work/repo" "$work/install" "$work/upgrade"
cp "$old" "$work/repo/"
(cd "$work/repo" && apt-ftparchive packages . > Packages)
chmod -R a+rX "$work"
# Chroots with /usr merged, as Debian 12 and 13 are installed; debconf's
# own temporary folder, which apt's template extraction leaves in Debian 13
# whatever is installed (Debian's hello too), is no file of the package's. The scripts clean the
# reference chroot of the upgrade as piuparts' own scripts do for older
# releases.
options=(--mirror="$mirror main" --merged-usr --ignore=/var/cache/debconf/tmp.ci/
         --scriptsdir="$PWD/scripts/piuparts")

piuparts "${options[@]}" --distribution=trixie --tmpdir="$work/install" \
    --log-file="$new.piuparts-install.log" "$new" > /dev/null 2>&1 &
declare -A runs=([install]=$!)
piuparts "${options[@]}" --distribution=bookworm --distribution=trixie --tmpdir="$work/upgrade" \
    --bindmount="$work/repo" --extra-repo="deb [trusted=yes] file://$work/repo ./" \
    --log-file="$new.piuparts-upgrade.log" "$new" > /dev/null 2>&1 &
runs[upgrade]=$!
failed=0
for test in install upgrade; do
    status=0
    wait "${runs[$test]}" || status=$?
    log=$new.piuparts-$test.log
    if [ "$status" -eq 0 ]; then
        echo "piuparts: $test: $(grep -F 'INFO: PASS:' "$log" | tail -n 1 | sed 's/.*INFO: //')"
    else
        echo "piuparts: $test failed ($status); the end of its log, $log:" >&2
        tail -n 40 "$log" >&2
        failed=1
    fi
done
exit "$failed"
