"""The game's own keys and the desktop's text size under real GNOME Shell,
on Wayland (nested in Xvfb) and on X11 (the shell as the X server's window
manager, as in GNOME's X11 session), with real keys through XTEST and the
real screen reader, Orca, listening. F1 opens the help, which Orca reads;
F1 while the help is open does nothing; Ctrl+Q ends the game with exit code
0. With GNOME's text scaled (text-scaling-factor 1.25 and 1.5) the window and
its boxes are that much larger, as the shell itself measures them, than with
the text at its own size; and a change of the text size or the colour scheme
while the game runs is followed. The settings come as a GNOME session has
them: written through dconf's service, read from the settings portal, and on
X11 made the X server's DPI by GNOME's settings daemon. A screenshot of each
help box and of each change followed is saved."""

import collections
import contextlib
import pathlib
import re
import time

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
TEXT_SCALE = "/org/gnome/desktop/interface/text-scaling-factor"
COLOR_SCHEME = "/org/gnome/desktop/interface/color-scheme"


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
    sizes = {}
    with contextlib.ExitStack() as stack:
        x = stack.enter_context(XServer(size="1024x768x24"))
        shell = stack.enter_context(
            gnome_shell_nested(x, "1024x768") if session == "wayland" else gnome_shell_x11(x)
        )
        shell.ready()
        for scale in SCALES:
            shell.settings.write(TEXT_SCALE, scale)
            env = shell.game_env()
            # A screen reader of its own for each game: Orca 48 keeps the
            # objects it has found dead by their address in its own memory,
            # for a minute, and takes a new object made at a dead one's
            # address for dead, and presents nothing of it. A game started
            # after another ended has its objects at the addresses of the
            # last game's (docs/workarounds.md: orca48-dead-addresses).
            with screen_reader(
                x, out / f"orca-gnome-{session}-keys-{scale}-debug.log"
            ) as orca, running_game(executable, env) as (game, app):
                frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
                f = float(scale)
                framed = framing(session, frame, f, sizes.get("unscaled"))
                if scale == SCALES[0]:
                    assert f == 1.0, "the first text size is the desktop's own"
                    window = focused_frame(
                        shell, "Zaviltor", "the game window active and framed", framed
                    )
                    sizes["unscaled"] = window
                else:
                    unscaled = sizes["unscaled"]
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
        # The message box grows with the text's scale, as the shell measures
        # its frame: its width, to which a caption bar adds nothing (its
        # height adds the caption bar, which grows with the game's scale on
        # neither).
        # Where Qt scales (X11), by 3 pixels; where the game does (Wayland),
        # its fonts' metrics in whole pixels are a little off the proportion,
        # by 3 % at most.
        base = sizes["1"][1][0]
        for scale in SCALES[1:]:
            width = sizes[scale][1][0]
            within = 3 if session == "x11" else max(3, 0.03 * base * float(scale))
            assert (
                abs(width - base * float(scale)) <= within
            ), f"at {scale}, the message box is {width} wide, not {base} scaled by {scale}"
        print(
            f"GNOME on {session}: the window and the message box grow with the text's scale: {sizes}"
        )
        followed_while_playing(session, x, shell, executable, out, sizes["unscaled"], base)


def framing(session, frame, f, unscaled):
    """Whether the shell's frame of the game window holds the window as the
    game fits it at the text's scale f, with no more than a caption bar and
    borders around it; and, once the unscaled frame is known, whether it is
    that scaled. Where the game scales its window itself (on Wayland), the
    accessibility bus has the inside in real pixels; where Qt does (on X11,
    whose DPI GNOME's settings daemon makes of the text size), in Qt's
    unscaled ones. Qt 6.8's frame on Wayland counts its shadow, 10 pixels
    each side, in the frame margins the game fits by: there the window comes
    out 20 (f - 1) pixels larger still."""
    qt_scale = f if session == "x11" else 1.0
    shadows = (0, 20 * (f - 1)) if session == "wayland" else (0,)

    def framed(size):
        inside = [side * qt_scale for side in extents(frame)[2:]]
        around = size[0] - inside[0], size[1] - inside[1]
        return (
            -2 <= around[0] <= 12 * f
            and 0 < around[1] <= 64 * f
            and (
                unscaled is None
                or any(
                    abs(size[0] - unscaled[0] * f - shadow) <= 2
                    and abs(size[1] - unscaled[1] * f - shadow) <= 2
                    for shadow in shadows
                )
            )
        )

    return framed


