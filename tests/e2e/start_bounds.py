#!/usr/bin/python3
"""The start bounded by silence, on the built game: where it cannot start,
it says why in one line and fails cleanly, beside a plain Qt program that
hangs with no word; where its servers answer late, or it is stopped and
continued, it starts as plain Qt does."""

import pathlib
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


from delaying_proxy import delayed_display, delayed_session_bus
from waiting import ended, run
from xsession import XServer, game_env, in_private_session, stop, wait_for


def refused(executable, version):
    """Where the game cannot start at once, it says why in one line and fails
    cleanly: no display set, one that cannot be reached, a platform plugin
    that is not installed; and the command line is read before any display
    is needed, the game's own texts Czech, Qt's in the desktop's language
    where Qt has them."""
    cases = (
        ("display unset", {}, "k\u00a0displeji se nelze připojit"),
        ("display unreachable", {"DISPLAY": ":4242"}, "k\u00a0displeji se nelze připojit"),
        (
            "plugin missing",
            {"QT_QPA_PLATFORM": "nonexistent"},
            "zásuvný modul platformy „nonexistent“ není nainstalován",
        ),
    )
    for case, variables, said in cases:
        env = game_env()
        env.pop("QT_QPA_PLATFORM")
        env.update(variables)
        result = run([executable], env=env, capture_output=True, text=True)
        lines = result.stderr.splitlines()
        assert result.returncode == 1, f"{case}: exit code {result.returncode}"
        assert len(lines) == 1 and said in lines[0], f"{case}: {result.stderr!r}"
        print(f"{case}: exit code 1, said {lines[0]!r}")
    env = game_env()
    env.pop("QT_QPA_PLATFORM")
    czech = dict(env, LANG="cs_CZ.UTF-8")
    for case, args, lang, code, stream, said in (
        ("--version", ["--version"], env, 0, "stdout", f"zaviltor {version}\n"),
        ("-v", ["-v"], env, 0, "stdout", f"zaviltor {version}\n"),
        (
            "--help",
            ["--help"],
            env,
            0,
            "stdout",
            "Zřeď smyšlenou kyselinu v\u00a0poměru 7\u00a0:\u00a03",
        ),
        ("--help in Czech", ["--help"], czech, 0, "stdout", "Použití: "),
        ("--help-all", ["--help-all"], env, 0, "stdout", "--platform <modul[:volby]>"),
        (
            "an unknown option",
            ["--bogus"],
            env,
            2,
            "stderr",
            "zaviltor: neznámá volba „--bogus“\nVolby vypíše „zaviltor --help“.\n",
        ),
        (
            "an argument",
            ["acid"],
            env,
            2,
            "stderr",
            "hra nepřijímá žádné argumenty, dostala však „acid“",
        ),
        (
            "Qt's option without its value",
            ["-session"],
            env,
            2,
            "stderr",
            "u\u00a0volby „-session“ chybí hodnota",
        ),
        (
            "Qt's option with its value after =",
            ["-platform=offscreen"],
            env,
            2,
            "stderr",
            "hodnotu volby „-platform“ napiš za mezeru, ne za „=“",
        ),
        (
            "Qt's own option, taken by Qt",
            ["-platform", "nonexistent"],
            env,
            1,
            "stderr",
            "nonexistent",
        ),
    ):
        result = run([executable, *args], env=lang, capture_output=True, text=True)
        output = getattr(result, stream)
        assert (
            result.returncode == code
        ), f"{case}: exit code {result.returncode}: {result.stderr!r}"
        assert output == said if said.endswith("\n") else said in output, f"{case}: {output!r}"
        print(f"{case}, without a display: exit code {code}, {stream} {output.splitlines()[0]!r}")
    # A help that cannot be written is a failure, not a success.
    with open("/dev/full", "w") as full:
        written = run(
            [executable, "--help"], env=env, stdout=full, stderr=subprocess.PIPE, text=True
        )
    assert (
        written.returncode == 1 and "nápovědu nelze vypsat" in written.stderr
    ), f"--help to a full device: exit code {written.returncode}, {written.stderr!r}"
    print(f"--help to a full device: exit code 1, said {written.stderr.strip()!r}")


def listening(path=None, abstract=None, tcp=False):
    """A server that takes connections and never answers: a socket that
    listens and never accepts, at a path, at an abstract name, or on a free
    TCP port of loopback."""
    if tcp:
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
    else:
        server = socket.socket(socket.AF_UNIX)
        server.bind(f"\0{abstract}" if abstract else str(path))
    server.listen(8)
    return server


