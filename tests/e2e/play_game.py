#!/usr/bin/python3
"""Starts the built game in a real X server and plays it as a player would,
with real mouse clicks and key presses, reading what the window shows through
its accessibility interface: a success, an error box, a success with the
regional decimal comma, a drawn acid diluted right, and five explosions, after
which the game must end by itself with exit code 0. Saves screenshots of the
window and of the boxes in the output folder."""

import os
import pathlib
import re
import shlex
import shutil
import sys
import tempfile

import pyatspi

from boxes_in_front import boxes_in_front
from compositors import GnomeSettings, X11Desktop, weston_headless, weston_nested
from game_texts import EXPLOSION, OVERDONE, SUCCESS
from gnome_keys import gnome_keys
from protocol_log import logged_game, parents, presented, toplevels
from accessibility import at_spi_insertions, at_spi_text
from wayland_module import module_asks_again, wayland_module_faults
from x11_boxes import x11_box_table
from xsession import (
    ALERT,
    BOX,
    DIALOG,
    FRAME,
    LABEL,
    PUSH_BUTTON,
    TEXT,
    XServer,
    active,
    centre,
    ended_cleanly,
    extents,
    find,
    in_private_session,
    role_name,
    running_game,
    text_of,
    wait_for,
    window_manager,
)
from waiting import run

# The game's Wayland module, which it loads on Wayland alone.
WAYLAND_MODULE = "libzaviltor-wayland.so"


def mapped_libraries(game):
    """The file names of the libraries the running game has mapped."""
    with open(f"/proc/{game.pid}/maps") as maps:
        mappings = [line.split(maxsplit=5) for line in maps]
    return {
        pathlib.Path(fields[5].strip()).name
        for fields in mappings
        if len(fields) == 6 and fields[5].startswith("/")
    }


def running_qt(libraries):
    """The version of Qt the game runs under, as (major, minor, patch), from
    the file name of the QtCore it has mapped."""
    versions = [
        m.groups()
        for name in libraries
        if (m := re.fullmatch(r"libQt6Core\.so\.(\d+)\.(\d+)\.(\d+)", name))
    ]
    assert len(versions) == 1, f"no single QtCore among {sorted(libraries)}"
    return tuple(int(part) for part in versions[0])


# Wine's free Tahoma, the window's designed font, which fonts-wine keeps
# outside fontconfig's own folders: the game adds the file itself.
WINE_TAHOMA = pathlib.Path("/usr/share/wine/fonts/tahoma.ttf")


def drawn_in_wines_tahoma(game):
    """Where Wine's Tahoma is installed (the package recommends fonts-wine,
    which apt then installs with it, and the test setup installs it as apt
    does), the running game draws with it: it has that very file mapped, and
    fontconfig, told of Wine's fonts, names the same file for Tahoma. Returns
    what it found."""
    if not WINE_TAHOMA.exists():
        return f"no {WINE_TAHOMA} (fonts-wine): the window draws with DejaVu Sans, which stands in for Tahoma"
    with open(f"/proc/{game.pid}/maps") as maps:
        fonts = {
            line.split(maxsplit=5)[5].strip()
            for line in maps
            if line.rstrip().endswith((".ttf", ".otf"))
        }
    assert str(WINE_TAHOMA) in fonts, f"the game has not mapped {WINE_TAHOMA}, only {sorted(fonts)}"
    with tempfile.TemporaryDirectory() as config:
        conf = pathlib.Path(config) / "fonts.conf"
        conf.write_text(
            '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
            f"<fontconfig><include>/etc/fonts/fonts.conf</include><dir>{WINE_TAHOMA.parent}</dir>"
            f"<cachedir>{config}</cachedir></fontconfig>\n"
        )
        matched = run(
            ["fc-match", "-f", "%{file}", "Tahoma"],
            capture_output=True,
            text=True,
            env=dict(os.environ, FONTCONFIG_FILE=str(conf)),
        ).stdout
    assert matched == str(
        WINE_TAHOMA
    ), f"fontconfig, told of Wine's fonts, names {matched!r} for Tahoma"
    return f"drawn in Wine's Tahoma: the game has {WINE_TAHOMA} mapped, and fc-match names it for Tahoma"


