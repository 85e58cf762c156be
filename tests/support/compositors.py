"""The Wayland compositors the end-to-end tests run the game in, each a
context manager that yields a Compositor once its socket is there, and ends
it, and its runtime folder, when the block ends: Weston headless, Weston
nested in an X server, and GNOME's mutter nested in an X server."""

import contextlib
import os
import pathlib
import shutil
import subprocess
import tempfile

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
def _compositor(prefix, socket, command, env, timeout):
    runtime = tempfile.mkdtemp(prefix=prefix)
    process = subprocess.Popen(command(runtime), env=dict(env, XDG_RUNTIME_DIR=runtime),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the compositor", lambda: os.path.exists(os.path.join(runtime, socket)), timeout)
        yield Compositor(runtime, socket)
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


def mutter_nested(x, mode):
    """GNOME's compositor in a window of the X server, its screen of that
    mode ("480x520"), with no X11 of its own."""
    return _compositor("zaviltor-mutter-", "zaviltor-mutter",
                       lambda runtime: ["mutter", "--nested", "--wayland", "--no-x11",
                                        "--wayland-display=zaviltor-mutter"],
                       dict(x.env(), MUTTER_DEBUG_DUMMY_MODE_SPECS=mode), 30)
