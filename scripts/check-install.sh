#!/usr/bin/env bash
# scripts/check-install.sh BUILD
# Installs a build of the tree into a staging folder, as a packager installs
# it (cmake --install with DESTDIR, prefix /usr), and checks that the
# installed game says the tree's version: the release tarball's own where
# the tree is one, as .tarball-version gives it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/check-install.sh BUILD}
stage=$(mktemp -d "${TMPDIR:-/tmp}/zaviltor-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
version=$(cmake -P cmake/Version.cmake)
game=$(find "$stage" -type f -name zaviltor -perm -u+x | head -n 1)
said=$("${game:?install: no zaviltor was installed}" --version)
if [ "$said" != "zaviltor $version" ]; then
    echo "install: the installed game says '$said', not 'zaviltor $version'" >&2
    exit 1
fi
echo "install: $(find "$stage" -type f | wc -l) files installed into a staging folder; the installed game says '$said'"
