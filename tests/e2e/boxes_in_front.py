"""The game's boxes on real Wayland desktops, nested in Xvfb, with real input
through XTEST: one table of the ways a player may try to get past a box,
each row a compositor and a way. After each, the box must still be in front
of the game and active with OK focused, and must not have been made again.

Each compositor is asked through its own probe, which answers the same
questions (the focused window, the window it belongs to, modal or not,
minimised, maximised): GNOME Shell's JavaScript (Eval), a KWin script, and,
for Weston, which can be asked nothing, the game's protocol log. Beside it
stand the active window and the focus on the accessibility bus, and the
protocol log, which shows how the box was declared modal before it was
drawn. Where the real screen reader, Orca, listens, it must announce the box
once for as long as nothing takes the keyboard from the game. A screenshot
after each row is saved in the output folder, to be looked at."""

import contextlib
import dataclasses
import re
import shutil
from typing import Callable

from compositors import gnome_shell_nested, kwin_nested, wait_for_focused, weston_nested
from game_texts import SUCCESS
from protocol_log import (
    declared_modal,
    first_drawn,
    keyboard_on,
    logged_game,
    received,
    surface_under,
    toplevels,
    window_width,
)
from screen_reader import screen_reader
from waiting import Lost
from xsession import (
    BOX,
    FRAME,
    LABEL,
    PUSH_BUTTON,
    XServer,
    active,
    drag,
    ended_cleanly,
    find,
    focused_state,
    wait_for,
)

# The protocols by which a compositor may be told that a box is modal.
MODALITY_PROTOCOLS = ("xdg_wm_dialog_v1", "gtk_shell1")


