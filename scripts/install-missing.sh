#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing, quietly, with
# apt-get (through sudo when not root); does nothing when all are there. A
# name marked "?" (?fonts-wine) is installed only where apt's package lists
# have it, and otherwise left out with a word. Only scripts/setup.sh calls it,
# which holds the lists. A package named with an architecture
# (libmpfr-dev:arm64) has that architecture added to dpkg first, and that is
# said before it is done, as it lasts. Run from the project's root.
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
optional=()
build_deps=false
for p in "$@"; do
    case "$p" in
    --build-deps) build_deps=true ;;
    \?*) installed "${p#\?}" || optional+=("${p#\?}") ;;
    *) installed "$p" || missing+=("$p") ;;
    esac
done
# With --build-deps, also what debian/control's Build-Depends name, when
# dpkg-checkbuilddeps (itself among the packages named) finds some missing.
build_deps_missing=false
if $build_deps && ! { installed dpkg-dev && dpkg-checkbuilddeps >/dev/null 2>&1; }; then
    build_deps_missing=true
fi
[ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && ! $build_deps_missing && exit 0

for p in "${missing[@]}"; do
    case "$p" in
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
for p in "${optional[@]}"; do
    if apt-cache show "$p" 2>/dev/null | grep -q '^Package:'; then
        missing+=("$p")
    else
        echo "setup: $p is not in this release's archive, and is left out"
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    wait_for_package_locks
    "${sudo[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if $build_deps_missing; then
    echo "setup: installing the build dependencies in debian/control (apt-get build-dep ./)"
    wait_for_package_locks
    "${sudo[@]}" apt-get "${apt_wait[@]}" build-dep -y -qq --no-install-recommends ./ >/dev/null
fi
