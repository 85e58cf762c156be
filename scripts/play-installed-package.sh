#!/usr/bin/env bash
# scripts/play-installed-package.sh DEB
# Installs the game's binary package DEB, built here or on another Debian
# release, with what it depends on, and plays its boxes under GNOME Shell and
# one round on Wayland with the installed game, as a player of this release
# would run it. Made for a throwaway root, where a package built on Debian 12
# is tried on Debian 13:
#   scripts/test-fresh-root.sh 13 scripts/play-installed-package.sh upgrade/zaviltor_1.0.0-1_amd64.deb
# (the folder inside the project, so that the root's copy of the project has
# it). Leaves the package installed.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:?usage: scripts/play-installed-package.sh DEB}

scripts/setup.sh test
apt-get install -y "./$deb" >/dev/null
dpkg-query -W -f='installed: ${Package} ${Version}\nDepends: ${Depends}\n' zaviltor
shots=$(mktemp -d)
export PYTHONPATH=tests/support
/usr/bin/python3 tests/e2e/play_game.py gnome-boxes /usr/games/zaviltor "$shots"
/usr/bin/python3 tests/e2e/play_game.py wayland /usr/games/zaviltor
echo "the installed package's boxes under GNOME Shell and its round on Wayland passed; screenshots in $shots"
