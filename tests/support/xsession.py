"""A private X server and the helpers the end-to-end tests use on it: real
mouse and keyboard input through XTEST (xdotool), the accessibility tree over
AT-SPI (pyatspi), and screenshots (ImageMagick)."""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from waiting import ended, run, wait_for, watch, unwatch, state_of

# Waits are bounded by silence (waiting.py): every helper that starts a
# process the tests depend on has the waits watch it.
RUNTIME_DIR = os.environ.get("XDG_RUNTIME_DIR", "")

# Roles are compared by number: their names change between at-spi2-core
# releases ("push button" became "button" in 2.56), their numbers do not.
DIALOG = pyatspi.ROLE_DIALOG
# A box: a dialog for the game's messages, an alert for errors and warnings.
BOX = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
ALERT = pyatspi.ROLE_ALERT
FRAME = pyatspi.ROLE_FRAME
LABEL = pyatspi.ROLE_LABEL
PUSH_BUTTON = pyatspi.ROLE_PUSH_BUTTON
TEXT = pyatspi.ROLE_TEXT


def in_private_session(argv):
    """Runs this script again inside a D-Bus session of its own, with a runtime
    folder of its own, unless it already is: the accessibility bus keeps its
    socket there, and tests running side by side must not share it."""
    if os.environ.get("ZAVILTOR_TEST_SESSION"):
        return
    runtime = tempfile.mkdtemp(prefix="zaviltor-test-")
    env = dict(os.environ, ZAVILTOR_TEST_SESSION="1", XDG_RUNTIME_DIR=runtime)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    code = run(["dbus-run-session", "--", sys.executable, *argv], env=env).returncode
    shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(code)


def game_env(**extra):
    """The environment the game runs in: this one without anything that would
    pick another display, scale or locale (a desktop's text size among them),
    plus the given variables."""
    env = dict(os.environ)
    for name in (
        "DISPLAY",
        "WAYLAND_DISPLAY",
        "QT_QPA_PLATFORM",
        "QT_SCALE_FACTOR",
        "LC_ALL",
        "LC_NUMERIC",
        "XDG_CURRENT_DESKTOP",
        "GSETTINGS_BACKEND",
        "DCONF_PROFILE",
    ):
        env.pop(name, None)
    env.update(
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        LANG="C.UTF-8",
        XDG_RUNTIME_DIR=RUNTIME_DIR,
    )
    env.update(extra)
    return env


def start_reporting(command, **popen):
    """Starts a daemon that says where it can be reached in one line on a
    pipe: command(fd) gives its argument list, which names the pipe's
    descriptor. Returns the process and the line, empty where the daemon
    wrote none before it ended."""
    read, write = os.pipe()
    process = subprocess.Popen(
        command(write),
        pass_fds=(write,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        **popen,
    )
    os.close(write)
    with os.fdopen(read) as pipe:
        return process, pipe.readline().strip()


class XServer:
    """Xvfb on a free display; as a context manager, ended when the block ends."""

    def __init__(self, size="1024x768x24", dpi=96):
        self.process, number = start_reporting(
            lambda fd: [
                "Xvfb",
                "-displayfd",
                str(fd),
                "-screen",
                "0",
                size,
                "-dpi",
                str(dpi),
                "-nolisten",
                "tcp",
                "-noreset",
            ]
        )
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        watch(self.process.pid, "the X server")

    def env(self, **extra):
        return game_env(DISPLAY=self.display, **extra)

    def xdotool(self, *args):
        return run(
            ["xdotool", *map(str, args)], env=self.env(), check=True, capture_output=True, text=True
        ).stdout

    def game_window(self):
        """The id of the game's window once it is on screen."""
        try:
            return wait_for(
                "the game's window on screen",
                lambda: self.xdotool("search", "--onlyvisible", "--name", "^Zaviltor$").split()[0],
            )
        except AssertionError as error:
            tree = run(
                ["xwininfo", "-root", "-tree"], env=self.env(), capture_output=True, text=True
            ).stdout
            raise AssertionError(f"{error}; the server's windows:\n{tree}") from None

    def activate(self, window):
        """Asks the window manager to activate the window until it has."""

        def active():
            self.xdotool("windowactivate", window)
            return self.xdotool("getactivewindow").strip() == window

        wait_for("the window to be active", active)

    def screenshot(self, path, window="root", crop=None):
        args = ["import", "-window", str(window)]
        if crop:
            args += ["-crop", crop, "+repage"]
        run(args + [str(path)], env=self.env(), check=True)

    def close(self):
        unwatch(self.process.pid)
        self.process.terminate()
        self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


@contextlib.contextmanager
def window_manager(x):
    """Openbox on the X server, once it has taken charge, for as long as the block runs."""
    wm = subprocess.Popen(
        ["openbox", "--sm-disable"],
        env=x.env(),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    watch(wm.pid, "openbox")
    try:
        wait_for(
            "the window manager",
            lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)"
            in run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                env=x.env(),
                capture_output=True,
                text=True,
            ).stdout,
        )
        yield wm
    finally:
        unwatch(wm.pid)
        wm.terminate()
        wm.wait()


