"""The game's boxes under X11 window managers, openbox and kwin_x11 (KDE
Plasma 5's X11 session), with real input through XTEST: one table of the
ways a player may try to get past a box, each row a window manager, a way
and the way the box is then closed. After each way, the box must still be
in front of the game window and active with OK focused; after each close,
the game window must be active again with the keyboard focus on "smíchat",
which had it before the box, and must take a key there. What each window
manager says comes from the X server (the active window, the window it is
transient for, its state, the stacking order), what the game says from the
accessibility bus. A screenshot after each row is saved in the output
folder, to be looked at."""

import dataclasses
from typing import Callable

from compositors import wait_for_focused, x11_window_manager
from game_texts import SUCCESS
from xsession import (
    BOX,
    FRAME,
    LABEL,
    PUSH_BUTTON,
    XServer,
    active,
    centre,
    drag,
    ended_cleanly,
    find,
    focused_state,
    running_game,
    wait_for,
)


class Session:
    """The game running under one window manager."""

    def __init__(self, x, out, desktop, game, app):
        self.x, self.out, self.desktop, self.game, self.app = x, out, desktop, game, app
        self.frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
        self.mix = find(self.frame, PUSH_BUTTON, "smíchat")
        self.box = self.ok = None

    def state(self):
        return self.desktop.focused_window()

    def game_window(self):
        """The game window as the window manager has it now."""
        return next(w for w in self.desktop.windows() if w["title"] == "Zaviltor")

    def on_game(self, dx, dy):
        """That point of the game window's inside, the form, from its top
        left corner."""
        window = self.game_window()
        left, _, top, _ = self.desktop.frame_extents(window["id"])
        return window["frame"][0] + left + dx, window["frame"][1] + top + dy

    def on_caption(self, dx):
        """A point of the game window's caption bar, dx from its left edge."""
        fx, fy, _, _ = self.game_window()["frame"]
        top = self.desktop.frame_extents(self.game_window()["id"])[2]
        return fx + dx, fy + top // 2

    def dragged(self, by):
        """Drags the game window by its caption bar, and where the window
        manager moves a window while its modal dialog is up (openbox does,
        kwin_x11 5.27 leaves it where it stands), waits until it has moved
        it by about that much (a window manager starts a drag only once the
        pointer has gone a few pixels)."""
        before = self.game_window()["frame"]
        drag(self.x, self.on_caption(60), by)
        if self.desktop.name not in MOVE_BLOCKED_WINDOWS:
            return

        def moved():
            now = self.game_window()["frame"]
            return now[:2] != before[:2] and all(
                abs(n - b - d) <= 8 for n, b, d in zip(now, before, by)
            )

        wait_for(f"the game window moved by {by}", moved)

    def window_back(self, after):
        """Waits until the game window is active, as the X server and the
        accessibility bus say, with "smíchat" focused (the next row opens the
        box with the space bar there)."""
        wait_for_focused(
            f"the game window active after {after}",
            self.desktop,
            None,
            lambda state: state["title"] == "Zaviltor"
            and active(self.frame)
            and focused_state(self.mix),
        )
        print(f"after {after}: the game window active, smíchat focused")

    def open_box(self, how):
        """Opens the box by how ("click" or "key", the space bar on the
        focused smíchat) and waits until it is in front."""
        if how == "click":
            self.x.xdotool("mousemove", *centre(self.mix), "click", "1")
        else:
            self.x.xdotool("key", "space")
        self.box = wait_for(f"the box opened by {how}", lambda: find(self.app, BOX, "zaviltor"))
        wait_for("its text", lambda: find(self.box, LABEL, SUCCESS))
        self.ok = find(self.box, PUSH_BUTTON, "OK")
        self.in_front(f"opening by {how}")

    def in_front(self, after):
        """Waits until the box is active and above the game window, OK
        focused, and the window manager has it as the game window's modal
        dialog."""
        try:
            state = wait_for_focused(
                f"the box in front and active after {after}",
                self.desktop,
                None,
                lambda state: (
                    active(self.box)
                    and focused_state(self.ok)
                    and state["title"] == "zaviltor"
                    and state["namesakes"] == 1
                    and state["modal"]
                    and not state["minimized"]
                    and state["parent"]
                    and state["parent"]["title"] == "Zaviltor"
                    and not state["parent"]["minimized"]
                    and state
                ),
            )
        except AssertionError:
            self.x.screenshot(
                self.out / f"zaviltor-{self.desktop.name}-failed-{after.replace(' ', '-')}.png"
            )
            raise
        order = self.desktop.stacking()
        assert order.index(state["id"]) > order.index(
            state["parent"]["id"]
        ), f"after {after} the box is below the game window: {order}"
        self.x.screenshot(self.out / f"zaviltor-{self.desktop.name}-{after.replace(' ', '-')}.png")
        print(f"after {after}: the box in front and active with OK focused, at {state['frame']}")

    def close_box(self, close):
        close.act(self)
        wait_for(
            f"the box to close by {close.name}", lambda: find(self.app, BOX, "zaviltor") is None
        )
        self.window_back(close.name)


