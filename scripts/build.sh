#!/usr/bin/env bash
# Configures and builds with one of CMakePresets.json's presets, $PRESET
# ("default" unless given: build/, with tests and benchmarks); the arguments
# are handed to CMake's configure step. BUILD_TARGET builds one target
# instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-default}
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