def followed_while_playing(session, x, shell, executable, out, unscaled, unscaled_box):
    """The desktop's text size and colour scheme changed while the game runs
    are followed: the window grows to 1.5 and back, a box open as the size
    goes back is made again at it, and the dark style makes the form's face
    dark and its text light, with the title's olive and the counts' red still
    readable against it (their contrast measured on a screenshot), and the
    light style back again. How long each change took to show is said."""
    shell.settings.write(TEXT_SCALE, "1.0")
    with running_game(executable, shell.game_env()) as (game, app):
        frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
        focused_frame(
            shell,
            "Zaviltor",
            "the game window at the desktop's own text size",
            framing(session, frame, 1.0, unscaled),
        )
        started = time.monotonic()
        shell.settings.write(TEXT_SCALE, "1.5")
        window = focused_frame(
            shell,
            "Zaviltor",
            "the game window at the text size 1.5",
            framing(session, frame, 1.5, unscaled),
        )
        took = time.monotonic() - started
        drawn_whole(x, shell, out / f"zaviltor-gnome-{session}-followed-1.5.png")
        print(
            f"GNOME on {session}: the text size changed to 1.5 while playing: the window {window} "
            f"after {took:.2f} s"
        )
        find(frame, PUSH_BUTTON, "smíchat").queryAction().doAction(0)
        box = wait_for("the message box", lambda: find(app, BOX, "zaviltor"))
        wait_for("its text", lambda: find(box, LABEL, SUCCESS))
        large = focused_frame(shell, "zaviltor", "the message box active at 1.5")
        started = time.monotonic()
        shell.settings.write(TEXT_SCALE, "1.0")
        small = focused_frame(
            shell,
            "zaviltor",
            "the message box made again at the size 1.0",
            lambda size: abs(size[0] - unscaled_box) <= 3,
        )
        took = time.monotonic() - started
        drawn_whole(x, shell, out / f"zaviltor-gnome-{session}-followed-box-back-to-1.png")
        box = wait_for("the box made again", lambda: find(app, BOX, "zaviltor"))
        wait_for("its OK focused", lambda: focused_state(find(box, PUSH_BUTTON, "OK")))
        x.xdotool("key", "Return")
        wait_for("the box to close", lambda: find(app, BOX, "zaviltor") is None)
        window = focused_frame(
            shell,
            "Zaviltor",
            "the game window back at the text size 1.0",
            framing(session, frame, 1.0, unscaled),
        )
        print(
            f"GNOME on {session}: the text size back to 1.0 with a box open: the box {large} made "
            f"again as {small} after {took:.2f} s, the window {window}"
        )
        # The colour scheme: dark, then the desktop's own again.
        for scheme, dark in (("'prefer-dark'", True), ("'default'", False)):
            started = time.monotonic()
            shell.settings.write(COLOR_SCHEME, scheme)
            shot = out / f"zaviltor-gnome-{session}-scheme-{scheme.strip(chr(39))}.png"

            def drawn():
                x.screenshot(shot, crop=crop_of(shell))
                face, olive, red = colours(shot)
                return (luminance(face) < 0.1) == dark and (face, olive, red)

            face, olive, red = wait_for(f"the form's face {'dark' if dark else 'light'}", drawn)
            took = time.monotonic() - started
            title, counts = contrast(olive, face), contrast(red, face)
            assert (
                title >= 3 and counts >= 3
            ), f"{scheme}: the title {olive} against the face {face} is {title:.2f} to 1, the counts {red} {counts:.2f}"
            print(
                f"GNOME on {session}, color-scheme {scheme}: the face {face} after {took:.2f} s; the "
                f"title's olive {olive} reads {title:.2f} to 1 against it, the counts' red {red} {counts:.2f}"
            )
        x.xdotool("key", "ctrl+q")
        ended_cleanly(game)


def drawn_whole(x, shell, shot):
    """Saves a screenshot once the focused window is drawn to the corners of
    the frame the shell gives it: the shell knows of a new size before the
    window's picture of that size is on the screen."""

    def drawn():
        x.screenshot(shot)
        frame = shell.focused_window(None)["frame"]
        corner = (frame[0] + frame[2] - 4, frame[1] + frame[3] - 4)
        at = run(
            ["convert", str(shot), "-format", f"%[pixel:p{{{corner[0]},{corner[1]}}}]", "info:"],
            capture_output=True,
            text=True,
        ).stdout
        desktop = run(
            ["convert", str(shot), "-format", "%[pixel:p{1020,764}]", "info:"],
            capture_output=True,
            text=True,
        ).stdout
        return at != desktop

    wait_for(f"the window drawn whole for {shot.name}", drawn)


def crop_of(shell):
    """The focused window's frame on the screen, as ImageMagick crops it."""
    frame = shell.focused_window(None)["frame"]
    return f"{frame[2]}x{frame[3]}+{frame[0]}+{frame[1]}"


def colours(shot):
    """The form's face (the colour most of the window has), the title's olive
    and the counts' red (each the commonest colour of its hue) in a
    screenshot of the window, from ImageMagick's histogram of it."""
    histogram = run(
        ["convert", str(shot), "-depth", "8", "-format", "%c", "histogram:info:-"],
        capture_output=True,
        text=True,
    ).stdout
    pixels = collections.Counter(
        {
            tuple(int(v) for v in match.group(2, 3, 4)): int(match.group(1))
            for match in re.finditer(r"^\s*(\d+): \((\d+),(\d+),(\d+)", histogram, re.M)
        }
    )
    face = pixels.most_common(1)[0][0]
    olive = max(
        (p for p in pixels if abs(p[0] - p[1]) <= 8 and p[2] <= 16 and 96 <= p[0] <= 160),
        key=pixels.get,
        default=None,
    )
    red = max(
        (p for p in pixels if p[0] >= 200 and p[1] <= 40 and p[2] <= 40),
        key=pixels.get,
        default=None,
    )
    assert olive and red, f"no olive or red in {shot}: {pixels.most_common(8)}"
    return face, olive, red


def luminance(colour):
    """The relative luminance of an sRGB colour, as WCAG reckons it."""

    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other):
    """WCAG's contrast ratio of two colours."""
    lighter, darker = sorted((luminance(one), luminance(other)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)