def shown_counts(frame):
    """The attempt and explosion counts, as a screen reader hears them."""
    return tuple(
        wait_for(title, lambda: find(frame, LABEL, startswith=title + ": ")).name.split(": ")[1]
        for title in ("počet pokusů", "počet výbuchů")
    )


def main(executable, out):
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    # A Czech desktop: the decimal separator is a comma.
    with XServer() as x, running_game(executable, x.env(LC_NUMERIC="cs_CZ.UTF-8")) as (game, app):
        frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
        window = x.game_window()
        geometry = x.xdotool("getwindowgeometry", window)
        assert "Position: 0,0" in geometry and "Geometry: 345x412" in geometry, geometry

        desktop = X11Desktop(x, "no window manager", None)
        # The icon's other sizes follow the first frame.
        wait_for(
            "the window icon at 16, 32, 48 and 64 pixels",
            lambda: desktop.icon_sizes(window) >= {16, 32, 48, 64},
        )

        def control(role, name=None, startswith=None):
            return wait_for(
                f"{role_name(role)} {name or startswith}",
                lambda: find(frame, role, name, startswith),
            )

        button1 = control(PUSH_BUTTON, "novou kyselinu")
        button2 = control(PUSH_BUTTON, "smíchat")
        edit1 = control(TEXT, "kyselina")
        edit2 = control(TEXT, "zadej množství vody")

        def counts():
            return shown_counts(frame)

        def click(node):
            x.xdotool("mousemove", *centre(node), "click", "1")

        def type_water(text):
            click(edit2)
            x.xdotool("key", "ctrl+a", "BackSpace")
            x.xdotool("type", "--delay", "2", text)
            wait_for(f"{text!r} in the water field", lambda: text_of(edit2) == text)

        def answer_box(expected, close="click", shot=None, role=DIALOG):
            """Closes the box with that text, a dialog for the game's messages,
            an alert for an error, whose icon is named "chyba" and whose text is
            heard after that word."""
            box = wait_for("a box", lambda: find(app, BOX, "zaviltor"))
            heard = f"chyba: {expected}" if role == ALERT else expected
            label = wait_for("its text", lambda: find(box, LABEL, heard))
            assert label.name == heard, label.name
            assert box.getRole() == role, role_name(box.getRole())
            if role == ALERT:
                assert find(
                    box, (pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON, LABEL), "chyba"
                ), "the error icon has no name"
            if shot:
                bx, by, bw, bh = extents(box)
                x.screenshot(out / shot, crop=f"{bw}x{bh}+{bx}+{by}")
            if close == "click":
                click(find(box, PUSH_BUTTON, "OK"))
            else:
                x.xdotool("key", close)
            wait_for(
                "the box to close",
                lambda: game.poll() is not None or find(app, LABEL, heard) is None,
            )

        x.screenshot(out / "zaviltor-window.png", window=window)
        assert counts() == ("0", "0")

        # Before any draw only no water at all is right: the field starts at "0".
        click(button2)
        answer_box(SUCCESS, close="Return", shot="zaviltor-message-box.png")
        assert counts() == ("1", "0"), counts()
        assert text_of(edit1) == ""
        # On X11, with a box shown, nothing of Wayland's is loaded.
        libraries = mapped_libraries(game)
        assert WAYLAND_MODULE not in libraries, f"{WAYLAND_MODULE} is loaded on X11"
        wayland_client = sorted(name for name in libraries if name.startswith("libwayland-client"))
        print(
            f"on X11 after a box: the Wayland module not loaded; libwayland-client: {wayland_client or 'not loaded'}"
        )

        # Not a number: the error box, and nothing changes.
        type_water("abc")
        click(button2)
        answer_box(
            "'abc' is not a valid floating point value.",
            close="Escape",
            shot="zaviltor-error-box.png",
            role=ALERT,
        )
        assert counts() == ("1", "0"), counts()

        # A point is not this desktop's decimal separator; a comma is.
        type_water("0.0")
        click(button2)
        answer_box("'0.0' is not a valid floating point value.", role=ALERT)
        type_water("0,0")
        click(button2)
        answer_box(SUCCESS)
        assert counts() == ("2", "0"), counts()

        # A real draw, diluted right.
        click(button1)
        acid = int(wait_for("an acid amount", lambda: text_of(edit1)))
        assert 50 <= acid <= 149, acid
        water = f"{7 * acid / 3:.1f}".replace(".", ",")
        type_water(water)
        x.screenshot(out / "zaviltor-playing.png", window=window)
        click(button2)
        answer_box(SUCCESS)
        assert counts() == ("3", "0"), counts()
        assert text_of(edit1) == ""

        # Four explosions only count; the fifth ends the game.
        type_water("1")
        for n in range(1, 5):
            click(button2)
            answer_box(EXPLOSION)
            assert counts() == (str(3 + n), str(n)), counts()
        assert game.poll() is None, "the game ended too early"
        click(button2)
        answer_box(EXPLOSION)
        wait_for("the closing message", lambda: find(app, LABEL, OVERDONE))
        assert counts() == ("8", "5"), counts()
        answer_box(OVERDONE, close="Return")
        ended_cleanly(game)
        print(
            "played: success, error box, decimal comma, a right dilution, five explosions; exit code 0"
        )


