#!/usr/bin/env bash
# Builds the Debian source package and the binary packages (the game and its
# debug symbols) in build-deb/, or in $DEB_BUILD_DIR, as Debian builds them,
# from the release tarball as the orig tarball: build-dist/'s tarball of the
# tree's version where it is there (CI hands it in), else one that
# scripts/release-tarball.sh makes from the commit, else, in a tree without
# git, the tree itself packed as such a tarball holds it. debian/ comes
# beside it; dpkg-buildpackage does the rest through debian/rules, which runs
# the build-time tests unless DEB_BUILD_OPTIONS has nocheck.
#
# debian/changelog follows the tree: its newest entry is for the tree's
# release (cmake/Release.cmake), or the build stops. The packages' version is
# the tree's (a snapshot's, after the release) with that entry's Debian
# revision and, on a Debian release, ~debN, so that the packages for Debian
# 12 and 13 differ and order for an upgrade from 12 to 13; where it differs
# from the entry's, an entry of its own, dated a second after the newest, is
# put before it in the build's copy: the tree alone says what is built. With PACKAGE_BUILD=source, builds the source package
# alone. The build's log is build.log there; prints the .changes file's path
# last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
build_dir=${DEB_BUILD_DIR:-build-deb}
release=$(cmake -DZAVILTOR_PRINT=release -P cmake/Version.cmake)
upstream=$(cmake -P cmake/Version.cmake)
entry=$(dpkg-parsechangelog -SVersion)
if [ "${entry%-*}" != "$release" ]; then
    echo "package: debian/changelog's newest entry is for $entry, not for the tree's release $release" >&2
    exit 1
fi
suffix=
if [[ $(cat /etc/debian_version) =~ ^([0-9]+)\. ]]; then
    suffix="~deb${BASH_REMATCH[1]}"
fi
version="$upstream-${entry##*-}$suffix"

rm -rf "$build_dir"
mkdir -p "$build_dir"
tarball=build-dist/zaviltor-$upstream.tar.xz
if [ ! -f "$tarball" ]; then
    if git rev-parse --git-dir >/dev/null 2>&1; then
        tarball=$(scripts/release-tarball.sh)
    else
        # Every member in name order, owned by root, with the changelog's
        # date and modes that do not depend on the umask.
        echo "orig tarball: no git and no release tarball of $upstream: the tree is packed as it stands" >&2
        mkdir -p build-dist
        scripts/release-tree.sh "$build_dir/zaviltor-$upstream"
        tar --sort=name --mtime="@$(dpkg-parsechangelog -STimestamp)" --owner=0 --group=0 --numeric-owner \
            --mode=u+rwX,go=rX --exclude="zaviltor-$upstream/debian" --exclude="zaviltor-$upstream/.ci" \
            -C "$build_dir" -cf - "zaviltor-$upstream" | xz -6 -T1 > "$tarball"
        rm -rf "${build_dir:?}/zaviltor-$upstream"
    fi
fi
cp "$tarball" "$build_dir/zaviltor_$upstream.orig.tar.xz"
tar -xJf "$tarball" -C "$build_dir"
tree=$build_dir/zaviltor-$upstream
cp -r debian "$tree/debian"
if [ "$version" != "$entry" ]; then
    # The build's own entry: what the tree is, on which Debian.
    # shellcheck source=/dev/null
    release_name=$(. /etc/os-release && echo "${VERSION_CODENAME:-unstable}")
    {
        echo "zaviltor ($version) ${release_name}; urgency=medium"
        echo
        echo "  * Built from the tree's version $upstream${suffix:+ for Debian ${suffix#\~deb}}."
        echo
        echo " -- $(dpkg-parsechangelog -SMaintainer)  $(LC_ALL=C date -u -R -d "@$(( $(dpkg-parsechangelog -STimestamp) + 1 ))")"
        echo
        cat debian/changelog
    } > "$tree/debian/changelog"
fi
mode=()
if [ "${PACKAGE_BUILD:-}" = source ]; then
    mode=(-S)
fi
# Verbose, so that the build's log shows every compilation (blhc reads it).
(cd "$tree" && DH_VERBOSE=1 dpkg-buildpackage -us -uc "${mode[@]}") 2>&1 | tee "$build_dir/build.log"
if [ "${PACKAGE_BUILD:-}" = source ]; then
    echo "package: $build_dir/zaviltor_${version}_source.changes"
else
    echo "package: $build_dir/zaviltor_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
fi
