"""The Wayland compositors the end-to-end tests run the game in, each a
context manager that yields a Compositor once its socket is there, and ends
it, and its runtime folder, when the block ends: Weston headless, Weston
nested in an X server, and GNOME Shell nested in an X server as a GNOME
session has it."""

import contextlib
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

from gi.repository import Gio, GLib

from xsession import game_env, wait_for


class Compositor:
    """A running compositor: its runtime folder, and the environment a
    Wayland client of it runs in."""

    def __init__(self, runtime, socket):
        self.runtime = pathlib.Path(runtime)
        self.socket = socket

    def env(self, **extra):
        return game_env(XDG_RUNTIME_DIR=str(self.runtime), WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland",
                        **extra)


@contextlib.contextmanager
def _compositor(prefix, socket, command, env, timeout, kind=Compositor):
    runtime = tempfile.mkdtemp(prefix=prefix)
    process = subprocess.Popen(command(runtime), env=dict(env, XDG_RUNTIME_DIR=runtime),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the compositor", lambda: os.path.exists(os.path.join(runtime, socket)), timeout)
        yield kind(runtime, socket)
    finally:
        process.terminate()
        process.wait(timeout=10)
        shutil.rmtree(runtime, ignore_errors=True)


def weston_headless():
    """Weston with no screen at all, which takes no synthetic input."""
    return _compositor("zaviltor-wayland-", "zaviltor-test",
                       lambda runtime: ["weston", "--backend=headless-backend.so", "--socket=zaviltor-test",
                                        "--idle-time=0"], os.environ, 15)


def weston_nested(x, width, height):
    """Weston in a window of the X server, without a panel or a lock."""
    def command(runtime):
        config = pathlib.Path(runtime) / "weston.ini"
        config.write_text("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n")
        return ["weston", f"--config={config}", "--backend=x11-backend.so", "--use-pixman", f"--width={width}",
                f"--height={height}", "--socket=zaviltor-nested"]
    return _compositor("zaviltor-wayland-", "zaviltor-nested", command, x.env(), 15)


class GnomeShell(Compositor):
    """A running GNOME Shell, which answers JavaScript over D-Bus (Eval) once
    unsafe mode is on."""

    def eval(self, code):
        """The value of the JavaScript, as the shell writes it (JSON); raises
        if the shell refuses or fails."""
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        ok, value = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                                  GLib.Variant("(s)", (code,)), GLib.VariantType("(bs)"),
                                  Gio.DBusCallFlags.NONE, 10000, None).unpack()
        if not ok:
            raise RuntimeError(f"the shell did not evaluate {code!r}: {value!r}")
        return value

    def unsafe_mode_on(self, x):
        """Turns unsafe mode on, as a developer does, in Looking Glass: Alt+F2,
        "lg", then the assignment; until Eval answers."""
        def answers():
            try:
                return self.eval("global.context.unsafe_mode") == "true"
            except (RuntimeError, GLib.Error):
                pass
            x.xdotool("mousemove", 10, 300)
            x.xdotool("key", "Escape", "Escape", "alt+F2")
            time.sleep(1)
            x.xdotool("type", "--delay", "30", "lg")
            x.xdotool("key", "Return")
            time.sleep(1)
            x.xdotool("type", "--delay", "20", "global.context.unsafe_mode = true")
            x.xdotool("key", "Return", "Escape")
            time.sleep(0.5)
            return False
        wait_for("unsafe mode", answers, 90)


@contextlib.contextmanager
def gnome_shell_nested(x, mode):
    """GNOME Shell in a window of the X server, its screen of that mode
    ("800x600"), with no X11 of its own, in a home of its own with settings
    kept in memory. As in a GNOME session, XDG_CURRENT_DESKTOP is GNOME, which
    turns on what Debian sets for GNOME alone (attaching modal dialogs to
    their windows among it), and there is a system bus: a private one, since
    the shell stops at start-up where there is none."""
    home = tempfile.mkdtemp(prefix="zaviltor-shell-home-")
    read, write = os.pipe()
    system_bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write}"],
                                  pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        address = pipe.readline().strip()
    env = dict(x.env(), HOME=home, XDG_CURRENT_DESKTOP="GNOME", GSETTINGS_BACKEND="memory",
               DBUS_SYSTEM_BUS_ADDRESS=address, MUTTER_DEBUG_DUMMY_MODE_SPECS=mode)
    try:
        with _compositor("zaviltor-shell-", "zaviltor-shell",
                         lambda runtime: ["gnome-shell", "--nested", "--wayland", "--no-x11",
                                          "--wayland-display=zaviltor-shell"],
                         env, 60, GnomeShell) as shell:
            yield shell
    finally:
        system_bus.terminate()
        system_bus.wait(timeout=10)
        shutil.rmtree(home, ignore_errors=True)
