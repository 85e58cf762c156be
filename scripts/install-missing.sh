#!/usr/bin/env bash
# Installs what the named Debian dependencies ask for and the machine lacks,
# quietly, with apt-get satisfy (through sudo when not root); does nothing
# when all are satisfied, as dpkg-checkbuilddeps finds them. Each argument is
# one dependency as Debian writes them: a package, perhaps of another
# architecture (libmpfr-dev:arm64), whose architecture is then added to dpkg
# first, which is said before it is done, as it lasts; or alternatives
# ("fonts-wine | fonts-dejavu-core"), of which apt takes the first it can.
# --build-deps adds debian/control's Build-Depends (apt-get build-dep ./).
# Only scripts/setup.sh calls it, which holds the lists. Run from the
# project's root.
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
wanted=()
build_deps=false
for p in "$@"; do
    case "$p" in
    --build-deps) build_deps=true ;;
    *) wanted+=("$p") ;;
    esac
done
deps=$(IFS=,; echo "${wanted[*]}")
# Whether a dependency string is satisfied; without dpkg-dev, whose
# dpkg-checkbuilddeps tells, it counts as not.
satisfied() {
    command -v dpkg-checkbuilddeps >/dev/null && dpkg-checkbuilddeps -d "$1" /dev/null >/dev/null 2>&1
}
missing=false
[ -z "$deps" ] || satisfied "$deps" || missing=true
build_deps_missing=false
if $build_deps && [ ! -f debian/control ]; then
    # A release tarball has no debian/: there is no package to build here.
    echo "setup: no debian/control here (a release tarball has none): its build dependencies are left out"
elif $build_deps && ! { command -v dpkg-checkbuilddeps >/dev/null && dpkg-checkbuilddeps >/dev/null 2>&1; }; then
    build_deps_missing=true
fi
$missing || $build_deps_missing || exit 0

for p in "${wanted[@]}"; do
    case "$p" in
    *'|'*) ;;
    *:*)
        arch=${p##*:}
        if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            echo "setup: adding the architecture $arch to dpkg (dpkg --add-architecture $arch): it stays, and every" \
                "later apt-get update fetches its package lists too; 'dpkg --remove-architecture $arch' undoes it" \
                "once its packages are removed"
            "${sudo[@]}" dpkg --add-architecture "$arch"
        fi
        ;;
    esac
done
export DEBIAN_FRONTEND=noninteractive
# One install at a time among the project's own scripts (CI makes two fresh
# roots side by side, and each first installs what making a root needs), and
# dpkg's own lock waited for rather than failed on, as another program may
# hold it for a while.
exec 9>"${TMPDIR:-/tmp}/zaviltor-apt.lock"
if ! flock -n 9; then
    echo "setup: waiting for another of the project's package installs to finish"
    flock 9
fi
# Another program's apt or dpkg (unattended-upgrades, a software centre)
# may hold the package system's locks for minutes: say which, and wait for
# it, up to 20 minutes; apt itself waits a further 10 for dpkg's lock.
wait_for_package_locks() {
    local said="" holder deadline=$((SECONDS + 1200))
    while [ "$SECONDS" -lt "$deadline" ]; do
        holder=$(lslocks --noheadings --output PID,COMMAND,PATH 2>/dev/null | awk '
            $3 ~ "^/var/(lib/dpkg/lock(-frontend)?|lib/apt/lists/lock|cache/apt/archives/lock)$" {
                print $2 " (process " $1 ")"; exit }')
        [ -n "$holder" ] || return 0
        if [ "$holder" != "$said" ]; then
            echo "setup: waiting for $holder, which holds the package system's lock"
            said=$holder
        fi
        sleep 2
    done
}
apt_wait=(-o DPkg::Lock::Timeout=600)
wait_for_package_locks
"${sudo[@]}" apt-get "${apt_wait[@]}" update -qq
if $missing; then
    echo "setup: installing what is missing of: $deps"
    wait_for_package_locks
    "${sudo[@]}" apt-get "${apt_wait[@]}" satisfy -y -qq --no-install-recommends "$deps" >/dev/null
fi
if $build_deps_missing; then
    echo "setup: installing the build dependencies in debian/control (apt-get build-dep ./)"
    wait_for_package_locks
    "${sudo[@]}" apt-get "${apt_wait[@]}" build-dep -y -qq --no-install-recommends ./ >/dev/null
fi