# Each silent server, in each way of naming it that its client reads: the
# environment it is given in (FOLDER, the folder of the silent sockets,
# DISPLAY, a real display's, PORT and NUMBER, the silent server's TCP port
# and X display number), and the name the game gives it.
SILENT = {
    "display-tcp": ("tcp", {"DISPLAY": "127.0.0.1:{NUMBER}"}, "displej"),
    "display-unix": ("x11-unix", {"DISPLAY": ":{NUMBER}"}, "displej"),
    "session-bus-path": (
        "bus",
        {"DBUS_SESSION_BUS_ADDRESS": "unix:path={FOLDER}/bus"},
        "sběrnice sezení (D-Bus)",
    ),
    "session-bus-guid-first": (
        "bus",
        {
            "DBUS_SESSION_BUS_ADDRESS": "unix:guid=0123456789abcdef0123456789abcdef,"
            "path={FOLDER}/bus"
        },
        "sběrnice sezení (D-Bus)",
    ),
    "session-bus-escaped": (
        "bus, escaped",
        {"DBUS_SESSION_BUS_ADDRESS": "unix:path={FOLDER}/silent%2cbus%20here"},
        "sběrnice sezení (D-Bus)",
    ),
    "session-bus-abstract": (
        "abstract bus",
        {"DBUS_SESSION_BUS_ADDRESS": "unix:abstract={ABSTRACT}"},
        "sběrnice sezení (D-Bus)",
    ),
    "session-bus-second-entry": (
        "bus",
        {"DBUS_SESSION_BUS_ADDRESS": "unix:path={FOLDER}/nothing;unix:path={FOLDER}/bus"},
        "sběrnice sezení (D-Bus)",
    ),
    "accessibility-bus": (
        "bus",
        {"AT_SPI_BUS_ADDRESS": "unix:path={FOLDER}/bus"},
        "sběrnice zpřístupnění (AT-SPI)",
    ),
    "session-manager": ("ice", {"SESSION_MANAGER": "local/{HOST}:{FOLDER}/ice"}, "správce sezení"),
}


def silent(executable, plain, case):
    """A server the start waits on that takes the connection and never
    answers: the game names it in Czech, says how long it has been silent,
    and ends with exit code 1; a plain Qt program started beside it with the
    same environment is still waiting, with no word and no window. Every
    other server is a real one."""
    kind, variables, name = SILENT[case]
    folder = pathlib.Path(tempfile.mkdtemp(prefix="zaviltor-silent-"))
    servers = []
    try:
        values = {
            "FOLDER": str(folder),
            "HOST": socket.gethostname(),
            "ABSTRACT": f"zaviltor-silent-{folder.name}",
        }
        if kind == "tcp":
            servers.append(listening(tcp=True))
            port = servers[-1].getsockname()[1]
            if port <= 6000:
                print(f"{case}: left out, as loopback port {port} is no X display's")
                return
            values["NUMBER"] = str(port - 6000)
        elif kind == "x11-unix":
            number = next(
                n for n in range(400, 1000) if not pathlib.Path(f"/tmp/.X11-unix/X{n}").exists()
            )
            pathlib.Path("/tmp/.X11-unix").mkdir(mode=0o1777, exist_ok=True)
            servers.append(listening(path=f"/tmp/.X11-unix/X{number}"))
            values["NUMBER"] = str(number)
        elif kind == "bus":
            servers.append(listening(path=folder / "bus"))
        elif kind == "bus, escaped":
            servers.append(listening(path=folder / "silent,bus here"))
        elif kind == "abstract bus":
            servers.append(listening(abstract=values["ABSTRACT"]))
        elif kind == "ice":
            servers.append(listening(path=folder / "ice"))
        with XServer() as x:
            env = x.env()
            env.update({key: value.format(**values) for key, value in variables.items()})
            if "DISPLAY" in variables:
                env.pop("QT_QPA_PLATFORM")
            game = subprocess.Popen(
                [executable], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True
            )
            other = subprocess.Popen(
                [plain], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
            )
            try:
                code = ended(game, f"the game to give up on the silent {name}")
                said = game.stderr.read()
                lines = said.splitlines()
                found = re.fullmatch(
                    rf"zaviltor: hru nelze spustit: {re.escape(name)} neodpovídá už (\d+)"
                    r"\u00a0sekund(?:y|u)?",
                    lines[0] if len(lines) == 1 else "",
                )
                assert code == 1 and found, f"{case}: exit code {code}, said {said!r}"
                assert int(found.group(1)) >= 20, f"{case}: silent for {found.group(1)} s only"
                shown = run(
                    ["xdotool", "search", "--onlyvisible", "--pid", str(other.pid)],
                    env=x.env(),
                    capture_output=True,
                    text=True,
                ).stdout.strip()
                assert (
                    other.poll() is None and not shown
                ), f"{case}: plain Qt {'ended' if other.poll() is not None else 'showed a window'} meanwhile"
                print(
                    f"{case} ({variables}): the game said {lines[0]!r} and ended with exit code 1; plain Qt, "
                    f"started beside it, still waits with no word and no window"
                )
            finally:
                stop(game)
                stop(other)
    finally:
        for server in servers:
            address = server.getsockname()
            server.close()
            if isinstance(address, str) and address.startswith("/tmp/.X11-unix/"):
                pathlib.Path(address).unlink(missing_ok=True)
        shutil.rmtree(folder, ignore_errors=True)


