#!/usr/bin/env bash
# Benchmarks the number reader: texts of 10 B, 1 KiB and 1 MiB, accepted and
# refused, and short numbers, each against strtold.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build-release} BUILD_TYPE=Release scripts/build.sh
echo "command: $0 (build-release/bench/bench_reader)"
"${BUILD_DIR:-build-release}"/bench/bench_reader "$@"
