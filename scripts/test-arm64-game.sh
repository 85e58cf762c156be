#!/usr/bin/env bash
# The whole game on arm64: cross-builds it with Debian's cross compiler
# against Qt's and MPFR's arm64 packages (dpkg multiarch), installs it as the
# Debian package lays it out (the game in /usr/games, its Wayland module,
# where Qt is older than 6.8, in the library folder) into a folder of its own,
# then plays one round of it under qemu-user in Xvfb, with real input, as the
# end-to-end test does on amd64. Sets up what it needs (some 200 arm64
# packages); uses sudo when not root. Not part of the test command: the rules'
# tests run on arm64 there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh arm64-game

dir=build-arm64-game
# Qt's tools (moc, uic) are this machine's; its libraries are arm64's.
cmake --preset arm64-game -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" >/dev/null
cmake --build --preset arm64-game

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
DESTDIR="$unpacked" cmake --install "$dir" >/dev/null
game="$unpacked/usr/games/zaviltor"
echo "installed: $game ($(readelf -h "$game" | sed -n 's/^ *Machine: *//p'))"
cat > "$unpacked/zaviltor" <<RUN
#!/bin/sh
exec qemu-aarch64 "$game" "\$@"
RUN
chmod +x "$unpacked/zaviltor"
PYTHONPATH=tests/support /usr/bin/python3 tests/e2e/play_game.py play "$unpacked/zaviltor" "$dir/screenshots"
