#!/usr/bin/env bash
# The whole game on arm64: cross-builds it with Debian's cross compiler
# against Qt's and MPFR's arm64 packages (dpkg multiarch), packs its .deb,
# then takes the game out of that package and plays one round of it under
# qemu-user in Xvfb, with real input, as the end-to-end test does on amd64.
# Sets up what it needs (some 200 arm64 packages); uses sudo when not root.
# Not part of the test command: the rules' tests run on arm64 there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh arm64-game

dir=build-arm64-game
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
# Qt's tools (moc, uic) are this machine's; its libraries are arm64's.
cmake --preset debian -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake -DZAVILTOR_STATIC_LINK=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" >/dev/null
cmake --build "$dir" --parallel
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/zaviltor_*_arm64.deb)
echo "package: $deb ($(dpkg-deb -f "$deb" Architecture))"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
game="$unpacked/usr/games/zaviltor"
cat > "$unpacked/zaviltor" <<RUN
#!/bin/sh
exec qemu-aarch64 "$game" "\$@"
RUN
chmod +x "$unpacked/zaviltor"
PYTHONPATH=tests/support /usr/bin/python3 tests/e2e/play_game.py play "$unpacked/zaviltor" "$dir/screenshots"
