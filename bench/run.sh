#!/usr/bin/env bash
# Runs every benchmark on a release build (build-release/): the number reader
# against strtold, start-up and memory against three yardsticks, where the
# memory goes, the game's start step by step, what the fields' accessible
# faces cost, and the time from a click on "smíchat" to the box on screen. Each prints its figures and
# the command that produced them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The X session helpers that the end-to-end tests use too.
export PYTHONPATH=$PWD/tests/support
scripts/setup.sh bench
PRESET=release scripts/build.sh
# shellcheck source=/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(. /etc/os-release && echo "$PRETTY_NAME"), Qt $(pkg-config --modversion Qt6Widgets)"
echo
echo "== number reader"
build-release/bench/bench_reader --benchmark_min_time=0.2 2>/dev/null
echo
echo "== start-up and memory"
/usr/bin/python3 bench/startup.py "${STARTUP_RUNS:-31}" build-release/ui/zaviltor \
    build-release/bench/bare_window build-release/bench/fonts_window build-release/bench/plain_window
echo
echo "== where the resident memory goes"
/usr/bin/python3 bench/memory.py "${STARTUP_RUNS:-31}" build-release/ui/zaviltor \
    build-release/bench/plain_window build-release/bench/bare_window
echo
echo "== the game's start step by step"
/usr/bin/python3 bench/startup_steps.py "${STARTUP_RUNS:-31}" build-release/bench/startup_steps
echo
echo "== the fields' text as assistive technology reads it"
QT_QPA_PLATFORM=offscreen build-release/bench/bench_text_face 2>/dev/null
echo
echo "== click to box"
QT_QPA_PLATFORM=offscreen build-release/bench/bench_click 300 2>/dev/null
/usr/bin/python3 tests/support/xsession.py build-release/bench/bench_click 300
echo
echo "== pasting at each field's limit from another program and deleting again, for ${SOAK_SECONDS:=120} s"
for target in water rules; do
    /usr/bin/python3 tests/support/xsession.py build-release/bench/bench_paste_soak "$target" "$SOAK_SECONDS" 2>/dev/null
done
echo
echo "== pastes into the water field and the rules text"
# The longest each field takes (32768 and, beside the rules, some 15000
# characters), then pastes of 1, 16 and 100 MiB, which they refuse.
for kind in digits prose; do
    /usr/bin/python3 tests/support/xsession.py build-release/bench/bench_paste water "$kind" 0.03125
    /usr/bin/python3 tests/support/xsession.py build-release/bench/bench_paste rules "$kind" 0.0143
done
for target in water rules; do
    for kind in digits prose; do
        for mib in 1 16 100; do
            /usr/bin/python3 tests/support/xsession.py build-release/bench/bench_paste "$target" "$kind" "$mib"
        done
    done
done
