#!/usr/bin/env bash
# Configures and builds in build/ (or the folder given as $BUILD_DIR); the
# arguments are handed to CMake's configure step. A folder that is already
# configured keeps its generator; a new one uses Ninja. BUILD_TARGET builds
# one target instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build_dir" --parallel ${BUILD_TARGET:+--target "$BUILD_TARGET"}
