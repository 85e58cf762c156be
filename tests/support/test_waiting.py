#!/usr/bin/python3
"""The waits' rule, on the real game in a private X server: a wait on a game
stopped with SIGSTOP gives up once the game has been silent for the stretch
and says that the game was stopped; the same wait on a game slowed down by
a neighbour that keeps its one processor busy waits for it and passes.

Usage: test_waiting.py GAME"""

import os
import signal
import subprocess
import sys
import time

import waiting
from waiting import wait_for
from xsession import XServer, stop


def window_of(x, game):
    found = waiting.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(game.pid)],
        env=x.env(),
        capture_output=True,
        text=True,
    ).stdout
    return found.split()[0] if found.strip() else None


def main(executable):
    cpu = sorted(os.sched_getaffinity(0))[0]
    with XServer() as x:
        # Stopped before its window: the wait on it alone gives up after the stretch.
        game = subprocess.Popen([executable], env=x.env())
        try:
            os.kill(game.pid, signal.SIGSTOP)
            started = time.monotonic()
            try:
                wait_for(
                    "the stopped game's window",
                    lambda: window_of(x, game),
                    depends_on=(game,),
                    only=True,
                )
                raise SystemExit("the wait on a stopped game passed")
            except AssertionError as error:
                took = time.monotonic() - started
                said = str(error)
                assert "nothing it depends on moved" in said and ": stopped" in said, said
                assert waiting.SILENCE <= took < waiting.SILENCE + 15, f"gave up after {took:.1f} s"
                print(
                    f"a wait on a stopped game gave up after {took:.1f} s: {said.splitlines()[0]}; "
                    f"{said.splitlines()[-1]}"
                )
        finally:
            os.kill(game.pid, signal.SIGCONT)
            stop(game)
        # Slowed down: on one processor with a busy neighbour, the same wait
        # sees it move on, however slowly, and passes.
        hog = subprocess.Popen(
            ["taskset", "-c", str(cpu), sys.executable, "-c", "while True: pass"]
        )
        game = subprocess.Popen(["taskset", "-c", str(cpu), executable], env=x.env())
        try:
            started = time.monotonic()
            window = wait_for(
                "the slowed game's window",
                lambda: window_of(x, game),
                depends_on=(game,),
                only=True,
            )
            print(
                f"the same wait on a game sharing processor {cpu} with a busy neighbour saw its window {window}"
                f" after {time.monotonic() - started:.1f} s"
            )
        finally:
            stop(game)
            hog.kill()
            hog.wait()


if __name__ == "__main__":
    main(sys.argv[1])