@dataclasses.dataclass(frozen=True)
class Action:
    """Something the player does: its name, and how it is done."""

    name: str
    act: Callable[[Session], None]


def click(point):
    return lambda s: s.x.xdotool("mousemove", *point(s), "click", "1")


def click_on_game(dx, dy):
    """A click on that point of the game window, which the game has seen
    once its _NET_WM_USER_TIME has moved on (Qt sets it as a window it shows
    is clicked, blocked or not, before it asks for the box): what the window
    manager does at the click is done by then, and the box must then come
    and stay in front."""

    def act(s):
        before = s.desktop.user_time(s.game_window()["id"])
        s.x.xdotool("mousemove", *s.on_game(dx, dy), "click", "1")
        wait_for(
            "the game to see the click",
            lambda: s.desktop.user_time(s.game_window()["id"]) != before,
        )

    return act


def keys(*pressed):
    return lambda s: s.x.xdotool(*pressed)


# The window managers that move a window blocked by its modal dialog when it
# is dragged.
MOVE_BLOCKED_WINDOWS = ("openbox",)

# The ways past a box, on each window manager: clicks on the game window,
# on one of its fields and where there is none, a drag of it, and the
# window switcher.
WAYS = (
    Action("a click on the rules box", click_on_game(150, 100)),
    Action("a click on the form beside the counts", click_on_game(150, 360)),
    Action("a click on the heading", click_on_game(150, 30)),
    Action("a drag of the game window", lambda s: s.dragged((60, 40))),
    Action("the window switcher", keys("keydown", "alt", "key", "Tab", "keyup", "alt")),
)

# The ways a box is closed, each row the next one in turn: its button by the
# keyboard and by the mouse, Esc, and the window manager's close (Alt+F4).
CLOSES = (
    Action("Return", keys("key", "Return")),
    Action("a click on OK", click(lambda s: centre(s.ok))),
    Action("Esc", keys("key", "Escape")),
    Action("Alt+F4 on the box", keys("key", "alt+F4")),
)


def x11_box_table(name, executable, out):
    """Every way past a box under that window manager, each followed by the
    next way to close the box, in the table's order; then Alt+F4 on the
    game window ends the game."""
    out.mkdir(parents=True, exist_ok=True)
    with XServer() as x, x11_window_manager(x, name) as desktop, running_game(
        executable, x.env()
    ) as (game, app):
        s = Session(x, out, desktop, game, app)
        wait_for_focused(
            "the game window active at the start",
            desktop,
            None,
            lambda state: state["title"] == "Zaviltor" and active(s.frame),
        )
        s.open_box("click")
        for number, way in enumerate(WAYS):
            way.act(s)
            s.in_front(way.name)
            s.close_box(CLOSES[number % len(CLOSES)])
            s.open_box("key")
        s.close_box(CLOSES[0])
        x.xdotool("key", "alt+F4")
        ended_cleanly(game)
        print(f"under {name}, Alt+F4 on the game window ended the game")