class Session:
    """The game running on one desktop, with the box it has open."""

    def __init__(self, x, out, name, compositor, log, game, app, bare):
        self.x, self.out, self.name, self.bare = x, out, name, bare
        self.compositor, self.log, self.game, self.app = compositor, log, game, app
        self.frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
        self.box = self.ok = self.box_toplevel = self.box_surface = None
        self.made = 0
        self.game_surface = None
        self.game_at = None

    def state(self):
        return self.compositor.focused_window(self.log)

    def window_active(self, when):
        """Waits until the game's window is active and focused, as the
        accessibility bus and the compositor say."""
        wait_for_focused(
            f"the window active {when}",
            self.compositor,
            self.log,
            lambda state: active(self.frame) and state["title"] == "Zaviltor",
        )
        self.game_surface = toplevels(self.log)[0][1]

    def sees_maximised(self, desktop):
        """Checks that the compositor's probe sees the game window maximised
        and put back again, each as the player does it there: what the probe
        says of a box is then worth asking."""
        before = self.game_at
        framed = self.state()["frame"]
        game = toplevels(self.log)[0][0]
        for maximised in (True, False):
            # Where Qt draws the caption bar, the game's request shows that
            # the click took effect.
            asked = (
                rf"-> xdg_toplevel[@#]{game}\.{'set' if maximised else 'unset'}_maximized\(\)"
                if desktop.asks_to_maximise
                else None
            )
            self.do(
                f"{'maximising' if maximised else 'putting back'} the game window",
                desktop.maximise,
                asked,
            )
            # The compositor may say that a window is maximised before its
            # frame has grown: waited for as a whole.
            wait_for_focused(
                f"the game window {'maximised' if maximised else 'put back'}",
                self.compositor,
                self.log,
                lambda state: state["title"] == "Zaviltor"
                and state["maximized"] == maximised
                and (not maximised or not framed or state["frame"] != framed),
            )
            self.game_at = self.where()[0] if maximised else before
        self.game_at = self.where()[0]
        print(f"the compositor saw the game window maximised and put back, at {self.game_at}")

    def open_box(self):
        """Opens a box and checks how the compositor was told of it: modal
        wherever the compositor offers a way to say so, with Qt's own
        xdg-dialog where Qt speaks it, and through one protocol alone."""
        before = len(toplevels(self.log))
        find(self.frame, PUSH_BUTTON, "smíchat").queryAction().doAction(0)
        self.box = wait_for("the box", lambda: find(self.app, BOX, "zaviltor"))
        wait_for("its text", lambda: find(self.box, LABEL, SUCCESS))
        self.ok = find(self.box, PUSH_BUTTON, "OK")
        made = wait_for(
            "the box's toplevel", lambda: (t := toplevels(self.log)) and len(t) == before + 1 and t
        )
        self.made = len(made)
        self.box_toplevel, self.box_surface = made[-1]
        # The box is on the accessibility bus as it is shown, before it is
        # drawn, and how it was declared is known once it is drawn.
        wait_for("the box drawn", lambda: first_drawn(self.log, *made[-1]))
        text = self.log.read_text(errors="replace")
        said = [
            p
            for p in MODALITY_PROTOCOLS + ("xdg_activation_v1",)
            if re.search(rf'global\(\d+, "{p}"', text)
        ]
        offered = [p for p in said if p in MODALITY_PROTOCOLS]
        assert not (
            self.bare and said
        ), f"this compositor offers {said}: the rows are for one that offers none"
        bound_gtk_shell = re.search(r"wl_registry[@#]\d+\.bind\(\d+, \"gtk_shell1\"", text)
        how = self.declared = declared_modal(self.log, *made[-1])
        assert bool(how) == bool(
            offered
        ), f"the box, xdg_toplevel {made[-1][0]}, was declared modal with {how}, and the compositor offers {offered}"
        assert not (
            how == "xdg_dialog_v1.set_modal" and bound_gtk_shell
        ), "gtk_shell1 was bound beside xdg-dialog"
        if "xdg_wm_dialog_v1" in offered and not bound_gtk_shell:
            assert (
                how == "xdg_dialog_v1.set_modal"
            ), f"the box was declared modal with {how}, not xdg-dialog"
        print(
            f"the box, xdg_toplevel {made[-1][0]}, declared modal with {how} before it was drawn; "
            f"the compositor offers {offered or 'no way to say so'}"
        )

    def in_front(self, after):
        """Waits until the box is in front, active, OK focused, and what the
        compositor says of it is right as a whole (a box maximised is put
        back to its own size only once the game has heard of it); returns
        what the compositor said."""
        modal = self.declared is not None
        state = wait_for_focused(
            f"the box in front and active after {after}",
            self.compositor,
            self.log,
            lambda state: (
                active(self.box)
                and focused_state(self.ok)
                and state["title"] == "zaviltor"
                and state["namesakes"] == 1
                and state["modal"] == modal
                and not state["minimized"]
                and not state["maximized"]
                and state["parent"]
                and state["parent"]["title"] == "Zaviltor"
                and not state["parent"]["minimized"]
                and state
            ),
        )
        assert (
            len(toplevels(self.log)) == self.made
        ), f"after {after}, the box was made again: {toplevels(self.log)}"
        self.x.screenshot(
            self.out / f"zaviltor-{self.name}-{after.replace(' ', '-').replace(chr(39), '')}.png",
            crop="800x600+0+0",
        )
        frames = (
            f"; the box at {state['frame']}, the game at {state['parent']['frame']}"
            if state["frame"]
            else ""
        )
        print(
            f"after {after}: the box, {'a modal dialog' if modal else 'a dialog'} of the game, in front and active "
            f"with OK focused{frames}"
        )
        return state

    def close_box(self):
        self.x.xdotool("key", "Return")
        wait_for("the box to close", lambda: find(self.app, BOX, "zaviltor") is None)
        self.window_active("again after the box")

    def close_game(self, key):
        """Sends the key that closes the game window, once the window is
        active (close_box waited for it), until the protocol log shows that
        the compositor asked the game to close (xdg_toplevel.close): a key
        sent while the compositor still ends a drag may be lost. Then the
        game must end cleanly."""
        game = toplevels(self.log)[0][0]
        self.do(
            f"{key} on the game window",
            lambda s: s.x.xdotool("key", key),
            received(rf"xdg_toplevel[@#]{game}\.close\("),
        )
        ended_cleanly(self.game)

    def do(self, name, act, seen=None):
        """Does that, and where the protocol log can show that it took
        effect (seen, a pattern), again until it does, three times at most:
        a click on a caption button is now and then lost while the pointer
        has only just come over it. Each loss is shown with where the
        keyboard was."""
        for attempt in range(1, 4):
            start = len(self.log.read_text(errors="replace"))
            act(self)
            if not seen:
                return
            try:
                wait_for(
                    f"{name} to take effect ({seen})",
                    lambda: re.search(seen, self.log.read_text(errors="replace")[start:]),
                    idle=1,
                )
                print(f"{name} took effect at attempt {attempt}: {seen}")
                return
            except Lost:
                print(
                    f"{name} was lost at attempt {attempt}: the keyboard on wl_surface "
                    f"{keyboard_on(self.log)}, the compositor's focused window {self.state()}"
                )
                if attempt == 3:
                    raise

    def brought_back_with_window(self, way):
        """Waits until the compositor shows the box and the game window both
        minimised, and brings the window back as the task manager does."""

        def both_minimised():
            windows = [
                w for w in self.compositor.windows() if w["caption"] in ("Zaviltor", "zaviltor")
            ]
            return len(windows) == 2 and all(w["minimized"] for w in windows) and windows

        windows = wait_for(f"the box minimised with its window after {way}", both_minimised)
        print(f"after {way}: the box and the game window minimised together: {windows}")
        self.compositor.bring_back("Zaviltor")

    def where(self, moved_by=(0, 0)):
        """Where the game window is on the screen, (x, y), and where the box
        is, or None where the compositor does not say. Weston says nothing of
        where a window is: there, the pointer is moved over the game, near
        where it would be if it moved by that much, and the game is told
        where it is in the window."""
        state = self.state()
        window = state["parent"] if state["parent"] else state
        if window["frame"]:
            return tuple(window["frame"][:2]), state["frame"][:2] if state["parent"] else None
        near = (
            (self.game_at[0] + moved_by[0] + 60, self.game_at[1] + moved_by[1] + 150)
            if self.game_at
            else (400, 300)
        )
        surface, (lx, ly) = surface_under(self.x, self.log, near)
        assert surface == self.game_surface, f"{near} is not over the game ({surface})"
        return (near[0] - lx, near[1] - ly), None

    def on_game(self, dx, dy):
        """That point of the game window, from its top left corner, which
        must not be on the box where the compositor says where that is."""
        point = self.game_at[0] + dx, self.game_at[1] + dy
        frame = self.state()["frame"]
        assert not (
            frame and self.box and inside(point, frame)
        ), f"{point} is on the box at {frame}"
        return point

    def point_on_game(self):
        """A point of the game window away from the box, wherever the
        compositor put the box: by the frames the compositor gives, or where
        it gives none, by the pointer, moved there, and the game told that it
        is over its window. (GNOME Shell 48 tells a window blocked by its
        modal dialog nothing of the pointer.)"""
        state = self.state()
        offsets = ((320, 400), (20, 400), (320, 60))
        if state["frame"]:
            game = state["parent"]["frame"]
            candidates = [(game[0] + dx, game[1] + dy) for dx, dy in offsets]
            point = next(
                (p for p in candidates if inside(p, game) and not inside(p, state["frame"])), None
            )
        else:
            candidates = [self.on_game(*offset) for offset in offsets]
            point = next(
                (
                    p
                    for p in candidates
                    if surface_under(self.x, self.log, p)[0] == self.game_surface
                ),
                None,
            )
        assert point, f"none of {candidates} is over the game and not the box"
        return point

    def on_box(self, dx, dy):
        """That point of the box, from its left edge, or where dx is
        negative, from its right edge."""
        bx, by, bw, _ = self.state()["frame"]
        return (bx if dx >= 0 else bx + bw) + dx, by + dy

    def box_caption_button(self, place):
        """The centre of a button that Qt's caption bar draws on the box."""
        bx, by, bw, _ = self.state()["frame"]
        return caption_button((bx, by), bw, place)

    def game_caption_button(self, place):
        """The centre of a button that Qt's caption bar draws on the game
        window, as it is now: by its frame where the compositor gives it,
        by where it was last found and the width the game gave it where it
        does not."""
        frame = self.state()["frame"]
        if frame:
            return caption_button(frame[:2], frame[2], place)
        return caption_button(self.game_at, window_width(self.log, self.game_surface), place)


