"""Waits bounded by silence, not by time: every end-to-end wait polls for its
effect and gives up only after SILENCE seconds in which none of the
processes it depends on has made progress, as the game's own start watch
reads progress: CPU time or context switches of any of its threads, or a
thread that is runnable. A process spinning without effect still ends the
wait at the ceiling, generous and named as such. On giving up, the wait
says what each process was doing: its state, and its threads through gdb.

The processes a wait depends on are those watched (the game, the X server,
the window manager or compositor, Orca), which the helpers that start them
register for as long as they run; a wait may name others of its own."""

import contextlib
import os
import shutil
import subprocess
import time

# How long a wait goes on while nothing it depends on moves.
SILENCE = 20.0
# How long a wait goes on at most, however busy what it depends on is: for a
# process that spins without effect, far beyond what any effect needs.
CEILING = 600.0
# How often a wait looks for its effect, and how often it reads the
# progress of what it depends on (from /proc, which costs more).
POLL = 0.05
PROGRESS_EVERY = 0.5

_watched = {}


def watch(pid, name):
    """Makes every wait depend on the process, until unwatch."""
    _watched[pid] = name


def unwatch(pid):
    _watched.pop(pid, None)


@contextlib.contextmanager
def watched(process, name):
    """Watches a Popen (or a pid), and the processes below it, for as long as
    the block runs."""
    pid = process if isinstance(process, int) else process.pid
    watch(pid, name)
    try:
        yield process
    finally:
        unwatch(pid)


