#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing, quietly, with
# apt-get (through sudo when not root); does nothing when all are there. Only
# scripts/setup.sh calls it, which holds the lists. A package named with an
# architecture (libmpfr-dev:arm64) has that architecture added to dpkg first,
# and that is said before it is done, as it lasts.
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
missing=()
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
