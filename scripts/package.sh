#!/usr/bin/env bash
# Builds the Debian source package and the binary packages (the game and its
# debug symbols) in build-deb/, or in $DEB_BUILD_DIR, as Debian builds them:
# the orig tarball is the tree as a release tarball gives it, without
# debian/, and dpkg-buildpackage does the rest through debian/rules, which
# runs the build-time tests unless DEB_BUILD_OPTIONS has nocheck. The
# version, the release date and SOURCE_DATE_EPOCH all come from
# debian/changelog. With PACKAGE_BUILD=source, builds the source package
# alone. Prints the .changes file's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
build_dir=${DEB_BUILD_DIR:-build-deb}
version=$(dpkg-parsechangelog -SVersion)
upstream=${version%-*}
rm -rf "$build_dir"
mkdir -p "$build_dir"
scripts/release-tree.sh "$build_dir/zaviltor-$upstream"
# Every member in name order, owned by root, with the changelog's date and
# modes that do not depend on the umask: the same bytes wherever it is made.
tar --sort=name --mtime="@$(dpkg-parsechangelog -STimestamp)" --owner=0 --group=0 --numeric-owner \
    --mode=u+rwX,go=rX --exclude="zaviltor-$upstream/debian" -C "$build_dir" -cf - "zaviltor-$upstream" \
    | xz -6 -T1 > "$build_dir/zaviltor_$upstream.orig.tar.xz"
if [ "${PACKAGE_BUILD:-}" = source ]; then
    (cd "$build_dir/zaviltor-$upstream" && dpkg-buildpackage -us -uc -S)
    echo "package: $build_dir/zaviltor_${version}_source.changes"
else
    (cd "$build_dir/zaviltor-$upstream" && dpkg-buildpackage -us -uc)
    echo "package: $build_dir/zaviltor_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
fi
