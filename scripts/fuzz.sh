#!/usr/bin/env bash
# Fuzzes the number reader against its oracle for a bounded time (seconds as
# the first argument, 60 by default); fails on any finding. The seed corpus in
# fuzz/corpus is read, never written: new inputs go to build-fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
PRESET=fuzz scripts/build.sh
mkdir -p build-fuzz/corpus build-fuzz/findings
build-fuzz/fuzz/fuzz_reader -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus fuzz/corpus
