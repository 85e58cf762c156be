"""The game's own keys and the desktop's text size under real GNOME Shell,
on Wayland (nested in Xvfb) and on X11 (the shell as the X server's window
manager, as in GNOME's X11 session), with real keys through XTEST and the
real screen reader, Orca, listening. F1 opens the help, which Orca reads;
F1 while the help is open does nothing; Ctrl+Q ends the game with exit code
0. With GNOME's text scaled (text-scaling-factor 1.25 and 1.5) the window and
its boxes are that much larger, as the shell itself measures them, than with
the text at its own size. A screenshot of each help box is saved."""

import contextlib
import pathlib
import shutil
import tempfile

from compositors import gnome_shell_nested, gnome_shell_x11, wait_for_focused
import game_texts
from game_texts import SUCCESS
from screen_reader import read_rules, screen_reader
from waiting import run
from xsession import (
    BOX,
    FRAME,
    LABEL,
    PUSH_BUTTON,
    XServer,
    active,
    ended_cleanly,
    extents,
    find,
    focused_state,
    running_game,
    wait_for,
)

# The help's first words, as its box shows them and Orca reads them.
HELP = "hra pro jednoho hráče"
SCALES = ("1", "1.25", "1.5")


def gnome_settings(folder, text_scale):
    """The environment of a GNOME session whose text is scaled by the factor:
    its dconf database, which dconf compiles from a key file, in the folder,
    and a dconf profile of that database alone."""
    folder = pathlib.Path(folder)
    keyfiles = folder / "keyfiles"
    keyfiles.mkdir(parents=True, exist_ok=True)
    (keyfiles / "text").write_text(
        f"[org/gnome/desktop/interface]\ntext-scaling-factor={text_scale}\n"
    )
    (folder / "dconf").mkdir(exist_ok=True)
    run(["dconf", "compile", str(folder / "dconf/user"), str(keyfiles)], check=True)
    (folder / "profile").write_text("user-db:user\n")
    return {
        "XDG_CURRENT_DESKTOP": "GNOME",
        "XDG_CONFIG_HOME": str(folder),
        "DCONF_PROFILE": str(folder / "profile"),
    }


def focused_frame(shell, title, what, accept=lambda size: True):
    """Waits until the shell says that the window of that title has the focus,
    with a frame whose width and height pass accept; returns them, as the
    shell measures them."""
    state = wait_for_focused(
        what,
        shell,
        None,
        lambda state: state["title"] == title and accept(state["frame"][2:]) and state,
    )
    return state["frame"][2:]


def close_box(x, shell, orca, app, frame, box, what):
    """Closes the box with Return and waits until it is gone and the game
    window is active again, with the keyboard, by the shell's and the
    accessibility bus's account, and Orca has taken up what that did."""
    wait_for(f"{what} active", lambda: active(box))
    mark = orca.log_mark()
    x.xdotool("key", "Return")
    wait_for(f"{what} to close", lambda: find(app, BOX, "zaviltor") is None)
    wait_for_focused(
        f"the window active after {what}",
        shell,
        None,
        lambda state: state["title"] == "Zaviltor" and active(frame),
    )
    orca.settled(f"Orca to take up the closing of {what}", mark)


