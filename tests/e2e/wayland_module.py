#!/usr/bin/python3
"""The game's Wayland module, where it is built: a module the game cannot
use, and a compositor that stops answering at the first box."""

import os
import pathlib
import re
import shutil
import signal
import tempfile


from compositors import gnome_shell_nested, weston_headless
from protocol_log import declared_modal, first_drawn, logged_game, toplevels
from xsession import BOX, FRAME, PUSH_BUTTON, XServer, find, running_game, wait_for


def wayland_module_faults(executable, module, other_qt):
    """Where the game's Wayland module cannot be used, one warning names it
    and its cause, and the boxes work without it: a module built for another
    Qt (whose operations end the game if called), a file that is no library,
    and a compositor that stops answering as the first box asks it which
    protocols it offers. Under a stopped compositor the game still answers
    on the accessibility bus and makes the box, which it shows once the
    compositor goes on. The game is copied beside each module, in the same
    place relative to it as where it is built and installed."""
    relative = os.path.relpath(os.path.dirname(module), os.path.dirname(executable))
    for case, make, stopped, cause in (
        (
            "a module built for another Qt",
            lambda path: shutil.copy(other_qt, path),
            False,
            r"it was built for Qt 6\.0\.0, and this is Qt \d+\.\d+\.\d+$",
        ),
        (
            "a file that is no library",
            lambda path: path.write_text("not a library\n"),
            False,
            r"(?i)(invalid|not|ELF|too short|header)",
        ),
        (
            "a compositor stopped at the first box",
            lambda path: shutil.copy(module, path),
            True,
            r"the compositor did not say within a second which protocols it offers$",
        ),
    ):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="zaviltor-module-"))
        try:
            game_path = folder / "games" / "zaviltor"
            module_path = (game_path.parent / relative / os.path.basename(module)).resolve()
            game_path.parent.mkdir(parents=True)
            module_path.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(executable, game_path)
            make(module_path)
            stderr = folder / "stderr"
            with weston_headless() as compositor, open(stderr, "w") as said, running_game(
                str(game_path), compositor.env(), stderr=said
            ) as (game, app):
                frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
                if stopped:
                    os.kill(compositor.process.pid, signal.SIGSTOP)
                try:
                    find(frame, PUSH_BUTTON, "smíchat").queryAction().doAction(0)
                    box = wait_for("the box, made", lambda: find(app, BOX, "zaviltor"))
                finally:
                    if stopped:
                        os.kill(compositor.process.pid, signal.SIGCONT)
                find(box, PUSH_BUTTON, "OK").queryAction().doAction(0)
                wait_for("the box to close", lambda: find(app, BOX, "zaviltor") is None)
                assert game.poll() is None, f"{case}: the game ended with {game.returncode}"
            warnings = [
                line
                for line in stderr.read_text(errors="replace").splitlines()
                if line.startswith("zaviltor: the boxes are kept in front without")
            ]
            assert len(warnings) == 1, f"{case}: {warnings}"
            assert str(module_path) in warnings[0] and re.search(
                cause, warnings[0]
            ), f"{case}: {warnings[0]!r}"
            print(f"{case}: the box shown and closed; one warning: {warnings[0]!r}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def module_asks_again(executable, out):
    """Under GNOME Shell, whose gtk_shell1 the game's Wayland module declares
    the boxes modal with, a shell that stalls as the first box asks which
    protocols it offers costs that box alone: it is shown without being
    declared modal, with one warning, and the next box asks again and is
    declared modal (read from the protocol log)."""
    out.mkdir(parents=True, exist_ok=True)
    with XServer(size="1024x768x24") as x, gnome_shell_nested(x, "800x600") as shell:
        shell.ready()
        with logged_game(executable, shell, out, "gnome-stall") as (game, app, log):
            frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
            mix = find(frame, PUSH_BUTTON, "smíchat")
            warning = "the compositor did not say within a second which protocols it offers"
            declared = []
            for number, stall in ((1, True), (2, False)):
                before = len(toplevels(log))
                if stall:
                    os.kill(shell.process.pid, signal.SIGSTOP)
                try:
                    mix.queryAction().doAction(0)
                    box = wait_for(f"box {number}, made", lambda: find(app, BOX, "zaviltor"))
                    if stall:
                        wait_for("the warning", lambda: warning in log.read_text(errors="replace"))
                finally:
                    if stall:
                        os.kill(shell.process.pid, signal.SIGCONT)
                made = wait_for(
                    f"box {number}'s toplevel",
                    lambda: (t := toplevels(log)) and len(t) > before and t[-1],
                )
                wait_for(f"box {number} drawn", lambda: first_drawn(log, *made))
                declared.append(declared_modal(log, *made))
                find(box, PUSH_BUTTON, "OK").queryAction().doAction(0)
                wait_for(f"box {number} to close", lambda: find(app, BOX, "zaviltor") is None)
            warnings = log.read_text(errors="replace").count(warning)
            assert declared == [None, "gtk_surface1.set_modal"], declared
            assert warnings == 1, f"{warnings} warnings"
            print(
                f"a stall at the first box: that box declared modal with {declared[0]}, one warning; "
                f"the second declared modal with {declared[1]}"
            )