# One X11Desktop for each X server, asked again and again by outer_geometry.
_desktops = {}


def outer_geometry(x, window):
    """The framed window's left, top, width and height on the screen, or None before it is framed."""
    key = (x.display, x.process.pid)
    if key not in _desktops:
        _desktops[key] = X11Desktop(x, "the window manager", None)
    return _desktops[key].frame(window)


def desktop_value(desktop_entry, key):
    """The value of one key of a desktop entry."""
    return next(
        line.split("=", 1)[1]
        for line in pathlib.Path(desktop_entry).read_text().splitlines()
        if line.startswith(key + "=")
    )


def started_as_menus_start(desktop_entry, env):
    """The command and environment with which a desktop's menu starts the
    game: the entry's Exec line, with a PATH that has only /usr/bin and /bin."""
    command = [
        word
        for word in shlex.split(desktop_value(desktop_entry, "Exec"))
        if not word.startswith("%")
    ]
    return command, dict(env, PATH="/usr/bin:/bin")


def close_window(executable, out, desktop_entry):
    """Under a window manager the frame, caption bar included, is 345 x 412 at
    the screen's top-left corner; Alt+F4 ends the game at once with exit code 0,
    whatever the counts. The window's X11 class is the desktop entry's StartupWMClass.
    With "entry" for the executable, the game is started as a menu starts it:
    by the entry's Exec line, with a PATH that has only /usr/bin and /bin."""
    out.mkdir(parents=True, exist_ok=True)
    with XServer() as x, window_manager(x):
        if executable == "entry":
            command, env = started_as_menus_start(desktop_entry, x.env())
        else:
            command, env = executable, x.env()
        with running_game(command, env) as (game, app):
            played_and_closed(x, game, app, out, desktop_entry)


def played_and_closed(x, game, app, out, desktop_entry):
    """The close test's part once the game runs: framed, one mix, Alt+F4."""
    window = x.game_window()
    wait_for(
        "the framed window at 0,0 measuring 345 x 412",
        lambda: outer_geometry(x, window) == (0, 0, 345, 412),
    )
    wm_class = X11Desktop(x, "the window manager", None).wm_class(window)
    startup_wm_class = desktop_value(desktop_entry, "StartupWMClass")
    assert wm_class[1] == startup_wm_class, (wm_class, startup_wm_class)
    x.screenshot(out / "zaviltor-framed.png", crop="360x430+0+0")
    print(drawn_in_wines_tahoma(game))
    # One mix first, so that the counts are not where they started.
    button2 = wait_for("the mix button", lambda: find(app, PUSH_BUTTON, "smíchat"))
    x.xdotool("mousemove", *centre(button2), "click", "1")
    box = wait_for(
        "the message box",
        lambda: (b := find(app, BOX, "zaviltor")) and find(b, LABEL, SUCCESS) and b,
    )
    # Enter goes to the box once the window manager has made it active.
    wait_for("the box active", lambda: active(box))
    x.xdotool("key", "Return")
    wait_for("the box to close", lambda: find(app, LABEL, SUCCESS) is None)
    assert shown_counts(find(app, FRAME, "Zaviltor")) == ("1", "0")
    x.activate(window)
    x.xdotool("key", "alt+F4")
    ended_cleanly(game)
    print("framed at 0,0 as 345 x 412; closed with Alt+F4: exit code 0")


