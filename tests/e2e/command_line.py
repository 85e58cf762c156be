#!/usr/bin/python3
"""The game's command line is Qt's own, checked both ways beside a plain Qt
application (plain_options) on X11 (Xvfb) and on Wayland (Weston):

- every argument list that Qt's application takes whole, the game starts
  with, and every one that Qt leaves something of, the game refuses with
  exit code 2, naming the first argument Qt left;
- every option the game's help lists, Qt takes on the platforms the help
  line says ("X11:" on X11 alone), and no other.

The options tried are every name Qt's libraries and platform plugins spell
with a dash, every option Qt's own --help-all lists, and every option of the
game's help, each alone and with a value, with one dash and with two, and
with its value after "=". So an option a new Qt takes, and the game does not
know, fails here.

Usage: command_line.py GAME PLAIN_OPTIONS"""

import concurrent.futures
import json
import pathlib
import re
import subprocess
import sys
import tempfile

from compositors import weston_headless
from xsession import XServer, game_env, in_private_session, stop, wait_for
from waiting import run

# A value Qt can start with for each option of Qt's that takes one; any other
# option is handed "x".
ICON = pathlib.Path(__file__).resolve().parents[2] / "data" / "icons" / "zaviltor-48.png"


def values(platform, plain, env):
    display = env.get("DISPLAY", "")
    return {
        "platform": platform.split()[0],
        "platformpluginpath": f"{plain['plugins']}/platforms",
        "platformtheme": "x",
        "plugin": "x",
        "qwindowgeometry": "345x412+0+0",
        "geometry": "345x412+0+0",
        "qwindowicon": str(ICON),
        "icon": str(ICON),
        "qwindowtitle": "Zaviltor",
        "title": "Zaviltor",
        "session": "zaviltor_1",
        "style": "Fusion",
        "stylesheet": "/dev/null",
        "qmljsdebugger": "port:1234",
        "display": display,
        "name": "zaviltor",
        "visual": plain.get("visual", "x"),
    }


def qt_libraries(executable, plain):
    """Qt's libraries the game links and those of its X11 and Wayland platform plugins."""
    linked = set()
    plugins = pathlib.Path(plain["plugins"]) / "platforms"
    for binary in [executable, *plugins.glob("libqxcb.so"), *plugins.glob("libqwayland-*.so")]:
        linked.add(pathlib.Path(binary))
        for line in run(["ldd", str(binary)], capture_output=True, text=True).stdout.splitlines():
            if found := re.search(r"=> (\S*libQt6\S*)", line):
                linked.add(pathlib.Path(found.group(1)))
    return sorted(linked)


def spelled_names(libraries):
    """Every name that the libraries spell with one or two dashes before it,
    as a string of its own or at a string's end (the linker shares the tails
    of strings), such as "-platform" and "-style="."""
    names = set()
    pattern = re.compile(rb"(?<![A-Za-z0-9_-])--?([a-z][a-z0-9]+)=?\x00")
    for library in libraries:
        names.update(match.decode() for match in pattern.findall(library.read_bytes()))
    return names


def help_names(text):
    """The options a help lists, each with whether its line says it is X11's alone."""
    listed = {}
    for line in text.splitlines():
        if found := re.match(r"\s+(?:-\w, )?--?([a-z][a-z0-9-]*)(?: <[^>]*>)?\s+(.*)", line):
            listed[found.group(1)] = found.group(2).startswith("X11:")
    return listed


def forms(name, value):
    """The ways of writing an option: alone, with a value after it, and with
    its value after "=", each with one dash and with two."""
    for dashes in ("-", "--"):
        yield [dashes + name]
        yield [dashes + name, value]
        yield [f"{dashes}{name}={value}"]


def plain_left(plain, args, env):
    said = run([plain, *args], env=env, capture_output=True, text=True)
    assert (
        said.returncode == 0
    ), f"plain Qt with {args}: exit code {said.returncode}: {said.stderr!r}"
    return json.loads(said.stdout.splitlines()[-1])["left"]


def game_answer(executable, args, env, wayland):
    """How the game took the arguments: None where it started (its window
    shown, then ended), or its exit code and the first line it wrote."""
    with tempfile.TemporaryFile("w+") as log:
        run_env = dict(env, WAYLAND_DEBUG="client") if wayland else env
        game = subprocess.Popen(
            [executable, *args], env=run_env, stdout=subprocess.DEVNULL, stderr=log, text=True
        )
        try:

            def settled():
                if game.poll() is not None:
                    return "ended"
                if wayland:
                    log.seek(0)
                    return "shown" if "get_toplevel(" in log.read() else None
                found = run(
                    ["xdotool", "search", "--onlyvisible", "--pid", str(game.pid)],
                    env=env,
                    capture_output=True,
                    text=True,
                ).stdout
                return "shown" if found.strip() else None

            state = wait_for(f"the game started with {args} to show its window or end", settled)
        finally:
            stop(game)
        if state == "shown":
            return None
        log.seek(0)
        # The game's own line begins "zaviltor: ". libwayland writes each
        # debug line of WAYLAND_DEBUG in pieces, so that the game's line,
        # written whole, may come in the middle of one of them.
        written = log.read()
        at = written.find("zaviltor: ")
        if at >= 0:
            return game.returncode, written[at:].split("\n", 1)[0]
        lines = [line for line in written.splitlines() if not line.startswith("[")]
        return game.returncode, lines[0] if lines else ""