def descendants(pid):
    """The process and every process below it (Orca under script(1), a
    compositor's helpers), by the kernel's account of their parents."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        each = todo.pop()
        found.append(each)
        todo.extend(children.get(each, []))
    return found


def progress(pid):
    """A reading of the progress of the process and those below it: for each
    thread, its CPU time and context switches, and whether any thread is
    runnable; None where the process is gone."""
    if not os.path.exists(f"/proc/{pid}"):
        return None
    threads = {}
    runnable = False
    for each in descendants(pid):
        try:
            tasks = os.listdir(f"/proc/{each}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{each}/task/{task}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{each}/task/{task}/status") as status:
                    switches = sum(
                        int(line.split()[1])
                        for line in status
                        if line.startswith(
                            ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")
                        )
                    )
            except (OSError, IndexError, ValueError):
                continue
            # State, then utime and stime (fields 14 and 15 of stat, 12 and 13 here).
            runnable |= fields[0] == "R"
            threads[task] = (int(fields[11]) + int(fields[12]), switches)
    return threads, runnable


def moved(before, now):
    """Whether a process moved on between two readings: a thread ran, was
    woken, is runnable, or came or went."""
    if before is None or now is None:
        return before is not now
    return now[1] or now[0] != before[0]


def state_of(pid):
    """What a process is doing: its state, and its threads' stacks where gdb
    is there, else each thread's state and the kernel's wait channel."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            head, tail = stat.read().rsplit(")", 1)
        name, letter = head.split("(", 1)[1], tail.split()[0]
    except OSError:
        return f"{pid}: gone"
    said = {
        "R": "running",
        "S": "sleeping",
        "D": "waiting for a device",
        "T": "stopped",
        "t": "stopped by a tracer",
        "Z": "a zombie",
    }.get(letter, letter)
    lines = [f"{pid} {name}: {said}"]
    if letter in "Tt":
        return lines[0]
    if shutil.which("gdb"):
        lines.append(
            subprocess.run(
                ["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                capture_output=True,
                text=True,
            ).stdout
        )
    else:
        for task in sorted(os.listdir(f"/proc/{pid}/task")):
            with open(f"/proc/{pid}/task/{task}/stat") as stat, open(
                f"/proc/{pid}/task/{task}/wchan"
            ) as wchan:
                fields = stat.read().rsplit(")", 1)
                lines.append(
                    f"  {task} {fields[0].split('(', 1)[1]}: {fields[1].split()[0]} in {wchan.read() or '-'}"
                )
    return "\n".join(lines)


class Lost(AssertionError):
    """What a wait looked for did not come, though everything it depends on
    took up what it was given and went idle: an input lost on its way."""


def cpu_time(reading):
    return sum(cpu for cpu, _ in reading[0].values()) if reading else None


def wait_for(what, probe, ceiling=CEILING, depends_on=(), idle=None, only=False):
    """Polls probe until it returns something true, and returns that. Gives
    up after SILENCE seconds in which none of the watched processes, nor
    those of depends_on (pids or Popens), moved on, or after ceiling seconds
    in all; then fails with the error the last try raised, if it raised one,
    and what each process was doing. Where nothing is watched, SILENCE alone
    bounds the wait; with only, the wait depends on depends_on alone. With
    idle (seconds), raises Lost once every one of them
    has spent no processor time and had no thread waiting for a processor
    for that long, the probe still false: what was looked for will not come
    by itself (a caret's blink or a frame clock wakes a process, but costs
    it no measurable time)."""
    started = last_move = last_work = time.monotonic()
    last_reading = started - PROGRESS_EVERY
    last_error = None
    extra = {getattr(p, "pid", p): getattr(p, "args", "process") for p in depends_on}
    readings = {}
    while True:
        try:
            value = probe()
            last_error = None
        except Exception as error:  # the tree changes under us while windows come and go
            value = None
            last_error = error
        if value:
            return value
        now = time.monotonic()
        pids = extra if only else {**_watched, **extra}
        if now - last_reading < PROGRESS_EVERY:
            time.sleep(POLL)
            continue
        last_reading = now
        for pid in pids:
            reading = progress(pid)
            if pid not in readings or moved(readings[pid], reading):
                last_move = now
            if (
                pid not in readings
                or cpu_time(readings[pid]) != cpu_time(reading)
                or (reading and reading[1])
            ):
                last_work = now
            readings[pid] = reading
        if idle is not None and now - last_work > idle:
            raise Lost(
                f"{what} did not come, though everything it depends on went idle for {idle:.1f} s"
            )
        if now - last_move > SILENCE or now - started > ceiling:
            why = (
                f"nothing it depends on moved for {SILENCE:.0f} s"
                if now - last_move > SILENCE
                else f"the ceiling of {ceiling:.0f} s passed, though what it depends on kept moving"
            )
            cause = f"; the last try raised {last_error!r}" if last_error else ""
            states = "\n".join(f"{name}: {state_of(pid)}" for pid, name in pids.items())
            raise AssertionError(
                f"gave up waiting for {what}: {why}{cause}; what it depends on:\n{states}"
            )
        time.sleep(POLL)


def end(process, name="a process"):
    """Ends a process that is no longer wanted: asks it to end, waits for it
    by the same rule as wait_for, and kills it where it does not end."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        wait_for(f"{name} to end", lambda: process.poll() is not None, depends_on=(process,))
    except AssertionError:
        process.kill()
        process.wait()


def ended(process, what):
    """Waits for a process to end by the same rule as wait_for, the process
    itself among what the wait depends on; returns its exit code."""
    wait_for(what, lambda: process.poll() is not None, depends_on=(process,))
    return process.returncode


def run(args, **popen):
    """Runs a command to its end, as subprocess.run does (check, input,
    capture_output and text as there), waited for by the same rule as
    wait_for, the command itself among what the wait depends on."""
    check = popen.pop("check", False)
    given = popen.pop("input", None)
    if popen.pop("capture_output", False):
        popen.update(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if given is not None:
        popen["stdin"] = subprocess.PIPE
    process = subprocess.Popen(args, **popen)
    outputs = {}

    def communicated():
        # communicate reads both pipes to their ends without a deadlock; it
        # is given a moment at a time, so that the wait can look on.
        try:
            outputs["out"] = process.communicate(
                given if not outputs.get("fed") else None, timeout=POLL
            )
            return True
        except subprocess.TimeoutExpired:
            outputs["fed"] = True
            return False

    wait_for(f"{args[0]} to end", communicated, depends_on=(process,))
    out, err = outputs["out"]
    result = subprocess.CompletedProcess(args, process.returncode, out, err)
    if check:
        result.check_returncode()
    return result