def dconf_settings(folder, text_scale):
    """The environment of a GNOME session without a settings portal, whose
    text is scaled by the factor: its dconf database, which dconf compiles
    from a key file, in the folder, and a dconf profile of that database
    alone."""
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


def scaled(executable, out):
    """Scaled by Qt (QT_SCALE_FACTOR) or by GNOME's text size, the framed
    window and its message box grow in proportion; screenshots of both are
    saved for the eye. A scale the player sets wins over GNOME's; another
    desktop's session, and GNOME's text at its own size, scale nothing, and the
    box is then the very same picture. The window's client size is whole
    logical pixels, so at fractional scales its outer size can miss 345 x 412
    scaled by up to two device pixels."""
    out.mkdir(parents=True, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="zaviltor-gnome-settings-")
    gnome = lambda factor: dconf_settings(pathlib.Path(folder) / factor, factor)
    rows = (  # name, the game's environment, the factor the window shows
        ("1", {"QT_SCALE_FACTOR": "1"}, 1),
        ("1.5", {"QT_SCALE_FACTOR": "1.5"}, 1.5),
        ("2", {"QT_SCALE_FACTOR": "2"}, 2),
        ("gnome-text-1.25", gnome("1.25"), 1.25),
        ("gnome-text-1.5", gnome("1.5"), 1.5),
        ("gnome-text-1", gnome("1.0"), 1),
        ("players-scale-over-gnome-text", dict(gnome("1.25"), QT_SCALE_FACTOR="2"), 2),
        ("another-desktop-with-gnome-text", dict(gnome("1.25"), XDG_CURRENT_DESKTOP="KDE"), 1),
    )
    boxes = {}
    with XServer(size="1600x1200x24") as x, window_manager(x):
        for name, variables, f in rows:
            with running_game(executable, x.env(**variables)) as (game, app):
                window = x.game_window()
                expected = (0, 0, 345 * f, 412 * f)

                def near_expected():
                    geometry = outer_geometry(x, window)
                    close = geometry and all(
                        abs(g - e) <= limit for g, e, limit in zip(geometry, expected, (1, 1, 2, 2))
                    )
                    return close and geometry

                geometry = wait_for(f"{name}: the window near {expected}", near_expected)
                x.screenshot(
                    out / f"zaviltor-scale-{name}.png", crop=f"{geometry[2]}x{geometry[3]}+0+0"
                )
                frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
                button2 = wait_for("the mix button", lambda: find(frame, PUSH_BUTTON, "smíchat"))
                # Qt 6.4 reports accessible extents in logical pixels; X wants device pixels.
                ratio = (
                    int(x.xdotool("getwindowgeometry", window).split("Geometry: ")[1].split("x")[0])
                    / extents(frame)[2]
                )
                x.xdotool("mousemove", *(round(c * ratio) for c in centre(button2)), "click", "1")
                box = wait_for("the message box", lambda: find(app, BOX, "zaviltor"))
                wait_for("its text", lambda: find(box, LABEL, SUCCESS))
                wait_for("the box active", lambda: active(box))
                bx, by, bw, bh = (round(v * ratio) for v in extents(box))
                boxes[name] = out / f"zaviltor-box-scale-{name}.png"
                x.screenshot(boxes[name], crop=f"{bw}x{bh}+{bx}+{by}")
                x.xdotool("key", "Return")
                wait_for("the box to close", lambda: find(app, BOX, "zaviltor") is None)
                x.activate(window)
                x.xdotool("key", "alt+F4")
                ended_cleanly(game)
                print(f"scale {name}: window {geometry[2]} x {geometry[3]}, box {bw} x {bh}")
    shutil.rmtree(folder, ignore_errors=True)
    # Unscaled, the box is drawn to the very same pixels.
    for name in ("gnome-text-1", "another-desktop-with-gnome-text"):
        differ = run(
            ["compare", "-metric", "AE", str(boxes["1"]), str(boxes[name]), "null:"],
            capture_output=True,
            text=True,
        )
        assert (
            differ.returncode == 0
        ), f"{name}: the box differs from the unscaled one in {differ.stderr} pixels"
    print("unscaled under GNOME and under another desktop: the box's pixels as without either")
    # Where no settings portal runs, a change of the text size while the
    # game runs is read from dconf's database once dconf's service says it
    # has written it.
    with XServer(size="1600x1200x24") as x, window_manager(x):
        settings = GnomeSettings(tempfile.mkdtemp(prefix="zaviltor-dconf-"))
        try:
            settings.start(x.env(), x11=False, portal=False)
            settings.write("/org/gnome/desktop/interface/text-scaling-factor", "1.0")
            env = x.env(XDG_CURRENT_DESKTOP="GNOME", **settings.env())
            with running_game(executable, env) as (game, app):
                window = x.game_window()
                wait_for(
                    "the window as designed", lambda: outer_geometry(x, window) == (0, 0, 345, 412)
                )
                settings.write("/org/gnome/desktop/interface/text-scaling-factor", "1.25")
                geometry = wait_for(
                    "the window at the text size 1.25, read again from dconf",
                    lambda: (g := outer_geometry(x, window))
                    and abs(g[2] - 431.25) <= 2
                    and abs(g[3] - 515) <= 2
                    and g,
                )
                x.screenshot(
                    out / "zaviltor-scale-gnome-text-followed-from-dconf.png",
                    crop=f"{geometry[2]}x{geometry[3]}+0+0",
                )
                print(
                    f"without a settings portal, the text size 1.25 written while playing: the window {geometry}"
                )
        finally:
            settings.stop()
            shutil.rmtree(settings.home, ignore_errors=True)