def compare(executable, plain, platform, env, candidates):
    """Each way of writing each candidate, given to plain Qt and to the game."""
    wayland = platform == "wayland"
    plain_said = json.loads(
        run([plain], env=env, capture_output=True, text=True).stdout.splitlines()[-1]
    )
    assert (
        plain_said["platform"] == platform
    ), f"plain Qt runs on {plain_said['platform']}, not {platform}"
    if not wayland:
        visual = re.search(
            r"default visual id:\s+(\S+)",
            run(["xdpyinfo"], env=env, capture_output=True, text=True).stdout,
        )
        plain_said["visual"] = visual.group(1)
    given = values(platform, plain_said, env)
    cases = [args for name in sorted(candidates) for args in forms(name, given.get(name, "x"))]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        left = dict(
            zip(map(tuple, cases), pool.map(lambda args: plain_left(plain, args, env), cases))
        )
        answers = dict(
            zip(
                map(tuple, cases),
                pool.map(lambda args: game_answer(executable, args, env, wayland), cases),
            )
        )
    taken = []
    for args in cases:
        qt_left, answer = left[tuple(args)], answers[tuple(args)]
        if not qt_left:
            assert (
                answer is None
            ), f"on {platform}, Qt takes {args}, and the game refuses them: {answer}"
            taken.append(args)
        else:
            assert (
                answer is not None
            ), f"on {platform}, Qt leaves {qt_left} of {args}, and the game starts"
            code, line = answer
            named = {f"„{qt_left[0]}“", f"„{qt_left[0].split('=')[0]}“"}
            assert code == 2 and any(
                name in line for name in named
            ), f"on {platform}, Qt leaves {qt_left} of {args}, and the game says {line!r} (exit code {code})"
    print(
        f"on {platform}: of {len(cases)} ways of writing {len(candidates)} names, plain Qt takes "
        f"{len(taken)} whole and the game starts with each; the game refuses the other "
        f"{len(cases) - len(taken)}, naming what Qt left"
    )
    return {args[0].lstrip("-").split("=")[0] for args in taken}


def main(executable, plain):
    help_text = run(
        [executable, "--help"], env=game_env(), capture_output=True, text=True, check=True
    ).stdout
    listed = help_names(help_text)
    assert (
        "platform" in listed and "display" in listed
    ), f"the help lists no Qt options:\n{help_text}"
    taken_on = {}
    with XServer() as x:
        env = x.env(XDG_SESSION_TYPE="x11")
        qt_help = run(
            [plain, "--qt-help"], env=env, capture_output=True, text=True, check=True
        ).stdout
        qt_listed = help_names(qt_help)
        assert "platform" in qt_listed, f"Qt's --help-all lists no options:\n{qt_help}"
        plain_said = json.loads(
            run([plain], env=env, capture_output=True, text=True, check=True).stdout.splitlines()[
                -1
            ]
        )
        spelled = spelled_names(qt_libraries(executable, plain_said))
        candidates = (spelled | set(qt_listed) | set(listed)) - {
            "help",
            "help-all",
            "version",
            "h",
            "v",
        }
        print(
            f"names tried: {len(candidates)}: {len(spelled)} spelled in Qt's libraries, {len(qt_listed)} in "
            f"Qt's --help-all, {len(listed)} in the game's help"
        )
        taken_on["xcb"] = compare(executable, plain, "xcb", env, candidates)
    with weston_headless() as weston:
        taken_on["wayland"] = compare(executable, plain, "wayland", weston.env(), candidates)
    for name, x11_alone in sorted(listed.items()):
        if name in ("help", "version"):
            continue
        assert name in taken_on["xcb"], f"the help lists --{name}, which Qt does not take on X11"
        if x11_alone:
            assert (
                name not in taken_on["wayland"]
            ), f"the help says --{name} is X11's, and Qt takes it on Wayland"
        else:
            assert (
                name in taken_on["wayland"]
            ), f"the help lists --{name} for every platform; Wayland's Qt leaves it"
    print(
        f"each of the {len(listed) - 2} Qt options the help lists is taken by Qt where its line says:"
        f" {sum(listed.values())} on X11 alone, the others on X11 and on Wayland"
    )


if __name__ == "__main__":
    in_private_session(sys.argv)
    main(*sys.argv[1:])
