#!/usr/bin/env bash
# Sets everything up, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -x build/ui/zaviltor ]; then
    exec build/ui/zaviltor
fi
echo "The game's window is not built yet: only the rules library and its tests exist." >&2