def wayland(executable, desktop_entry=None):
    """On a Wayland compositor (Weston, headless) the game runs as on X11:
    played through the accessibility interface's actions, since a headless
    compositor takes no synthetic input, it shows its boxes and ends after the
    fifth explosion with exit code 0. With "entry" for the executable, the
    game is started as a menu starts it, from the desktop entry."""
    with weston_headless() as compositor:
        command, env = (
            (executable, compositor.env())
            if executable != "entry"
            else started_as_menus_start(desktop_entry, compositor.env())
        )
        with running_game(command, env) as (game, app):
            played_on_wayland(game, app)


def played_on_wayland(game, app):
    """The Wayland test's part once the game runs."""
    frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
    mix = wait_for("the mix button", lambda: find(frame, PUSH_BUTTON, "smíchat"))
    water = wait_for("the water field", lambda: find(frame, TEXT, "zadej množství vody"))

    def press(node):
        node.queryAction().doAction(0)

    def answer(expected):
        box = wait_for(
            f"the box {expected!r}",
            lambda: find(app, LABEL, expected) and find(app, BOX, "zaviltor"),
        )
        press(find(box, PUSH_BUTTON, "OK"))
        wait_for(
            "the box to close",
            lambda: game.poll() is not None or find(app, LABEL, expected) is None,
        )

    def counts():
        return shown_counts(frame)

    press(mix)
    answer(SUCCESS)
    assert counts() == ("1", "0"), counts()
    # Under a Qt older than 6.8, which declares no box modal itself, the box
    # was shown through the game's Wayland module, which lies where the
    # executable finds it, built or installed; under a later Qt, even a game
    # built with the module leaves it alone.
    libraries = mapped_libraries(game)
    qt = running_qt(libraries)
    module_wanted = qt < (6, 8, 0)
    assert (
        WAYLAND_MODULE in libraries
    ) == module_wanted, (
        f"under Qt {qt}, {WAYLAND_MODULE} is {'not ' if module_wanted else ''}loaded"
    )
    water.queryEditableText().setTextContents("1")
    wait_for("1 in the water field", lambda: text_of(water) == "1")
    for n in range(1, 6):
        press(mix)
        answer(EXPLOSION)
        if n < 5:
            wait_for(f"{n} explosions", lambda: counts() == (str(n + 1), str(n)))
    answer(OVERDONE)
    ended_cleanly(game)
    print(
        f"on Wayland under Qt {qt}, with {WAYLAND_MODULE} {'loaded' if module_wanted else 'not loaded'}: "
        "a success, five explosions, exit code 0"
    )


