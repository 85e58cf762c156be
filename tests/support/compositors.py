"""The Wayland compositors the end-to-end tests run the game in, each a
context manager that yields a Compositor once its socket is there, and ends
it, and its runtime folder, when the block ends: Weston headless, Weston
nested in an X server, GNOME Shell nested in an X server as a GNOME
session has it, and KWin nested in an X server; and the X11 window
managers, openbox and kwin_x11, asked through the X server."""

import contextlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile

import Xlib.error
import Xlib.X
import Xlib.Xatom
import Xlib.Xutil
from gi.repository import Gio, GLib
from Xlib import display as Xdisplay

import protocol_log
from waiting import end, run, unwatch, watch
from xsession import RUNTIME_DIR, game_env, start_reporting, wait_for


class Compositor:
    """A running compositor: its runtime folder, and the environment a
    Wayland client of it runs in."""

    def __init__(self, runtime, socket, process=None):
        self.runtime = pathlib.Path(runtime)
        self.socket = socket
        self.process = process

    def env(self, **extra):
        return game_env(
            XDG_RUNTIME_DIR=str(self.runtime),
            WAYLAND_DISPLAY=self.socket,
            QT_QPA_PLATFORM="wayland",
            **extra,
        )

    def focused_window(self, log):
        """What the compositor knows of the focused window, a dict: title,
        modal, minimized, maximized, frame ([x, y, width, height], or None
        where the compositor does not say), parent, the same of the window it
        belongs to (or None), and namesakes, how many windows have its title;
        None if no window is focused. This one reads the game's protocol log,
        all that a compositor without a way to be asked (Weston) says."""
        return protocol_log.focused_window(log)


