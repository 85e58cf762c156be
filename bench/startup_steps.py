#!/usr/bin/python3
"""The game's start step by step, from bench/startup_steps (the game's own
steps, stamped): the median time of each step over RUNS starts in Xvfb
without a window manager, in the environment of bench/startup.py, and the
median time from the process's start to the first frame painted.

usage: startup_steps.py RUNS STARTUP_STEPS"""

import statistics
import subprocess
import sys
import time

from startup import environment

# The X session helpers shared with the end-to-end tests (tests/support, on PYTHONPATH).
from xsession import XServer


def one_run(executable, env):
    env = dict(env, ZAVILTOR_STEPS_T0=str(time.clock_gettime_ns(time.CLOCK_MONOTONIC)))
    process = subprocess.Popen(
        [executable], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True
    )
    steps = {}
    try:
        for line in process.stderr:
            if line.startswith("step "):
                _, name, ms = line.split()
                steps[name] = float(ms)
                if name == "painted":
                    break
    finally:
        process.terminate()
        process.wait(timeout=10)
    if "painted" not in steps:
        raise RuntimeError(
            f"{executable}: ended before its first frame; steps seen: {', '.join(steps)}"
        )
    return steps


def main():
    runs, executable = int(sys.argv[1]), sys.argv[2]
    with XServer() as server:
        env = environment(server.display)
        one_run(executable, env)  # warm the caches
        results = [one_run(executable, env) for _ in range(runs)]
    names = list(results[0])
    print(f"command: {' '.join(sys.argv)}")
    print(f"runs: {runs}, in Xvfb without a window manager; medians in ms")
    print(f"  start to main: {statistics.median(r[names[0]] for r in results):.1f}")
    for before, after in zip(names, names[1:]):
        print(
            f"  {before} to {after}: {statistics.median(r[after] - r[before] for r in results):.1f}"
        )
    print(f"  start to painted: {statistics.median(r['painted'] for r in results):.1f}")


if __name__ == "__main__":
    main()
