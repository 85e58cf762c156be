#!/usr/bin/env bash
# scripts/test-fresh-root.sh [SUITE [COMMAND...]]
# Runs a command (the test command, scripts/test.sh, by default) inside a
# freshly made minimal Debian root of the given suite (12, 13, bookworm,
# trixie, forky...; this machine's own release by default), so that a package
# the project's own setup forgets to install fails here instead of passing on
# a machine that happens to have it.
#
# The root is made by mmdebstrap from this machine's apt sources, with their
# suites renamed for the one asked for. The project is copied in as a release
# tarball gives it: without .git and build folders. The command runs in
# private mount and PID namespaces: proc, dev, sys and a tmpfs /tmp are
# mounted there and vanish with the namespace, and every process the command
# leaves behind ends with it, however the run ends. The root is removed
# afterwards unless ZAVILTOR_KEEP_ROOT=1.
#
# The root shares nothing that another process may lock or change: packages
# it downloads are kept in a cache of this script's own for the suite
# (ZAVILTOR_APT_CACHE, by default /var/cache/zaviltor-fresh-root/SUITE), which
# is copied in before the run and takes the new packages back after it, each
# time under a lock; apt in the root has its own archive folder. So runs may
# go side by side. Needs root (through sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,FUZZ_SECONDS,ZAVILTOR_KEEP_ROOT,ZAVILTOR_APT_CACHE,ZAVILTOR_IGNORE_VALID_UNTIL "$0" "$@"
fi

# shellcheck source=/dev/null
host_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}")
suite=${1:-$host_suite}
case "$suite" in
12) suite=bookworm ;;
13) suite=trixie ;;
14) suite=forky ;;
esac
shift || true
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(scripts/test.sh)

scripts/setup.sh fresh-root

root=$(mktemp -d "${TMPDIR:-/var/tmp}/zaviltor-root-$suite.XXXXXX")
cleanup() {
    if [ "${ZAVILTOR_KEEP_ROOT:-0}" = 1 ]; then
        echo "fresh root: kept in $root"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

# This machine's apt sources, each with its suites renamed for the one asked
# for (bookworm-security becomes trixie-security, and so on).
mkdir "$root/sources"
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ] && grep -q -E '^[[:space:]]*(deb|Types:)' "$f"; then
        copy="$root/sources/$(basename "$f")"
        sed -E -e "/^[[:space:]]*Suites:/ s/([[:space:]])$host_suite(-[a-z]+)?\\b/\\1$suite\\2/g" \
            -e "/^[[:space:]]*deb(-src)?[[:space:]]/ s/^(([^[:space:]]+[[:space:]]+)(\\[[^]]*\\][[:space:]]+)?[^[:space:]]+[[:space:]]+)$host_suite(-[a-z]+)?\\b/\\1$suite\\4/" \
            "$f" > "$copy"
        sources+=("$copy")
    fi
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "fresh root: this machine has no apt sources to build a root from" >&2
    exit 1
fi

start=$SECONDS
echo "== fresh Debian $suite root in $root, running ${command[*]}"
# A mirror that is a snapshot serves a testing suite's Release files past
# their short validity; ZAVILTOR_IGNORE_VALID_UNTIL=1 accepts them, in the
# root too.
aptopts=()
if [ "${ZAVILTOR_IGNORE_VALID_UNTIL:-0}" = 1 ]; then
    aptopts=(--aptopt='Acquire::Check-Valid-Until "false"')
fi
mmdebstrap --quiet --variant=minbase "${aptopts[@]}" "$suite" "$root/fs" "${sources[@]}"
echo "fresh root: made in $((SECONDS - start)) s"
echo "time: root made: $((SECONDS - start)) s"
fs=$root/fs

# The project as a release tarball gives it.
"$src/scripts/release-tree.sh" "$fs/src"

cache=${ZAVILTOR_APT_CACHE:-/var/cache/zaviltor-fresh-root/$suite}
mkdir -p "$cache"
# Copies the .deb files of one folder into another that lacks them, as hard
# links where both are on one file system; under the cache's lock, so that a
# run never sees another's half-copied file.
share_packages() {
    (
        flock 9
        find "$1" -maxdepth 1 -name '*.deb' -printf '%f\0' | while IFS= read -r -d '' deb; do
            if [ ! -e "$2/$deb" ]; then
                ln "$1/$deb" "$2/$deb" 2>/dev/null || { cp "$1/$deb" "$2/.$deb.part" && mv "$2/.$deb.part" "$2/$deb"; }
            fi
        done
    ) 9>"$cache.lock"
}
share_packages "$cache" "$fs/var/cache/apt/archives"
harvest() {
    share_packages "$fs/var/cache/apt/archives" "$cache"
    cleanup
}
trap harvest EXIT
cp -L /etc/resolv.conf "$fs/etc/resolv.conf"
# A throwaway root need not survive a crash: dpkg skips its fsync calls
# (force-unsafe-io), which makes installing its packages quicker.
echo force-unsafe-io > "$fs/etc/dpkg/dpkg.cfg.d/zaviltor-unsafe-io"
# A minimal root lacks the mount table's link that an installed system has,
# and fusermount (disorderfs, for reprotest) needs it.
[ -e "$fs/etc/mtab" ] || ln -s ../proc/self/mounts "$fs/etc/mtab"

export FS=$fs DEVICES=$root
status=0
# FUSE's device is everyone's to open, as udev makes it; where this machine
# made it root's alone, the root gets a node of its own with the usual mode,
# mounted over it in the root's namespace only, so that disorderfs (for
# reprotest) can mount as the build's user.
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --pid --fork --propagation private -- bash -euo pipefail -c '
    mount -t proc proc "$FS/proc"
    mount --rbind /sys "$FS/sys"
    mount --rbind /dev "$FS/dev"
    if [ -c /dev/fuse ] && [ "$(stat -c %a /dev/fuse)" != 666 ]; then
        read -r major minor < <(stat -c "%t %T" /dev/fuse)
        mknod -m 0666 "$DEVICES/fuse" c "$((16#$major))" "$((16#$minor))"
        mount --bind "$DEVICES/fuse" "$FS/dev/fuse"
    fi
    mount -t tmpfs -o mode=1777 tmpfs "$FS/tmp"
    exec chroot "$FS" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" FUZZ_SECONDS="${FUZZ_SECONDS:-60}" \
        /bin/bash -c "cd /src && \"\$@\"" bash "$@"
' bash "${command[@]}" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fresh root: Debian $suite: ${command[*]} failed with status $status after $((SECONDS - start)) s" >&2
    exit "$status"
fi
echo "fresh root: Debian $suite: ${command[*]} passed in $((SECONDS - start)) s in all"