def slow_start(executable, plain, case):
    """The start is bounded by silence, not by time: a display whose answers
    come 400 or 600 ms late, as over a long link, and a session bus that
    answers each call 4 s late start the game as they start a plain Qt
    program, both started side by side and each waited for until its window
    is on the X server; and a start stopped for longer than the bound (as
    Ctrl+Z does) and continued goes on to show the window."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="zaviltor-slow-"))

    def shown(x, title):
        found = run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
            env=x.env(),
            capture_output=True,
            text=True,
        ).stdout.split()
        return bool(found)

    def side_by_side(x, env):
        started = time.monotonic()
        programs = {
            title: subprocess.Popen([command], env=env, stderr=subprocess.PIPE, text=True)
            for title, command in (("Zaviltor", executable), ("plain Qt", plain))
        }
        took = {}
        try:

            def both():
                for title, program in programs.items():
                    assert program.poll() is None, f"{title} ended: {program.stderr.read()!r}"
                    if title not in took and shown(x, title):
                        took[title] = time.monotonic() - started
                return len(took) == 2

            wait_for("both windows on the X server", both)
        finally:
            for program in programs.values():
                stop(program)
        return took

    def stopped_start(x, env):
        game = subprocess.Popen([executable], env=env, stderr=subprocess.PIPE, text=True)
        try:

            def threads():
                status = pathlib.Path(f"/proc/{game.pid}/status").read_text()
                return int(re.search(r"^Threads:\s+(\d+)", status, re.M).group(1))

            wait_for("the start under way", lambda: threads() >= 2)
            game.send_signal(signal.SIGSTOP)
            # Stopped for longer than the bound of silence: the stop itself
            # is what is tried.
            time.sleep(25)
            game.send_signal(signal.SIGCONT)

            def window():
                assert (
                    game.poll() is None
                ), f"the game ended with {game.returncode}: {game.stderr.read()!r}"
                return shown(x, "Zaviltor")

            wait_for("the game's window after the stop", window)
        finally:
            stop(game)

    try:
        with XServer() as x:
            if case.startswith("display"):
                delay = int(case.split("-")[1]) / 1000
                with delayed_display(x, delay) as display:
                    took = side_by_side(x, game_env(DISPLAY=display))
                print(
                    f"a display answering {delay * 1000:.0f} ms late: the game's window after "
                    f"{took['Zaviltor']:.1f} s, plain Qt's after {took['plain Qt']:.1f} s"
                )
            elif case == "bus-4000":
                with delayed_session_bus(folder, 4) as bus:
                    took = side_by_side(x, x.env(DBUS_SESSION_BUS_ADDRESS=bus))
                print(
                    f"a session bus answering 4 s late: the game's window after {took['Zaviltor']:.1f} s, "
                    f"plain Qt's after {took['plain Qt']:.1f} s"
                )
            else:
                # Under a display 400 ms late, so that the start is under
                # way when it is stopped: once the game runs a second thread
                # (its watch, or Qt's reader of the display's events).
                with delayed_display(x, 0.4) as display:
                    stopped_start(x, game_env(DISPLAY=display))
                print("a start stopped for 25 s and continued: the window shown")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


MODES = {
    "refused": lambda game, version: refused(game, version),
    "silent": lambda game, plain, case: silent(game, plain, case),
    "slow": lambda game, plain, case: slow_start(game, plain, case),
}

if __name__ == "__main__":
    in_private_session(sys.argv)
    mode, executable, *arguments = sys.argv[1:]
    MODES[mode](executable, *arguments)
