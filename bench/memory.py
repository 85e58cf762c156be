#!/usr/bin/python3
"""Where the game's resident memory goes, beside a plain Qt build of the same
window and a bare top-level label: each started in turn in one Xvfb without a
window manager and read once its first frame is complete (startup.py's watch),
from /proc/PID/smaps_rollup for the whole and /proc/PID/smaps mapping by
mapping, summed by what each mapping is:

  our code        the executable and the game's Wayland module
  MPFR and GMP    the multiple-precision libraries the number reader rounds by
  Qt              Qt's libraries and plugins
  C++ and C       the C++ library, the C library and the dynamic loader
  fonts           the font files mapped
  other libraries every other shared library (fontconfig, FreeType, xcb...)
  stacks          the main thread's stack and each thread's own (anonymous
                  mappings of 8 MiB behind a guard page)
  heap            the heap and the other anonymous memory
  other files     every other file mapped (locale data, caches)

Prints the medians of RUNS runs, in KiB, each program's column and the game's
difference from plain Qt, and the game's ratios against both.

usage: memory.py RUNS GAME PLAIN BARE"""

import collections
import os
import statistics
import sys

from startup import in_turn, one_run

KINDS = (
    "our code",
    "MPFR and GMP",
    "Qt",
    "C++ and C",
    "fonts",
    "other libraries",
    "stacks",
    "heap",
    "other files",
)


def kind_of(name, executable, size_kib, after_guard):
    base = os.path.basename(name)
    if name == executable or "libzaviltor" in base:
        return "our code"
    if base.startswith(("libmpfr", "libgmp")):
        return "MPFR and GMP"
    if base.startswith("libQt6") or "/qt6/plugins/" in name:
        return "Qt"
    if base.startswith(("libstdc++", "libc.so", "libm.so", "libgcc_s", "ld-linux")):
        return "C++ and C"
    if base.endswith((".ttf", ".otf", ".pfb", ".ttc")):
        return "fonts"
    if ".so" in base:
        return "other libraries"
    if name == "[stack]" or (not name and after_guard and size_kib in (8192, 8188)):
        return "stacks"
    if not name or name in ("[heap]", "[anon]") or name.startswith("[anon:"):
        return "heap"
    return "other files"


def breakdown(pid, executable):
    """The process's resident KiB by kind, and in all (smaps_rollup)."""
    sums = collections.Counter()
    with open(f"/proc/{pid}/smaps") as smaps:
        lines = smaps.read().splitlines()
    name, size, guard, previous_none = None, 0, False, False
    for line in lines:
        fields = line.split()
        if fields and "-" in fields[0] and len(fields[0].split("-")) == 2 and ":" not in fields[0]:
            # a mapping's first line: range, permissions, offset, device, inode, name
            guard = previous_none
            previous_none = fields[1].startswith("---")
            name = fields[5] if len(fields) > 5 else ""
        elif fields and fields[0] == "Size:":
            size = int(fields[1])
        elif fields and fields[0] == "Rss:":
            sums[kind_of(name, executable, size, guard)] += int(fields[1])
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        total = next(int(line.split()[1]) for line in rollup if line.startswith("Rss:"))
    return sums, total


def measured(conn, damage_event, executable, env):
    """Runs the program to its first complete frame, as startup.py does, and
    reads its memory then."""
    readings = {}

    def read(process):
        readings["memory"] = breakdown(process.pid, os.path.realpath(executable))

    one_run(conn, damage_event, executable, env, at_end=read)
    return readings["memory"]


def main():
    runs = int(sys.argv[1])
    programs = dict(zip(("game", "plain Qt", "bare"), sys.argv[2:5]))
    results = in_turn(programs, runs, measured)
    median = {
        name: (
            {kind: statistics.median(r[0][kind] for r in results[name]) for kind in KINDS},
            statistics.median(r[1] for r in results[name]),
        )
        for name in programs
    }
    print(f"command: {' '.join(sys.argv)}")
    print(f"resident memory once the first frame is complete, KiB, medians of {runs} runs of each:")
    print(f"{'':18}{'game':>10}{'plain Qt':>10}{'bare':>10}{'game - plain':>14}")
    for kind in KINDS:
        game, plain, bare = (median[name][0][kind] for name in programs)
        print(f"{kind:18}{game:>10.0f}{plain:>10.0f}{bare:>10.0f}{game - plain:>+14.0f}")
    game, plain, bare = (median[name][1] for name in programs)
    print(f"{'in all':18}{game:>10.0f}{plain:>10.0f}{bare:>10.0f}{game - plain:>+14.0f}")
    print(
        f"the game against plain Qt: {game / plain:.3f}, against the bare label: {game / bare:.3f}"
    )


if __name__ == "__main__":
    main()