def inside(point, frame):
    """Whether the point is inside the frame, (x, y, width, height)."""
    return frame[0] <= point[0] < frame[0] + frame[2] and frame[1] <= point[1] < frame[1] + frame[3]


def caption_button(origin, width, place):
    """The centre of a button that Qt's caption bar draws on a window at
    that origin and of that width, counted from the right (close, maximise,
    minimise): 18 pixels wide and 5 apart, 8 from the edge."""
    return origin[0] + width - place * 18 - (place - 1) * 5 - 8 + 9, origin[1] + 15


def click(point):
    return lambda s: s.x.xdotool("mousemove", *point(s), "click", "1")


def keys(*pressed):
    return lambda s: s.x.xdotool(*pressed)


@dataclasses.dataclass(frozen=True)
class Way:
    """A way past a box on one compositor: what the player does, and what
    the compositor must have moved after it."""

    compositor: str
    name: str
    act: Callable[[Session], None]
    # How far a drag moves the pointer, (x, y).
    drag_by: tuple = (0, 0)
    # The game window must have moved.
    moves_game: bool = False
    # The box must be where it stood on the game, as the shell keeps a
    # dialog attached to its window.
    keeps_box_on_game: bool = False
    # What in the protocol log shows that the way took effect, where it can
    # show ({toplevel} and {surface} are the box's).
    seen: str = None
    # The compositor minimises a modal box with its window (KWin does): no
    # game is left waiting behind a box out of sight. The player then brings
    # the window back from the task manager, and the box must come back with
    # it. A box not declared modal is minimised alone, and the game brings
    # it back at once.
    minimises_modal_with_window: bool = False
    # The compositor takes the keyboard and gives it back: Orca may
    # announce the box again, as it does any window that becomes active
    # again, so its count is taken before, and the row has a box of its own.
    takes_keyboard: bool = False