@contextlib.contextmanager
def _compositor(prefix, socket, command, env, kind=Compositor):
    runtime = tempfile.mkdtemp(prefix=prefix)
    args = command(runtime)
    process = subprocess.Popen(
        args,
        env=dict(env, XDG_RUNTIME_DIR=runtime),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    watch(process.pid, f"the compositor ({args[0]})")
    try:
        wait_for("the compositor", lambda: os.path.exists(os.path.join(runtime, socket)))
        yield kind(runtime, socket, process)
    finally:
        unwatch(process.pid)
        end(process, "the compositor")
        shutil.rmtree(runtime, ignore_errors=True)


def weston_headless():
    """Weston with no screen at all, which takes no synthetic input."""
    return _compositor(
        "zaviltor-wayland-",
        "zaviltor-test",
        lambda runtime: [
            "weston",
            "--backend=headless-backend.so",
            "--socket=zaviltor-test",
            "--idle-time=0",
        ],
        os.environ,
    )


def weston_nested(x, width, height):
    """Weston in a window of the X server, without a panel or a lock."""

    def command(runtime):
        config = pathlib.Path(runtime) / "weston.ini"
        config.write_text("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n")
        return [
            "weston",
            f"--config={config}",
            "--backend=x11-backend.so",
            "--use-pixman",
            f"--width={width}",
            f"--height={height}",
            "--socket=zaviltor-nested",
        ]

    return _compositor("zaviltor-wayland-", "zaviltor-nested", command, x.env())


class GnomeShell(Compositor):
    """A running GNOME Shell, which answers JavaScript over D-Bus (Eval) once
    unsafe mode is on."""

    def eval(self, code):
        """The value of the JavaScript, as the shell writes it (JSON); raises
        if the shell refuses or fails."""
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        ok, value = bus.call_sync(
            "org.gnome.Shell",
            "/org/gnome/Shell",
            "org.gnome.Shell",
            "Eval",
            GLib.Variant("(s)", (code,)),
            GLib.VariantType("(bs)"),
            Gio.DBusCallFlags.NONE,
            10000,
            None,
        ).unpack()
        if not ok:
            raise RuntimeError(f"the shell did not evaluate {code!r}: {value!r}")
        return value

    def wait_for_unsafe_mode(self):
        """Waits until the shell answers Eval: until the extension that turns
        unsafe mode on has run."""

        def answers():
            try:
                return self.eval("global.context.unsafe_mode") == "true"
            except (RuntimeError, GLib.Error):
                return False

        wait_for("the shell's unsafe mode", answers)

    def focused_window(self, log):
        """The shell's own answer (its JavaScript): modal means a modal
        dialog attached to its window."""
        return json.loads(self.eval(FOCUSED))

    def desktop_clear(self):
        """Whether the shell shows the desktop as a player finds it once
        logged in: no overview, and no notification banner over the windows
        (the shell greets a session without its display manager, or of root,
        with one). Asked once the shell has started, and again until done:
        the shell shows its overview as it starts, and an order to hide it
        then can leave it starting for ever."""
        state = json.loads(
            self.eval(
                "if (!Main.layoutManager._startingUp) { Main.messageTray.bannerBlocked = true; Main.overview.hide(); "
                "Main.messageTray.getSources().forEach(source => source.destroy()); } "
                "({startingUp: Main.layoutManager._startingUp, overview: Main.overview.visible, "
                "notifications: Main.messageTray.getSources().map(source => source.title)})"
            )
        )
        if state["startingUp"] or state["overview"] or state["notifications"]:
            raise AssertionError(f"the shell still shows {state}")
        return True

    def ready(self):
        """Waits until the shell answers and shows the desktop clear, and
        starts GNOME's settings services (GnomeSettings) as a session does."""
        self.wait_for_unsafe_mode()
        wait_for("the overview and the banners to close", self.desktop_clear)
        if getattr(self, "settings", None) and not self.settings.processes:
            self.settings.start(self.env(), x11=isinstance(self, GnomeShellOnX11))

    def game_env(self, **extra):
        """The environment of a game of this session: GNOME's, its settings
        where the session keeps them."""
        return self.env(XDG_CURRENT_DESKTOP="GNOME", **self.settings.env(), **extra)


# An extension of the shell's that turns unsafe mode on as it is enabled, as
# a developer does by hand in Looking Glass, so that the tests can ask the
# shell what it knows of the game's windows. GNOME 45 and later load an
# extension as a module that exports a class, earlier ones as a script of
# functions.
UNSAFE_MODE_UUID = "unsafe-mode@zaviltor.test"
UNSAFE_MODE_MODULE = """export default class UnsafeMode {
    enable() { global.context.unsafe_mode = true; }
    disable() { global.context.unsafe_mode = false; }
}
"""
UNSAFE_MODE_SCRIPT = """function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
"""


def _shell_home(home):
    """Makes the shell's home: the extension, and settings in a key file that
    enable it and say that the welcome tour has been offered already."""
    version = run(["gnome-shell", "--version"], capture_output=True, text=True, check=True).stdout
    major = re.search(r"(\d+)", version).group(1)
    extension = pathlib.Path(home) / ".local/share/gnome-shell/extensions" / UNSAFE_MODE_UUID
    extension.mkdir(parents=True)
    (extension / "metadata.json").write_text(
        json.dumps(
            {
                "uuid": UNSAFE_MODE_UUID,
                "name": "Unsafe mode for tests",
                "description": "Turns the shell's unsafe mode on.",
                "shell-version": [major],
            }
        )
    )
    (extension / "extension.js").write_text(
        UNSAFE_MODE_MODULE if int(major) >= 45 else UNSAFE_MODE_SCRIPT
    )
    settings = pathlib.Path(home) / ".config/glib-2.0/settings"
    settings.mkdir(parents=True)
    (settings / "keyfile").write_text(
        f"[org/gnome/shell]\nenabled-extensions=['{UNSAFE_MODE_UUID}']\n"
        f"welcome-dialog-last-shown-version='{major}'\n"
    )


class GnomeSettings:
    """GNOME's settings as a session keeps and serves them: a dconf database
    of the session's own, written by dconf's service; the settings portal
    (xdg-desktop-portal with GNOME's backend), which desktop programs read
    them from and which tells of each change; and on X11 GNOME's settings
    daemon for X (gsd-xsettings), which makes the X server's DPI of the
    text size, as Qt reads it. Each is started as the session starts it,
    once the shell shows the desktop."""

    def __init__(self, home):
        self.home = pathlib.Path(home)
        (self.home / "dconf-profile").write_text("user-db:user\n")
        self.processes = []

    def env(self):
        """Where GNOME's settings are kept, for whatever reads them."""
        return {
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "DCONF_PROFILE": str(self.home / "dconf-profile"),
        }

    def _start(self, env, name, command):
        process = subprocess.Popen(
            command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        self.processes.append((name, process))
        return process

    def start(self, shell_env, x11, portal=True):
        """Starts dconf's service and, with portal, the settings portal, and
        on x11 gsd-xsettings, each in the shell's environment."""
        env = dict(shell_env, **self.env(), GSETTINGS_BACKEND="dconf", XDG_CURRENT_DESKTOP="GNOME")
        self._start(env, "dconf's service", ["/usr/libexec/dconf-service"])
        wait_for("dconf's service on the session bus", lambda: _session_bus_has("ca.desrt.dconf"))
        if not portal:
            return
        self._start(
            env,
            "the portal's GNOME backend",
            ["/usr/libexec/xdg-desktop-portal-gnome", "--replace"],
        )
        wait_for(
            "the portal's GNOME backend on the session bus",
            lambda: _session_bus_has("org.freedesktop.impl.portal.desktop.gnome"),
        )
        self._start(env, "the settings portal", ["/usr/libexec/xdg-desktop-portal", "--replace"])
        wait_for(
            "the settings portal on the session bus",
            lambda: _session_bus_has("org.freedesktop.portal.Desktop"),
        )
        if x11:
            self._start(env, "gsd-xsettings", ["/usr/libexec/gsd-xsettings"])
            screen = Xdisplay.Display(shell_env["DISPLAY"])
            try:
                selection = screen.intern_atom("_XSETTINGS_S0")
                wait_for(
                    "gsd-xsettings owning X's settings",
                    lambda: screen.get_selection_owner(selection) != Xlib.X.NONE,
                )
            finally:
                screen.close()

    def write(self, key, value):
        """Writes a setting as GNOME's own settings do, through dconf's
        service, which tells every reader of the change."""
        env = dict(os.environ, **self.env())
        run(["dconf", "write", key, value], env=env, check=True)

    def stop(self):
        for name, process in reversed(self.processes):
            end(process, name)
        self.processes = []


@contextlib.contextmanager
def _gnome_session(x):
    """What GNOME Shell needs around it, as a GNOME session has it: a home of
    its own with settings kept in a key file there, and the extension that
    turns unsafe mode on; XDG_CURRENT_DESKTOP GNOME, which turns on what
    Debian sets for GNOME alone (attaching modal dialogs to their windows
    among it); and a system bus, a private one, since the shell stops at
    start-up where there is none. Yields the shell's environment. The
    shell's own accessibility bridge is off: nested, the shell's stage is a
    window of the X server that keeps the X server's focus, and Orca 48
    takes it for the active window and hears nothing of the game. So is that
    of mutter-x11-frames, the GTK 4 program that draws X11 windows' frames
    in GNOME 44 and later: Orca 48 takes a frame's activation, which comes
    after the game window's own, for the active window, and ignores the
    game's focus ("Ignoring event. Not for active window")."""
    home = tempfile.mkdtemp(prefix="zaviltor-shell-home-")
    _shell_home(home)
    settings = GnomeSettings(tempfile.mkdtemp(prefix="zaviltor-gnome-settings-"))
    system_bus, address = start_reporting(
        lambda fd: ["dbus-daemon", "--session", "--nofork", f"--print-address={fd}"]
    )
    try:
        yield settings, dict(
            x.env(),
            HOME=home,
            XDG_CURRENT_DESKTOP="GNOME",
            GSETTINGS_BACKEND="keyfile",
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_DATA_HOME=os.path.join(home, ".local/share"),
            DBUS_SYSTEM_BUS_ADDRESS=address,
            NO_AT_BRIDGE="1",
            GTK_A11Y="none",
        )
    finally:
        settings.stop()
        end(system_bus, "the system bus")
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(settings.home, ignore_errors=True)


@contextlib.contextmanager
def gnome_shell_nested(x, mode):
    """GNOME Shell on Wayland in a window of the X server, its screen of that
    mode ("800x600"), with no X11 of its own, in a GNOME session's
    surroundings (_gnome_session)."""
    with _gnome_session(x) as (settings, env), _compositor(
        "zaviltor-shell-",
        "zaviltor-shell",
        lambda runtime: [
            "gnome-shell",
            "--nested",
            "--wayland",
            "--no-x11",
            "--wayland-display=zaviltor-shell",
        ],
        dict(env, MUTTER_DEBUG_DUMMY_MODE_SPECS=mode),
        GnomeShell,
    ) as shell:
        shell.settings = settings
        yield shell


class GnomeShellOnX11(GnomeShell):
    """GNOME Shell as the X server's window manager and compositor, as in
    GNOME's X11 session: its clients are the X server's."""

    def __init__(self, x, process):
        super().__init__(RUNTIME_DIR, None, process)
        self.x = x

    def env(self, **extra):
        return self.x.env(**extra)


@contextlib.contextmanager
def gnome_shell_x11(x):
    """GNOME Shell as the window manager of the X server, in a GNOME session's
    surroundings (_gnome_session), once it manages the screen."""
    with _gnome_session(x) as (settings, env):
        process = subprocess.Popen(
            ["gnome-shell", "--x11", "--replace"],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        try:
            watch(process.pid, "GNOME Shell")
            wait_for(
                "GNOME Shell managing the screen",
                lambda: "window id"
                in run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                    env=x.env(),
                    capture_output=True,
                    text=True,
                ).stdout,
            )
            shell = GnomeShellOnX11(x, process)
            shell.settings = settings
            yield shell
        finally:
            unwatch(process.pid)
            end(process, "GNOME Shell")


class KWin(Compositor):
    """A running KWin, which runs scripts sent over D-Bus and writes what
    they print to its log."""

    def __init__(self, runtime, socket, process=None):
        super().__init__(runtime, socket, process)
        self.log = self.runtime / "kwin.log"
        self.scripts = 0

    def bring_back(self, caption):
        """Activates the window of that caption as the task manager does
        when the player clicks it there, minimised or not."""
        self._run(KWIN_ACTIVATE.replace("CAPTION", json.dumps(caption)), "zaviltor-activate")

    def windows(self):
        """What KWin knows of the dialogs and ordinary windows, each a dict:
        caption, active, modal, minimized, maximized, parent (the caption of
        the window it is a dialog of, or None), and frame (x, y, width,
        height)."""
        return json.loads(self._run(KWIN_WINDOWS, "zaviltor-windows"))

    def _run(self, code, prefix):
        """Runs the script, which prints what it has to say after MARK, and
        returns that."""
        self.scripts += 1
        name = f"{prefix}-{self.scripts}"
        script = self.runtime / f"{name}.js"
        script.write_text(code.replace("MARK", name))
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def call(method, *args):
            signature = "(" + "s" * len(args) + ")"
            return bus.call_sync(
                "org.kde.KWin",
                "/Scripting",
                "org.kde.kwin.Scripting",
                method,
                GLib.Variant(signature, args) if args else None,
                None,
                Gio.DBusCallFlags.NONE,
                10000,
                None,
            )

        call("loadScript", str(script), name)
        try:
            call("start")
            said = wait_for(
                f"KWin to run {name}",
                lambda: re.search(rf"{name} (.*)", self.log.read_text(errors="replace")),
                10,
            )
        finally:
            call("unloadScript", name)
        return said.group(1)

    def focused_window(self, log):
        """KWin's own answer (a script): the active window."""
        windows = self.windows()
        focused = next((w for w in windows if w["active"]), None)
        if not focused:
            return None

        def about(window):
            return {
                "title": window["caption"],
                "modal": window["modal"],
                "minimized": window["minimized"],
                "maximized": window["maximized"],
                "frame": window["frame"],
            }

        parent = next((w for w in windows if w["caption"] == focused["parent"]), None)
        return dict(
            about(focused),
            parent=parent and about(parent),
            namesakes=sum(w["caption"] == focused["caption"] for w in windows),
        )


# A KWin script that prints its windows as JSON after a mark: KWin 6 names
# them windows, KWin 5 clients. A window is maximised when KWin maximises it
# both ways (maximizeMode 3); KWin 5 does not say so to a script, and there
# it is maximised when its frame is the area a window is maximised to.
KWIN_WINDOWS = """(() => {
    const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
    const active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
    const rect = r => [r.x, r.y, r.width, r.height];
    print("MARK " + JSON.stringify(windows.filter(w => w.normalWindow || w.dialog).map(w => ({
        caption: w.caption, active: w === active, modal: w.modal, minimized: w.minimized,
        maximized: w.maximizeMode !== undefined ? w.maximizeMode === 3
            : JSON.stringify(rect(w.frameGeometry)) === JSON.stringify(rect(workspace.clientArea(KWin.MaximizeArea, w))),
        parent: w.transientFor ? w.transientFor.caption : null,
        frame: rect(w.frameGeometry)}))));
})();
"""


# A KWin script that activates the window of a caption, as the task manager
# does (KWin 6's activeWindow, KWin 5's activeClient), and prints "done".
KWIN_ACTIVATE = """(() => {
    const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
    const window = windows.find(w => w.caption === CAPTION);
    if (workspace.activeWindow !== undefined)
        workspace.activeWindow = window;
    else
        workspace.activeClient = window;
    print("MARK done");
})();
"""


def kwin_nested(x, width, height):
    """KWin in a window of the X server, its screen that size, with no X11
    of its own, its scripts' output in its log. It runs from a copy in its
    runtime folder: Debian gives kwin_wayland a file capability
    (cap_sys_resource), which a container may refuse to grant, and a copy
    has none."""

    def command(runtime):
        binary = pathlib.Path(runtime) / "kwin_wayland"
        shutil.copy(shutil.which("kwin_wayland"), binary)
        return [
            "sh",
            "-c",
            'exec "$0" "$@" >"$XDG_RUNTIME_DIR/kwin.log" 2>&1',
            str(binary),
            f"--x11-display={x.display}",
            "--socket=zaviltor-kwin",
            f"--width={width}",
            f"--height={height}",
        ]

    env = dict(x.env(), QT_LOGGING_RULES="kwin_scripting=true\nkwin_core.debug=true")
    env.pop(
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"
    )  # the compositor's own windows stay off the accessibility bus
    return _compositor("zaviltor-kwin-", "zaviltor-kwin", command, env, KWin)


# What GNOME Shell knows of the focused window: its title, whether it is
# modal (a modal dialog, Meta.WindowType.MODAL_DIALOG, which is 4, attached
# to the window it belongs to), whether it is minimised or maximised, its
# frame (x, y, width, height), the same of that window, and how many windows
# have its title.
FOCUSED = """(() => {
    const rect = r => [r.x, r.y, r.width, r.height];
    const about = w => ({title: w.get_title(), modal: w.get_window_type() === 4 && w.is_attached_dialog(),
                         minimized: w.minimized, maximized: w.get_maximized() !== 0, frame: rect(w.get_frame_rect())});
    const w = global.display.focus_window;
    if (!w)
        return null;
    const parent = w.get_transient_for();
    const namesakes = global.display.list_all_windows().filter(o => o.get_title() === w.get_title()).length;
    return Object.assign(about(w), {parent: parent ? about(parent) : null, namesakes});
})()"""


def wait_for_focused(what, compositor, log, accept):
    """Waits until accept, given what the compositor knows of the focused
    window (never None), returns something true, and returns that; fails
    with what the compositor last said."""
    seen = {}

    def probe():
        state = seen["state"] = compositor.focused_window(log)
        return state and accept(state)

    try:
        return wait_for(what, probe)
    except AssertionError as error:
        raise AssertionError(
            f"{error}; the compositor said of the focused window: {seen.get('state')}"
        ) from None


class X11Desktop:
    """A window manager on the X server, asked through the X server itself:
    the active window (_NET_ACTIVE_WINDOW), its title, the window it is
    transient for, its state (_NET_WM_STATE) and its frame. Answers the
    same questions as the Wayland compositors' probes."""

    def __init__(self, x, name, process):
        self.x, self.name, self.process = x, name, process
        self.display = Xdisplay.Display(x.display)
        self.root = self.display.screen().root
        self.atoms = {}

    def env(self, **extra):
        return self.x.env(**extra)

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.display.intern_atom(name)
        return self.atoms[name]

    def _property(self, window, name, kind=Xlib.X.AnyPropertyType):
        reply = window.get_full_property(self.atom(name), kind)
        return reply.value if reply else None

    def _about(self, window):
        states = self._property(window, "_NET_WM_STATE") or []
        title = self._property(window, "_NET_WM_NAME", self.atom("UTF8_STRING"))
        extents = self._property(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        geometry = window.get_geometry()
        at = window.translate_coords(self.root, 0, 0)
        left, right, top, bottom = extents
        maximised = {
            self.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
            self.atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
        }
        return {
            "title": title.decode() if isinstance(title, bytes) else title,
            "modal": self.atom("_NET_WM_STATE_MODAL") in states,
            "minimized": self.atom("_NET_WM_STATE_HIDDEN") in states,
            "maximized": maximised <= set(states),
            "frame": [
                -at.x - left,
                -at.y - top,
                geometry.width + left + right,
                geometry.height + top + bottom,
            ],
            "id": window.id,
        }

    def windows(self):
        """The windows the window manager manages, as focused_window says
        of each (without parent and namesakes)."""
        listed = self._property(self.root, "_NET_CLIENT_LIST") or []
        return [self._about(self.display.create_resource_object("window", w)) for w in listed]

    def property(self, window, name, kind=Xlib.X.AnyPropertyType):
        """A property of that window (an id), as python-xlib reads it, or None."""
        return self._property(
            self.display.create_resource_object("window", int(window)), name, kind
        )

    def frame(self, window):
        """The framed window's left, top, width and height on the screen, or
        None before the window manager has framed it."""
        resource = self.display.create_resource_object("window", int(window))
        try:
            if self._property(resource, "_NET_FRAME_EXTENTS") is None:
                return None
            return tuple(self._about(resource)["frame"])
        except Xlib.error.BadWindow:
            return None  # it is gone as it is asked

    def icon_sizes(self, window):
        """The square sizes of the window's _NET_WM_ICON: each icon is its
        width, its height and that many pixels."""
        data, sizes = list(self.property(window, "_NET_WM_ICON") or []), set()
        while len(data) >= 2:
            width, height = data[0], data[1]
            if width == height:
                sizes.add(width)
            data = data[2 + width * height :]
        return sizes

    def wm_class(self, window):
        """The window's WM_CLASS: its instance and its class."""
        value = self.property(window, "WM_CLASS", Xlib.Xatom.STRING) or b""
        return tuple(part.decode() for part in value.split(b"\0") if part)

    def atom_names(self, window, name):
        """The names of the atoms a property of the window lists."""
        return [self.display.get_atom_name(a) for a in self.property(window, name) or []]

    def iconic(self, window):
        """Whether the window is iconic (minimised), by its WM_STATE."""
        state = self.property(window, "WM_STATE")
        return bool(state) and state[0] == Xlib.Xutil.IconicState

    def frame_extents(self, window):
        """The frame's left, right, top and bottom around that window."""
        return tuple(
            self._property(
                self.display.create_resource_object("window", int(window)), "_NET_FRAME_EXTENTS"
            )
            or (0, 0, 0, 0)
        )

    def user_time(self, window):
        """The window's _NET_WM_USER_TIME, the time of the last input its
        program says it had, or None."""
        value = self._property(
            self.display.create_resource_object("window", int(window)), "_NET_WM_USER_TIME"
        )
        return value[0] if value else None

    def stacking(self):
        """The managed windows' ids from the bottom up."""
        return list(self._property(self.root, "_NET_CLIENT_LIST_STACKING") or [])

    def focused_window(self, log=None):
        """What the X server says of the active window, a dict as the
        Wayland probes give it, with its id; None if none is active."""
        active = self._property(self.root, "_NET_ACTIVE_WINDOW")
        if not active or not active[0]:
            return None
        try:
            window = self.display.create_resource_object("window", active[0])
            state = self._about(window)
            parent = window.get_wm_transient_for()
            state["parent"] = self._about(parent) if parent else None
        except Xlib.error.BadWindow:
            return None  # it is gone as it is asked
        state["namesakes"] = sum(w["title"] == state["title"] for w in self.windows())
        return state


def _session_bus_has(name):
    """Whether the session bus has that name owned."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync(
        "org.freedesktop.DBus",
        "/org/freedesktop/DBus",
        "org.freedesktop.DBus",
        "NameHasOwner",
        GLib.Variant("(s)", (name,)),
        GLib.VariantType("(b)"),
        Gio.DBusCallFlags.NONE,
        10000,
        None,
    )
    return reply.unpack()[0]


@contextlib.contextmanager
def _global_shortcuts(x):
    """KDE's global shortcuts (Alt+F4 among them), as a KDE session on X11
    has them: Plasma 6's kglobalacceld, which the session starts (nothing
    starts it on request), once it owns its name on the session bus; Plasma
    5's kglobalaccel5 is started by the session bus when KWin asks, with the
    display in the bus's activation environment (else it cannot reach the
    display, and KWin crashes)."""
    run(["dbus-update-activation-environment", f"DISPLAY={x.display}"], check=True)
    daemon = next(iter(pathlib.Path("/usr/lib").glob("*/libexec/kglobalacceld")), None)
    if daemon is None:
        yield
        return
    process = subprocess.Popen(
        [str(daemon)], env=x.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
    )
    try:

        def owned():
            assert process.poll() is None, f"kglobalacceld ended with {process.returncode}"
            return _session_bus_has("org.kde.kglobalaccel")

        wait_for("kglobalacceld on the session bus", owned)
        yield
    finally:
        end(process, "kglobalacceld")


@contextlib.contextmanager
def x11_window_manager(x, name):
    """A window manager on the X server, openbox or kwin_x11 (KDE Plasma's
    X11 session's), once it has taken charge: X11Desktop. KWin starts as a
    session starts it, with its global shortcuts (_global_shortcuts), and
    without its crash handler, which would start it again on a later X
    server of the same number."""
    with contextlib.ExitStack() as stack:
        if name == "kwin_x11":
            stack.enter_context(_global_shortcuts(x))
            command, env = ["kwin_x11", "--replace"], x.env(KDE_DEBUG="1")
        else:
            command, env = ["openbox", "--sm-disable"], x.env()
        process = subprocess.Popen(
            command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        desktop = X11Desktop(x, name, process)
        watch(process.pid, name)
        try:

            def in_charge():
                check = desktop._property(desktop.root, "_NET_SUPPORTING_WM_CHECK")
                return (
                    check
                    and desktop._property(desktop.root, "_NET_CLIENT_LIST_STACKING") is not None
                )

            wait_for(f"{name} to take charge", in_charge)
            yield desktop
        finally:
            unwatch(process.pid)
            end(process, name)
            desktop.display.close()
