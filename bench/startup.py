#!/usr/bin/python3
"""Start-up of the game against yardsticks, each one step closer to the game's
window: "bare", a top-level QLabel of the game's size and title; "fonts", the
game's texts in its fonts in plain labels; "plain Qt", the same window built
naively with the same widget kinds and fonts. All run in turn, round after
round, in one Xvfb without a window manager. For each run:
  mapped          the time from starting the process to its window's MapNotify;
  first complete  the time until the last damage event (XDamage) of the window's
                  first frame arrives: the last before the first quiet spell of
                  GAP, which a caret's blink, half a second apart, never fills.
                  The window's pixels are read only once, at the end of the
                  watch, so that no large reply holds the events back, and the
                  event queue is emptied before every wait;
  memory          VmRSS at the end of the watch.
Every run of a program must end on the same pixels (a blinking caret aside:
the watch ends between two of its blinks). Prints medians, and the pairwise
ratios of the first complete frames (run i of one against run i of the
other), their medians with their quartiles, for the game against each
yardstick and for each step: what the fonts cost over a bare window, Qt's
widgets over labels, and the game over a plain build.

usage: startup.py RUNS GAME BARE FONTS PLAIN"""

import hashlib
import os
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay
from Xlib.ext import damage

# The X session helpers shared with the end-to-end tests (tests/support, on PYTHONPATH).
from xsession import XServer

WATCH = (
    1.25  # seconds after mapping during which the window is watched: between two blinks of a caret
)
GAP = 0.2  # a quiet spell this long ends the first frame


def environment(display):
    """The programs' environment: this one's, on the given X display, with Qt's
    X11 plugin and a UTF-8 locale, and without what would put them on Wayland,
    scale their windows or change their locale."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
    for var in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "LC_ALL", "LC_NUMERIC"):
        env.pop(var, None)
    return env


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def drain(conn):
    while conn.pending_events():
        conn.next_event()


def wait_events(conn, until):
    """The events that arrive before the given time, waiting for at least one;
    those already read into python-xlib's queue come first, without a wait."""
    events = []
    while not events:
        while conn.pending_events():
            events.append(conn.next_event())
        if events:
            break
        left = until - time.perf_counter()
        if left <= 0:
            break
        select.select([conn.fileno()], [], [], left)
    return events


def one_run(conn, damage_event, executable, env, at_end=None):
    drain(conn)
    start = time.perf_counter()
    process = subprocess.Popen(
        [executable], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
    )
    try:
        window = None
        deadline = start + 30
        while window is None:
            if time.perf_counter() > deadline:
                raise RuntimeError(f"{executable}: no window mapped")
            for event in wait_events(conn, deadline):
                if event.type == X.MapNotify and event.event == conn.screen().root:
                    window, mapped = event.window, time.perf_counter()
        geometry = window.get_geometry()
        window.damage_create(damage.DamageReportRawRectangles)
        conn.sync()
        arrivals = []
        end = mapped + WATCH
        while True:
            events = wait_events(conn, end)
            if not events:
                break
            now = time.perf_counter()
            arrivals += [now for e in events if e.type == damage_event]
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        ending = hashlib.blake2b(image.data, digest_size=16).digest()
        rss = resident_kib(process.pid)
        if at_end:
            at_end(process)
    finally:
        process.terminate()
        process.wait(timeout=10)

    last = None
    for t in arrivals:
        if last is not None and t - last > GAP:
            break
        last = t
    if last is None:
        raise RuntimeError(f"{executable}: the window was never drawn")
    return (mapped - start) * 1000.0, (last - start) * 1000.0, rss, ending


def spread(values):
    q = statistics.quantiles(values, n=4)
    return f"{q[0]:.3f} to {q[2]:.3f}"


def in_turn(programs, runs, measure=one_run):
    """Runs each of the programs (name: executable) once to warm the caches,
    then all in turn, runs times, in one Xvfb without a window manager;
    returns each one's list of what measure(conn, damage_event, executable,
    env) gave."""
    server = XServer()
    try:
        env = environment(server.display)
        conn = xdisplay.Display(server.display)
        conn.damage_query_version()
        damage_event = conn.query_extension("DAMAGE").first_event + damage.DamageNotifyCode
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()
        for executable in programs.values():
            measure(conn, damage_event, executable, env)
        results = {name: [] for name in programs}
        for _ in range(runs):
            for name, executable in programs.items():
                results[name].append(measure(conn, damage_event, executable, env))
        return results
    finally:
        server.close()


def main():
    runs = int(sys.argv[1])
    programs = dict(zip(("game", "bare", "fonts", "plain Qt"), sys.argv[2:6]))
    results = in_turn(programs, runs)
    median = {
        name: [statistics.median(r[i] for r in results[name]) for i in range(3)] for name in results
    }
    for name in programs:
        endings = {r[3] for r in results[name]}
        if len(endings) > 1:
            raise RuntimeError(f"{name}: its runs ended on {len(endings)} different pictures")

    def pairwise(a, b, i=1):
        ratios = [x[i] / y[i] for x, y in zip(results[a], results[b])]
        return f"{statistics.median(ratios):.3f} (quartiles {spread(ratios)})"

    print(f"command: {' '.join(sys.argv)}")
    print(
        f"runs: {runs} of each, in turn, in Xvfb without a window manager; every run of each ended on the same "
        f"pixels"
    )
    for name in programs:
        m = median[name]
        print(
            f"{name}: mapped {m[0]:.1f} ms, first complete frame {m[1]:.1f} ms, memory {m[2] / 1024:.1f} MiB "
            f"(medians)"
        )
    print("first complete frame, pairwise median ratios:")
    for yardstick in ("bare", "fonts", "plain Qt"):
        print(f"  game against {yardstick}: {pairwise('game', yardstick)}")
    print(
        f"  step: fonts over bare {pairwise('fonts', 'bare')}, Qt's widgets over labels "
        f"{pairwise('plain Qt', 'fonts')}, the game over plain Qt {pairwise('game', 'plain Qt')}"
    )
    print(
        "pictures at the end: "
        + ", ".join(f"{name} {results[name][0][3].hex()}" for name in programs)
    )
    print(
        f"memory once complete, game against bare: {pairwise('game', 'bare', 2)}, "
        f"against plain Qt: {pairwise('game', 'plain Qt', 2)}"
    )


if __name__ == "__main__":
    main()
