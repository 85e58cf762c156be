#!/usr/bin/python3
"""Start-up of the game against a bare Qt window of the same size (one
label), in alternating runs in one Xvfb: the time from starting the process
to its window being mapped (the X server's MapNotify), and the resident
memory of each once its window is mapped. Prints medians and their ratios.

usage: startup.py GAME BARE [RUNS]"""

import os
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        return server, ":" + pipe.readline().strip()


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_run(conn, executable, env):
    while conn.pending_events():
        conn.next_event()
    start = time.perf_counter()
    process = subprocess.Popen([executable], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = None
    deadline = start + 30
    while mapped is None:
        if time.perf_counter() > deadline:
            process.kill()
            raise RuntimeError(f"{executable}: no window mapped")
        select.select([conn.fileno()], [], [], 0.5)
        while conn.pending_events():
            event = conn.next_event()
            if event.type == X.MapNotify:
                mapped = time.perf_counter()
    time.sleep(0.3)  # let it settle before reading its memory
    rss = resident_kib(process.pid)
    process.terminate()
    process.wait(timeout=10)
    return (mapped - start) * 1000.0, rss


def main():
    game, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    server, name = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
        for var in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "LC_ALL"):
            env.pop(var, None)
        conn = xdisplay.Display(name)
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()
        results = {game: [], bare: []}
        one_run(conn, game, env)  # warm the caches once for both
        one_run(conn, bare, env)
        for i in range(runs):
            order = (game, bare) if i % 2 == 0 else (bare, game)
            for exe in order:
                results[exe].append(one_run(conn, exe, env))
        g_ms = statistics.median(r[0] for r in results[game])
        b_ms = statistics.median(r[0] for r in results[bare])
        g_kib = statistics.median(r[1] for r in results[game])
        b_kib = statistics.median(r[1] for r in results[bare])
        print(f"command: {' '.join(sys.argv)}")
        print(f"runs: {runs} of each, alternating, in Xvfb")
        print(f"start-up to window mapped, median: game {g_ms:.1f} ms, bare Qt window {b_ms:.1f} ms, ratio {g_ms / b_ms:.3f}")
        print(f"resident memory once mapped, median: game {g_kib / 1024:.1f} MiB, bare Qt window {b_kib / 1024:.1f} MiB, "
              f"ratio {g_kib / b_kib:.3f}")
    finally:
        server.terminate()


if __name__ == "__main__":
    main()