def x11_boxes(executable, out):
    """Under a window manager (openbox) a box is the game window's own: marked
    transient for it, centred on the screen, offered no minimise or maximise,
    and kept above the window and focused when the player clicks the window."""
    out.mkdir(parents=True, exist_ok=True)
    with XServer() as x, window_manager(x), running_game(executable, x.env()) as (game, app):
        window = x.game_window()
        wait_for("the framed window", lambda: outer_geometry(x, window) == (0, 0, 345, 412))
        button2 = wait_for("the mix button", lambda: find(app, PUSH_BUTTON, "smíchat"))
        x.xdotool("mousemove", *centre(button2), "click", "1")
        wait_for("the message box", lambda: find(app, LABEL, SUCCESS))
        box = wait_for(
            "the box's window",
            lambda: next(
                (
                    w
                    for w in x.xdotool("search", "--onlyvisible", "--name", "^zaviltor$").split()
                    if w != window
                ),
                None,
            ),
        )

        desktop = X11Desktop(x, "openbox", None)
        transient_for = desktop.property(box, "WM_TRANSIENT_FOR")
        assert transient_for and transient_for[0] == int(window), transient_for
        # Motif hints: flags, then functions, of which 0x08 is minimise and 0x10 maximise.
        hints = desktop.property(box, "_MOTIF_WM_HINTS")
        assert hints and hints[1] & 0x18 == 0, hints
        allowed = desktop.atom_names(box, "_NET_WM_ALLOWED_ACTIONS")
        assert allowed and not any(
            a.startswith("_NET_WM_ACTION_MAXIMIZE") for a in allowed
        ), allowed
        geometry = wait_for("the framed box", lambda: outer_geometry(x, box))
        centre_x, centre_y = geometry[0] + geometry[2] / 2, geometry[1] + geometry[3] / 2
        # The frame is known only once the box is on screen: the window's stands in for it.
        assert abs(centre_x - 512) <= 4 and abs(centre_y - 384) <= 4, geometry
        # A click on the game window leaves the box active and above it,
        # once the game has seen the click (Qt moves the window's
        # _NET_WM_USER_TIME on as it is clicked).
        seen = desktop.user_time(window)
        x.xdotool("mousemove", 100, 380, "click", "1")
        wait_for("the game to see the click", lambda: desktop.user_time(window) != seen)
        wait_for(
            "the box active after the click", lambda: x.xdotool("getactivewindow").strip() == box
        )
        order = desktop.stacking()
        assert order.index(int(box)) > order.index(int(window)), order
        x.screenshot(out / "zaviltor-box-openbox.png")

        # Openbox still minimises a dialog when told to, but then with its
        # window: no game is left waiting behind a box out of sight, and
        # bringing the window back brings the box back, active.
        x.xdotool("windowminimize", box)
        wait_for(
            "the box and its window minimised together",
            lambda: desktop.iconic(box) and desktop.iconic(window),
        )
        x.xdotool("windowactivate", window)
        wait_for(
            "both back, the box active",
            lambda: not desktop.iconic(box)
            and not desktop.iconic(window)
            and x.xdotool("getactivewindow").strip() == box,
        )
        x.xdotool("key", "Return")
        wait_for("the box to close", lambda: find(app, LABEL, SUCCESS) is None)
        x.activate(window)
        x.xdotool("key", "alt+F4")
        ended_cleanly(game)
        print(
            f"the box: transient for the window, centred at {geometry}, no minimise or maximise, kept active"
        )