def dragging(grip, by, *held):
    return lambda s: drag(s.x, grip(s), by, *held)


# The game asking for the box to be maximised or minimised, as Qt's caption
# bar does when its button is clicked.
ASKED_MAXIMISED = r"-> xdg_toplevel[@#]{toplevel}\.set_maximized\(\)"
ASKED_MINIMISED = r"-> xdg_toplevel[@#]{toplevel}\.set_minimized\(\)"

CAPTION = (120, 12)  # a point of the game's caption bar, away from its buttons and from the box

WAYS = (
    # GNOME Shell keeps a window where it is while a modal dialog blocks
    # it, and moves the box and its window together.
    Way("gnome", "a click on the game", click(Session.point_on_game)),
    Way("gnome", "a click on the game's caption bar", click(lambda s: s.on_game(*CAPTION))),
    Way(
        "gnome",
        "the box's maximise button",
        click(lambda s: s.box_caption_button(2)),
        seen=ASKED_MAXIMISED,
    ),
    Way(
        "gnome",
        "the box's minimise button",
        click(lambda s: s.box_caption_button(3)),
        seen=ASKED_MINIMISED,
    ),
    Way("gnome", "the key that hides a window", keys("key", "super+h")),
    Way(
        "gnome",
        "a drag of the game window",
        dragging(lambda s: s.on_game(40, 12), (120, 80)),
        drag_by=(120, 80),
        keeps_box_on_game=True,
    ),
    Way(
        "gnome",
        "a drag of the box",
        dragging(lambda s: s.on_box(30, 12), (120, 80)),
        drag_by=(120, 80),
        moves_game=True,
        keeps_box_on_game=True,
        takes_keyboard=True,
    ),
    # KWin 6 is told that the box is modal (xdg-dialog); KWin 5 is not, and
    # there Qt asks KWin to activate the box (xdg-activation). The caption
    # bar's click comes before its drag, which would otherwise make a double
    # click there.
    Way("kwin", "a click on the game", click(Session.point_on_game)),
    Way("kwin", "a click on the game's caption bar", click(lambda s: s.on_game(*CAPTION))),
    # KWin draws the box's caption bar, with a minimise button left of its
    # close button, and minimises the box, taking the keyboard from it.
    Way(
        "kwin",
        "the box's minimise button",
        click(lambda s: s.on_box(-49, 18)),
        seen=r"wl_keyboard[@#]\d+\.leave\(\d+, wl_surface[@#]{surface}\)",
        minimises_modal_with_window=True,
    ),
    Way(
        "kwin",
        "a Super drag of the game window",
        dragging(lambda s: s.on_game(40, 400), (-60, 40), "super"),
        drag_by=(-60, 40),
        moves_game=True,
    ),
    Way(
        "kwin",
        "a drag of the game window",
        dragging(lambda s: s.on_game(40, 12), (-60, 40)),
        drag_by=(-60, 40),
        moves_game=True,
    ),
    # Weston is told nothing of the box but its parent, and offers neither
    # xdg-dialog nor xdg-activation: the box would be opened again wherever
    # Weston focused the game, and never has to be. Qt draws the caption bar.
    Way("weston", "a click on the game's caption bar", click(lambda s: s.on_game(150, 12))),
    Way("weston", "a click on the game", click(Session.point_on_game)),
    Way(
        "weston",
        "a drag of the game window",
        dragging(lambda s: s.on_game(150, 12), (-120, 80)),
        drag_by=(-120, 80),
        moves_game=True,
    ),
    Way(
        "weston",
        "the window switcher",
        keys("keydown", "super", "key", "Tab", "keyup", "super"),
        takes_keyboard=True,
    ),
)


@contextlib.contextmanager
def gnome_desktop(x, out):
    """GNOME Shell as a GNOME session has it, once it answers and shows the
    desktop clear."""
    with gnome_shell_nested(x, "800x600") as shell:
        shell.ready()
        yield shell