@contextlib.contextmanager
def running_game(command, env, **popen):
    """Starts the game (a command, or an executable's path) in that
    environment once the session's accessibility bus is up, waits for it on
    the bus, and yields the process and its accessible application; ends the
    game, if it is still running, when the block ends. Further keywords go
    to subprocess.Popen."""
    application("")  # brings up the accessibility bus before the game looks for it
    game = subprocess.Popen(command if isinstance(command, list) else [command], env=env, **popen)
    watch(game.pid, "the game")
    try:
        app = wait_for(
            "the game on the accessibility bus",
            lambda: (a := application("zaviltor")) and a.get_process_id() == game.pid and a,
        )
        yield game, app
    finally:
        unwatch(game.pid)
        stop(game)


def ended_cleanly(game):
    """Waits for the game to end by itself and checks its exit code; where it
    does not end, says what it and the rest were doing."""
    code = ended(game, "the game to end")
    assert code == 0, f"exit code {code}"


def threads_of(pid):
    """Where the process's threads are (waiting.state_of)."""
    return state_of(pid)


def stop(game):
    """Ends the game if it is still running, as a test's last word."""
    if game is not None and game.poll() is None:
        game.kill()
        game.wait()


def application(name):
    """The accessible application of that name, if it is on the bus."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def role_name(role):
    """A role, or any of several, as words, for messages."""
    if isinstance(role, tuple):
        return " or ".join(role_name(r) for r in role)
    return getattr(role, "value_nick", str(role)).replace("-", " ")


def find(node, role, name=None, startswith=None):
    """The first descendant with that role (a pyatspi.ROLE_ constant, or a
    tuple of them) whose name matches, if any."""
    roles = role if isinstance(role, tuple) else (role,)

    def matches(n):
        if n.getRole() not in roles:
            return False
        if name is not None and n.name != name:
            return False
        return startswith is None or n.name.startswith(startswith)

    return pyatspi.findDescendant(node, matches, True)


def text_of(node):
    return node.queryText().getText(0, -1)


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def drag(x, grip, by, *held):
    """Drags with the left button from the grip by that much, in ten steps
    as a hand moves, with those keys held."""
    for key in held:
        x.xdotool("keydown", key)
    x.xdotool("mousemove", *grip, "mousedown", "1")
    for step in range(1, 11):
        x.xdotool("mousemove", grip[0] + by[0] * step // 10, grip[1] + by[1] * step // 10)
        time.sleep(0.05)
    x.xdotool("mouseup", "1")
    for key in held:
        x.xdotool("keyup", key)


def active(node):
    return node.getState().contains(pyatspi.STATE_ACTIVE)


def focused_state(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


if __name__ == "__main__":
    # xsession.py [--accessibility] COMMAND...: runs the command on the xcb
    # platform in a private Xvfb, as the benchmarks do, and exits with its
    # exit code; with --accessibility, once the session's accessibility bus
    # is up, so that Qt's accessibility bridge finds it.
    command = sys.argv[1:]
    if command[:1] == ["--accessibility"]:
        command = command[1:]
        application("")
    server = XServer()
    try:
        code = run(
            command, env=dict(os.environ, DISPLAY=server.display, QT_QPA_PLATFORM="xcb")
        ).returncode
    finally:
        server.close()
    sys.exit(code)