def gnome_keys(session, executable, out):
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="zaviltor-text-size-"))
    sizes = {}
    with contextlib.ExitStack() as stack:
        x = stack.enter_context(XServer(size="1024x768x24"))
        shell = stack.enter_context(
            gnome_shell_nested(x, "1024x768") if session == "wayland" else gnome_shell_x11(x)
        )
        shell.ready()
        for scale in SCALES:
            env = shell.env(**gnome_settings(folder / scale, scale))
            # A screen reader of its own for each game: Orca 48 keeps the
            # objects it has found dead by their address in its own memory,
            # for a minute, and takes a new object made at a dead one's
            # address for dead, and presents nothing of it. A game started
            # after another ended has its objects at the addresses of the
            # last game's.
            with screen_reader(
                x, out / f"orca-gnome-{session}-keys-{scale}-debug.log"
            ) as orca, running_game(executable, env) as (game, app):
                frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
                # The window's outer size, frame included, scaled: that much
                # larger than unscaled. The game fits its window to the
                # designed outer size once its frame is known (Qt's own on
                # Wayland, Qt 6.8's unlike Qt 6.4's); until then its inside
                # has the designed size. Once fitted, the shell's frame holds
                # the inside and no more than a caption bar and borders. The
                # accessibility bus has the inside in Qt's unscaled pixels.
                f = float(scale)
                try:
                    wait_for(
                        "the game fitted to its frame",
                        lambda: tuple(extents(frame)[2:]) != (345, 412),
                    )
                except AssertionError as error:
                    raise AssertionError(
                        f"{error}; the shell's focused window: {shell.focused_window(None)}"
                    ) from None

                # Qt 6.8's frame on Wayland counts its shadow, 10 unscaled
                # pixels each side, in the frame margins the game fits by:
                # there the window comes out 20 (f - 1) pixels larger still.
                shadows = (0, 20 * (f - 1)) if session == "wayland" else (0,)

                def framed(size):
                    inside = [side * f for side in extents(frame)[2:]]
                    around = size[0] - inside[0], size[1] - inside[1]
                    return (
                        -2 <= around[0] <= 12 * f
                        and 0 < around[1] <= 64 * f
                        and (
                            scale == SCALES[0]
                            or any(
                                abs(size[0] - unscaled[0] * f - shadow) <= 2
                                and abs(size[1] - unscaled[1] * f - shadow) <= 2
                                for shadow in shadows
                            )
                        )
                    )

                if scale == SCALES[0]:
                    assert f == 1.0, "the first text size is the desktop's own"
                    unscaled = window = focused_frame(
                        shell, "Zaviltor", "the game window active and framed", framed
                    )
                else:
                    window = focused_frame(
                        shell,
                        "Zaviltor",
                        f"the game window active, {unscaled[0] * f} x {unscaled[1] * f}",
                        framed,
                    )
                wait_for("the window active on the accessibility bus", lambda: active(frame))
                orca.hear("the game's window", "Zaviltor")
                if scale == SCALES[0]:
                    # The rules, line by line and with Say All, once.
                    orca.hear("the rules box, which has the focus", "pravidla hry")
                    orca.hear("the first line of the rules, whole", game_texts.RULES[0])
                    read_rules(x, orca, key_may_type=session == "wayland")

                # A message box, opened through the accessibility bus.
                find(frame, PUSH_BUTTON, "smíchat").queryAction().doAction(0)
                box = wait_for("the message box", lambda: find(app, BOX, "zaviltor"))
                wait_for("its text", lambda: find(box, LABEL, SUCCESS))
                message = focused_frame(shell, "zaviltor", "the message box active")
                close_box(x, shell, orca, app, frame, box, "the message box")

                # F1 opens the help, which Orca reads.
                x.xdotool("key", "F1")
                help_box = wait_for("the help box", lambda: find(app, BOX, "zaviltor"))
                text = wait_for(
                    "the help's text", lambda: find(help_box, LABEL, startswith="Zaviltor")
                )
                assert HELP in text.name, text.name
                wait_for(
                    "the help's OK focused",
                    lambda: focused_state(find(help_box, PUSH_BUTTON, "OK")),
                )
                help_size = focused_frame(shell, "zaviltor", "the help box active")
                orca.hear("the help", HELP)
                x.screenshot(out / f"zaviltor-gnome-{session}-help-text-{scale}.png")
                # F1 again, in the help, opens nothing more: once Return has
                # closed the help, no box is left.
                heard = orca.heard
                x.xdotool("key", "F1")
                close_box(x, shell, orca, app, frame, help_box, "the help")
                assert find(app, BOX, "zaviltor") is None, "F1 in the help opened another box"
                orca.hear("the focus back in the window after the help", "pravidla hry")
                orca.heard_once("the help", heard - 1, HELP)

                # Ctrl+Q ends the game.
                x.xdotool("key", "ctrl+q")
                ended_cleanly(game)
                sizes[scale] = (window, message, help_size)
                print(
                    f"GNOME on {session}, text scaled by {scale}: window {window}, message box {message}, "
                    f"help {help_size}; F1 opened the help, which Orca read, F1 in it nothing, Ctrl+Q ended "
                    f"the game with exit code 0"
                )
    shutil.rmtree(folder, ignore_errors=True)
    # The message box grows with the text's scale, as the shell measures its
    # frame: its width, to which a caption bar adds nothing (its height adds
    # the caption bar, which grows with the game's scale on neither).
    base = sizes["1"][1][0]
    for scale in SCALES[1:]:
        width = sizes[scale][1][0]
        assert (
            abs(width - base * float(scale)) <= 3
        ), f"at {scale}, the message box is {width} wide, not {base} scaled by {scale}"
    print(f"GNOME on {session}: the window and the message box grow with the text's scale: {sizes}")