@contextlib.contextmanager
def kwin_desktop(x, out):
    """KWin, whose log is kept in the output folder."""
    with kwin_nested(x, 800, 600) as kwin:
        try:
            yield kwin
        finally:
            if kwin.log.exists():
                shutil.copy(kwin.log, out / "kwin.log")


@dataclasses.dataclass(frozen=True)
class Desktop:
    start: Callable
    # How the player maximises the game window there, and puts it back.
    maximise: Callable
    # Qt draws the caption bar, whose button asks the compositor to maximise.
    asks_to_maximise: bool
    # Orca listens.
    screen_reader: bool
    # The key by which the player closes the game window there, after the box.
    close_key: str = None
    # The compositor offers neither xdg-dialog nor xdg-activation nor
    # gtk_shell1, and is told nothing of the box but its parent.
    bare: bool = False


# Qt draws the caption bar on GNOME Shell and Weston, with a maximise button;
# KWin draws its own, and maximises a window whose caption bar is double
# clicked.
DESKTOPS = {
    "gnome": Desktop(
        gnome_desktop,
        click(lambda s: s.game_caption_button(2)),
        asks_to_maximise=True,
        screen_reader=True,
        close_key="alt+F4",
    ),
    "kwin": Desktop(
        kwin_desktop,
        lambda s: s.x.xdotool(
            "mousemove", *s.on_game(*CAPTION), "click", "--repeat", "2", "--delay", "100", "1"
        ),
        asks_to_maximise=False,
        screen_reader=False,
        close_key="alt+F4",
    ),
    "weston": Desktop(
        lambda x, out: weston_nested(x, 800, 600),
        click(lambda s: s.game_caption_button(2)),
        asks_to_maximise=True,
        screen_reader=True,
        bare=True,
    ),
}


def box_on_game(game_at, box_at):
    """Where the box is on the game window."""
    return [b - g for b, g in zip(box_at, game_at)]


def boxes_in_front(name, executable, out):
    """Every way past a box on that compositor, in the table's order."""
    out.mkdir(parents=True, exist_ok=True)
    desktop = DESKTOPS[name]
    ways = [way for way in WAYS if way.compositor == name]
    with contextlib.ExitStack() as stack:
        x = stack.enter_context(XServer(size="1024x768x24"))
        compositor = stack.enter_context(desktop.start(x, out))
        orca = (
            stack.enter_context(screen_reader(x, out / f"orca-{name}-debug.log"))
            if desktop.screen_reader
            else None
        )
        game, app, log = stack.enter_context(logged_game(executable, compositor, out, name))
        s = Session(x, out, name, compositor, log, game, app, desktop.bare)
        s.window_active("at the start")
        s.game_at = s.where()[0]
        s.sees_maximised(desktop)
        if orca:
            orca.hear("the game's window", "Zaviltor")
            heard_before = orca.heard
        s.open_box()
        if orca:
            orca.hear("the box", SUCCESS)
            # The focused button by its name, whatever Orca's word for its role.
            said = orca.hear("the box's OK button by its name", "OK")
            assert said.startswith("OK"), f"Orca said {said!r} for the OK button"
        s.in_front("opening")
        counted = False
        for way in ways:
            if way.takes_keyboard and not counted:
                s.close_box()
                if orca:
                    # Orca speaks of the window's focus once it has spoken of
                    # everything before.
                    # Orca 48 on a busy machine now and then speaks the
                    # window coming back and leaves its focus unspoken.
                    orca.hear(
                        "the window or its focus after the box",
                        "pravidla hry",
                        "Zaviltor frame",
                        either=True,
                    )
                    orca.heard_once("the box", heard_before, SUCCESS)
                    print("Orca announced the box once, whatever was done to get past it")
                counted = True
                s.open_box()
                s.in_front("opening again")
            game_at, box_at = s.where()
            s.game_at = game_at
            s.do(
                way.name,
                way.act,
                way.seen and way.seen.format(toplevel=s.box_toplevel, surface=s.box_surface),
            )
            if way.minimises_modal_with_window and s.declared:
                s.brought_back_with_window(way.name)
            s.in_front(way.name)
            if way.moves_game:
                s.game_at = wait_for(
                    f"the game window moved by {way.name}",
                    lambda: (now := s.where(way.drag_by)[0]) != game_at and now,
                )
                print(f"the game window moved from {game_at} to {s.game_at}")
            if way.keeps_box_on_game:
                # The shell moves the box after the game: waited for.
                wait_for(
                    f"the box where it stood on the game after {way.name}",
                    lambda: box_on_game(*s.where()) == box_on_game(game_at, box_at),
                )
        s.close_box()
        if desktop.close_key:
            s.close_game(desktop.close_key)
