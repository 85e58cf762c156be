#!/usr/bin/env bash
# scripts/test-fresh-root.sh [SUITE [COMMAND...]]
# Runs a command (the test command, scripts/test.sh, by default) inside a
# freshly made minimal Debian root of the given suite (12, 13, bookworm,
# trixie, forky...; this machine's own release by default), so that a package
# the project's own setup forgets to install fails here instead of passing on
# a machine that happens to have it.
#
# mmdebstrap makes the root from this machine's apt sources, with their suites
# renamed for the one asked for, and does the rest through its hooks, while it
# has /proc, /sys and /dev mounted there: the project goes in at /src as its
# release tarball gives it (scripts/release-tarball.sh, of the work tree as
# it stands: no .git), with debian/ in it (or, with ZAVILTOR_BARE_TARBALL=1,
# at /beside/debian, for the command to put in when it will) and the
# tarball itself in build-dist/; dpkg
# skips its fsync calls (--dpkgopt); the command runs; the game's packages it
# built come out into ZAVILTOR_PACKAGES_OUT, where that names a folder. The
# root goes with mmdebstrap's run (its target is /dev/null) unless
# ZAVILTOR_KEEP_ROOT=1 keeps it in a folder.
#
# What stays this script's own, as mmdebstrap's hooks have no way to say it:
# the command runs in PID and mount namespaces of its own (unshare), with its
# own /proc and a tmpfs /tmp, so that every process it leaves behind ends with
# it, however the run ends (mmdebstrap's own unshare mode would also map root
# to another user, where the test command wants real root for dpkg's
# architectures and FUSE); the root gets a FUSE device for reprotest's
# disorderfs, which mmdebstrap's /dev lacks; and the packages the root
# downloads are kept in a cache of this script's (ZAVILTOR_APT_CACHE, by
# default /var/cache/zaviltor-fresh-root/SUITE), linked in before the run and
# taking the new packages back after it, each time under a lock, so that runs
# may go side by side (mmdebstrap's sync-in and sync-out would copy without a
# lock). Needs root (through sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

# Inside mmdebstrap's hooks: "--hook STAGE ROOT".
if [ "${1:-}" = --hook ]; then
    stage=$2 fs=$3
    # Copies the .deb files of one folder into another that lacks them, as
    # hard links where both are on one file system; under the cache's lock,
    # so that a run never sees another's half-copied file.
    share_packages() {
        (
            flock 9
            find "$1" -maxdepth 1 -name '*.deb' -printf '%f\0' | while IFS= read -r -d '' deb; do
                if [ ! -e "$2/$deb" ]; then
                    ln "$1/$deb" "$2/$deb" 2>/dev/null || { cp "$1/$deb" "$2/.$deb.part" && mv "$2/.$deb.part" "$2/$deb"; }
                fi
            done
        ) 9>"$ZAVILTOR_CACHE.lock"
    }
    case "$stage" in
    setup)
        mkdir -p "$fs/var/cache/apt/archives"
        share_packages "$ZAVILTOR_CACHE" "$fs/var/cache/apt/archives"
        ;;
    run)
        echo "time: root made: $(( $(date +%s) - ZAVILTOR_START )) s"
        eval "command=($(cat "$ZAVILTOR_WORK/command"))"
        # A minimal root lacks the mount table's link that an installed
        # system has, and fusermount (disorderfs, for reprotest) needs it.
        [ -e "$fs/etc/mtab" ] || ln -s ../proc/self/mounts "$fs/etc/mtab"
        # mmdebstrap's /dev has no FUSE device: the root gets one with the
        # usual mode, everyone's to open as udev makes it, so that
        # disorderfs (for reprotest) can mount as the build's user.
        if [ -c /dev/fuse ] && [ ! -e "$fs/dev/fuse" ]; then
            read -r major minor < <(stat -c "%t %T" /dev/fuse)
            mknod -m 0666 "$fs/dev/fuse" c "$((16#$major))" "$((16#$minor))"
        fi
        status=0
        # ZAVILTOR_PACKAGES_OUT is at /packages-out in the root, for a
        # command that puts out its packages before it ends.
        out=${ZAVILTOR_PACKAGES_OUT:-}
        [ -z "$out" ] || mkdir -p "$out" "$fs/packages-out"
        # The command's own /proc, for its PID namespace, and a tmpfs /tmp.
        # shellcheck disable=SC2016 # expanded by the inner shell
        FS=$fs OUT=$out unshare --mount --pid --fork --propagation private -- bash -euo pipefail -c '
            mount -t proc proc "$FS/proc"
            mount -t tmpfs -o mode=1777 tmpfs "$FS/tmp"
            [ -z "$OUT" ] || mount --bind "$OUT" "$FS/packages-out"
            exec chroot "$FS" /usr/bin/env -i \
                PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
                HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" FUZZ_SECONDS="${FUZZ_SECONDS:-60}" \
                /bin/bash -c "cd /src && \"\$@\"" bash "$@"
        ' bash "${command[@]}" || status=$?
        share_packages "$fs/var/cache/apt/archives" "$ZAVILTOR_CACHE"
        if [ -n "${ZAVILTOR_PACKAGES_OUT:-}" ]; then
            mkdir -p "$ZAVILTOR_PACKAGES_OUT"
            find "$fs/src/build-deb" -maxdepth 1 -name 'zaviltor_*.deb' -exec cp -t "$ZAVILTOR_PACKAGES_OUT" {} + \
                2>/dev/null || true
        fi
        echo "$status" > "$ZAVILTOR_WORK/status"
        ;;
    esac
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,FUZZ_SECONDS,ZAVILTOR_KEEP_ROOT,ZAVILTOR_APT_CACHE,ZAVILTOR_IGNORE_VALID_UNTIL,ZAVILTOR_PACKAGES_OUT,ZAVILTOR_BARE_TARBALL \
        "$0" "$@"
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

