#!/usr/bin/env bash
# Sets up what playing needs, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
BUILD_TARGET=zaviltor scripts/build.sh
exec build/ui/zaviltor
