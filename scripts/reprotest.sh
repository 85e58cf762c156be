#!/usr/bin/env bash
# Checks the Debian source package with Debian's reprotest: it is built
# (scripts/package.sh, the source package alone), then reprotest unpacks its
# .dsc and builds the binary packages twice, the second time under every
# variation that reprotest has (build path, environment, umask, locales, time
# zone, faked time, home, number of CPUs, kernel personality, file order
# through disorderfs, host and domain name, executable path, ASLR), and the
# two builds must be identical. The builds leave out the build-time tests
# (nocheck), which are no part of the packages' bytes. ZAVILTOR_REPROTEST_USER
# names an existing user for the second build to run as (the user and group
# variation); without it that variation is left out. Needs root for the host
# name and file order variations. CI runs it in its Debian 13 root, in place
# of the test command's scripts/check-reproducible.sh, whose two plain builds
# it covers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh reprotest
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-reprotest.XXXXXX")
chmod 0755 "$work"
trap 'rm -rf "$work"' EXIT
changes=$(DEB_BUILD_DIR="$work/source" PACKAGE_BUILD=source scripts/package.sh | sed -n 's/^package: //p')
dsc=$(ls "$work"/source/zaviltor_*.dsc)
[ -f "$changes" ] && [ -f "$dsc" ]

variations=+all
if [ -n "${ZAVILTOR_REPROTEST_USER:-}" ]; then
    # With another user, the host name is varied through sudo.
    variations+=",user_group.available+=$ZAVILTOR_REPROTEST_USER:$ZAVILTOR_REPROTEST_USER,domain_host.use_sudo=1"
else
    variations+=",-user_group"
fi
echo "reprotest: $(basename "$dsc"), variations $variations"
# reprotest unpacks the .dsc and builds it with dpkg-buildpackage -b, in the
# environment it is given.
DEB_BUILD_OPTIONS=nocheck reprotest --verbosity 1 --store-dir "$work/out" --variations "$variations" "$dsc"