def wayland_boxes(executable, out):
    """On Wayland a box is the game window's own dialog: the game asks the
    compositor for it as a child of its window (xdg_toplevel.set_parent, read
    from the client's protocol log), and a nested Weston in Xvfb shows it,
    with its whole caption, once the compositor has shown a frame of it
    (saved as a screenshot). The box is opened through the accessibility
    interface."""
    out.mkdir(parents=True, exist_ok=True)
    with XServer(size="800x600x24") as x, weston_nested(x, 800, 600) as compositor:
        with logged_game(executable, compositor, out, "wayland-box") as (game, app, log):
            frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
            mix = wait_for("the mix button", lambda: find(frame, PUSH_BUTTON, "smíchat"))
            mix.queryAction().doAction(0)
            box = wait_for("the box", lambda: find(app, BOX, "zaviltor"))
            wait_for("its text", lambda: find(box, LABEL, SUCCESS))

            made, parents_given = wait_for(
                "the box's toplevel with its parent",
                lambda: (p := parents(log)) and (toplevels(log), p),
            )
            assert len(made) >= 2, made
            assert parents_given.get(made[-1][0]) == made[0][0], (made, parents_given)
            wait_for("the box on screen", lambda: presented(log, *made[-1]))
            x.screenshot(out / "zaviltor-wayland-box.png")
            find(box, PUSH_BUTTON, "OK").queryAction().doAction(0)
            wait_for("the box to close", lambda: find(app, BOX, "zaviltor") is None)
            print(
                f"on Wayland the box, xdg_toplevel {made[-1][0]}, is a child of the window, xdg_toplevel {made[0][0]}"
            )


# Each mode: what it runs, given the game's executable and the mode's other
# arguments.
MODES = {
    "play": lambda game, out: main(game, out),
    "close": lambda game, out, entry: close_window(game, pathlib.Path(out), entry),
    "scaled": lambda game, out: scaled(game, pathlib.Path(out)),
    "wayland": lambda game, *entry: wayland(game, *entry),
    "x11-boxes": lambda game, out: x11_boxes(game, pathlib.Path(out)),
    "wayland-boxes": lambda game, out: wayland_boxes(game, pathlib.Path(out)),
    "gnome-boxes": lambda game, out: boxes_in_front("gnome", game, pathlib.Path(out)),
    "weston-boxes": lambda game, out: boxes_in_front("weston", game, pathlib.Path(out)),
    "kwin-boxes": lambda game, out: boxes_in_front("kwin", game, pathlib.Path(out)),
    "openbox-boxes": lambda game, out: x11_box_table("openbox", game, pathlib.Path(out)),
    "kwin-x11-boxes": lambda game, out: x11_box_table("kwin_x11", game, pathlib.Path(out)),
    "gnome-keys-wayland": lambda game, out: gnome_keys("wayland", game, out),
    "gnome-keys-x11": lambda game, out: gnome_keys("x11", game, out),
    "at-spi-insertions": lambda game: at_spi_insertions(game),
    "at-spi-text": lambda game: at_spi_text(game),
    "wayland-module-faults": lambda game, module, other_qt: wayland_module_faults(
        game, module, other_qt
    ),
    "module-asks-again": lambda game, out: module_asks_again(game, pathlib.Path(out)),
}


if __name__ == "__main__":
    in_private_session(sys.argv)
    mode, executable, *arguments = sys.argv[1:]
    if mode not in MODES:
        sys.exit(f"unknown mode {mode}; the modes are {', '.join(MODES)}")
    MODES[mode](executable, *arguments)
