#!/usr/bin/env bash
# Runs the test command, scripts/test.sh, inside a freshly made minimal
# Debian 12 root, so that a package the project's own setup forgets to install
# fails here instead of passing on a machine that happens to have it.
#
# The root is made by mmdebstrap from this machine's own apt sources. The
# tests run in private mount and PID namespaces: proc, dev, sys and a tmpfs
# /tmp are mounted there and vanish with the namespace, and every process the
# tests leave behind ends with it, however the run ends. The root is removed
# afterwards unless ZAVILTOR_KEEP_ROOT=1.
#
# Needs root (through sudo otherwise). Downloaded packages are kept in
# ZAVILTOR_APT_CACHE (this machine's apt cache by default) to spare the
# network on the next run; nothing installed is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,FUZZ_SECONDS,ZAVILTOR_KEEP_ROOT,ZAVILTOR_APT_CACHE "$0" "$@"
fi

scripts/install-missing.sh mmdebstrap

# This machine's apt sources, each file handed to mmdebstrap as it stands.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ] && grep -q -E '^[[:space:]]*(deb|Types:)' "$f"; then
        sources+=("$f")
    fi
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "fresh root: this machine has no apt sources to build a root from" >&2
    exit 1
fi

root=$(mktemp -d "${TMPDIR:-/var/tmp}/zaviltor-root.XXXXXX")
cleanup() {
    if [ "${ZAVILTOR_KEEP_ROOT:-0}" = 1 ]; then
        echo "fresh root: kept in $root"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

start=$SECONDS
echo "== fresh Debian 12 root in $root"
mmdebstrap --quiet --variant=minbase bookworm "$root" "${sources[@]}"
echo "fresh root: made in $((SECONDS - start)) s"

# The project as it stands in this work tree: tracked files and new ones that
# git does not ignore, without the build folders.
mkdir "$root/src"
git -C "$src" ls-files -z --cached --others --exclude-standard \
    | (cd "$src" && tar --null --ignore-failed-read -T - -cf -) \
    | tar -xf - -C "$root/src"
# The package's timestamps come from the commit, and the root has no git. It
# is handed over under a name of the project's own: exported as
# SOURCE_DATE_EPOCH for the whole run, it would also reach the tools that the
# setup runs (fontconfig's cache would then never match the fonts, and every
# program would scan them all again).
epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null || date +%s)

cache=${ZAVILTOR_APT_CACHE:-/var/cache/apt/archives}
mkdir -p "$cache/partial"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

export ROOT=$root CACHE=$cache EPOCH=$epoch
unshare --mount --pid --fork --propagation private -- bash -euo pipefail -c '
    mount -t proc proc "$ROOT/proc"
    mount --rbind /sys "$ROOT/sys"
    mount --rbind /dev "$ROOT/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$ROOT/tmp"
    mount --bind "$CACHE" "$ROOT/var/cache/apt/archives"
    exec chroot "$ROOT" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" FUZZ_SECONDS="${FUZZ_SECONDS:-60}" \
        ZAVILTOR_COMMIT_TIME="$EPOCH" \
        /bin/bash -c "cd /src && scripts/test.sh"
'
echo "fresh root: setup, build and tests passed in $((SECONDS - start)) s in all"
