#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with apt-get
# and starts the installed game from its menu entry in Xvfb, which must show
# its window and end cleanly when the window is closed, and plays it on
# Wayland. The package is removed again afterwards, unless the game was
# installed before.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
scripts/package.sh
deb=$(scripts/deb-path.sh)
lintian --fail-on error --suppress-tags-from-file scripts/lintian-accepted "$deb"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if dpkg-query -W -f='${Status}' zaviltor 2>/dev/null | grep -q 'install ok installed'; then
    echo "package: zaviltor was installed before; it is reinstalled from $deb and stays"
else
    trap '"${sudo[@]}" apt-get purge -y -qq zaviltor >/dev/null && echo "package: removed again"' EXIT
fi
"${sudo[@]}" apt-get install -y -qq --reinstall "./$deb" >/dev/null
# Started from the menu entry that the package installed, as a desktop starts
# it, without /usr/games on PATH; then played on Wayland (Weston, headless),
# where it loads its Wayland module from where the package put it.
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/share/applications/\(.*\.desktop\)$|/usr/share/applications/\1|p')
PYTHONPATH=tests/support /usr/bin/python3 tests/e2e/play_game.py close entry "$(dirname "$deb")/screenshots" "$entry"
PYTHONPATH=tests/support /usr/bin/python3 tests/e2e/play_game.py wayland /usr/games/zaviltor
