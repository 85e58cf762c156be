#!/usr/bin/env bash
# Checks the Debian package with Debian's reprotest: two builds by
# scripts/package.sh from copies of the tree, the second under every
# variation that reprotest has (build path, environment, umask, locales, time
# zone, faked time, home, number of CPUs, kernel personality, file order
# through disorderfs, host and domain name, executable path, ASLR), and the
# two packages must be identical. ZAVILTOR_REPROTEST_USER names an existing
# user for the second build to run as (the user and group variation); without
# it that variation is left out. Needs root for the host name and file order
# variations. Much slower than scripts/check-reproducible.sh, so CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh reprotest
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-reprotest.XXXXXX")
chmod 0755 "$work"
trap 'rm -rf "$work"' EXIT
# The tree as a release tarball gives it, so that both builds see the same files.
scripts/release-tree.sh "$work/src"

variations=+all
if [ -n "${ZAVILTOR_REPROTEST_USER:-}" ]; then
    # With another user, the host name is varied through sudo.
    variations+=",user_group.available+=$ZAVILTOR_REPROTEST_USER:$ZAVILTOR_REPROTEST_USER,domain_host.use_sudo=1"
else
    variations+=",-user_group"
fi
echo "reprotest: variations $variations"
reprotest --verbosity 1 --store-dir "$work/out" --variations "$variations" \
    -s "$work/src" 'scripts/package.sh' 'build-deb/*.deb'