work=$(mktemp -d "${TMPDIR:-/var/tmp}/zaviltor-root-$suite.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT

# This machine's apt sources, each with its suites renamed for the one asked
# for (bookworm-security becomes trixie-security, and so on).
mkdir "$work/sources"
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ] && grep -q -E '^[[:space:]]*(deb|Types:)' "$f"; then
        copy="$work/sources/$(basename "$f")"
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

# The project as its release tarball gives it, with the tarball, and with
# debian/ in it, or beside it where ZAVILTOR_BARE_TARBALL=1.
mkdir -p "$work/project/debian" "$work/beside"
tarball=$(ZAVILTOR_DEBIAN_INTO="$work/project/debian" scripts/release-tarball.sh)
tar -xJf "$tarball" -C "$work/project"
mv "$work/project"/zaviltor-* "$work/project/src"
if [ "${ZAVILTOR_BARE_TARBALL:-0}" = 1 ]; then
    mv "$work/project/debian/debian" "$work/beside/debian"
else
    mv "$work/project/debian/debian" "$work/project/src/debian"
fi
mkdir "$work/project/src/build-dist"
cp "$tarball" "$work/project/src/build-dist/"

export ZAVILTOR_CACHE=${ZAVILTOR_APT_CACHE:-/var/cache/zaviltor-fresh-root/$suite}
export ZAVILTOR_WORK=$work
mkdir -p "$ZAVILTOR_CACHE"
# The command, as the hook reads it back.
printf '%q ' "${command[@]}" > "$work/command"
ZAVILTOR_START=$(date +%s)
export ZAVILTOR_START

target=/dev/null
if [ "${ZAVILTOR_KEEP_ROOT:-0}" = 1 ]; then
    target=$(mktemp -d "${TMPDIR:-/var/tmp}/zaviltor-root-$suite-kept.XXXXXX")
fi
start=$SECONDS
echo "== fresh Debian $suite root, running ${command[*]} in $(basename "$tarball")"
# A mirror that is a snapshot serves a testing suite's Release files past
# their short validity; ZAVILTOR_IGNORE_VALID_UNTIL=1 accepts them, in the
# root too.
aptopts=()
if [ "${ZAVILTOR_IGNORE_VALID_UNTIL:-0}" = 1 ]; then
    aptopts=(--aptopt='Acquire::Check-Valid-Until "false"')
fi
self=$src/scripts/test-fresh-root.sh
# A throwaway root need not survive a crash: dpkg skips its fsync calls.
# shellcheck disable=SC2016 # expanded by mmdebstrap's hooks
mmdebstrap --quiet --variant=minbase --dpkgopt=force-unsafe-io "${aptopts[@]}" \
    --setup-hook="\"$self\" --hook setup \"\$1\"" \
    --customize-hook="copy-in $work/project/src $work/beside /" \
    --customize-hook="\"$self\" --hook run \"\$1\"" \
    "$suite" "$target" "${sources[@]}"
status=$(cat "$work/status" 2>/dev/null || echo 1)
[ "$target" = /dev/null ] || echo "fresh root: kept in $target"
if [ "$status" -ne 0 ]; then
    echo "fresh root: Debian $suite: ${command[*]} failed with status $status after $((SECONDS - start)) s" >&2
    exit "$status"
fi
echo "fresh root: Debian $suite: ${command[*]} passed in $((SECONDS - start)) s in all"
