"""The game's Wayland protocol log (WAYLAND_DEBUG=client) for the end-to-end
tests: the game run with it, and what it says of the game's windows, their
modality, the pointer and the keyboard. libwayland writes an object as
xdg_toplevel@19, or from 1.23 on as xdg_toplevel#19."""

import contextlib
import re
import shutil

from waiting import Lost
from xsession import running_game, wait_for


@contextlib.contextmanager
def logged_game(executable, compositor, out, name):
    """Runs the game in the compositor with its protocol log, and yields the
    game, its accessible application and the log; the log is kept in the
    output folder as zaviltor-NAME-wayland-debug.log when the block ends."""
    log = compositor.runtime / "wayland-debug.log"
    try:
        with open(log, "w") as protocol, running_game(
            executable, compositor.env(WAYLAND_DEBUG="client"), stderr=protocol
        ) as (game, app):
            yield game, app, log
    finally:
        if log.exists():
            shutil.copy(log, out / f"zaviltor-{name}-wayland-debug.log")


def received(event):
    """A pattern of an event the game received, as the log has it: after the
    time stamp, and from libwayland 1.23 on the queue's name as well
    ("[1433968.936] {Default Queue} xdg_toplevel#35.close()")."""
    return r"\](?: \{[^}]*\})? " + event


def pointer_events(log):
    """The pointer's enter and motion events in the protocol log, each as
    (the surface it is over, x, y in that surface)."""
    events, surface = [], None
    for kind, entered, px, py in re.findall(
        r"wl_pointer[@#]\d+\.(enter|motion)\(\d+, (?:wl_surface[@#](\d+), )?([-\d.]+), ([-\d.]+)\)",
        log.read_text(errors="replace"),
    ):
        surface = entered if kind == "enter" else surface
        events.append((surface, float(px), float(py)))
    return events


def surface_under(x, log, point):
    """The surface under that point of the screen, and where in it, as the
    game is told; None and the point if over none of the game's. The pointer
    goes to the screen's corner (Weston in X11 told the game of no move
    before the pointer had been there once), then three pixels right of the
    point, and once the game has been told of a move, to the point: the
    game's events for the last two moves are known by their step, left by
    three, among whatever else comes. A compositor may tell of several moves
    at once (Weston 14 in X11 does), and on a busy machine tells of a move
    late, which is why the second move waits for the first's news, and why
    a try that shows no such step once the game and the compositor have gone
    idle is tried again, three times at most."""
    px, py = point

    def stepped(before):
        events = pointer_events(log)[before:]
        for (s1, x1, y1), (s2, x2, y2) in zip(events, events[1:]):
            if s1 == s2 and y1 == y2 and x1 - x2 == 3:
                return s2, (int(x2), int(y2))
        return None

    for _ in range(3):
        x.xdotool("mousemove", 1, 1)
        before = len(pointer_events(log))
        x.xdotool("mousemove", px + 3, py)
        try:
            wait_for(
                f"the game told of the pointer beside {point}",
                lambda: len(pointer_events(log)) > before,
                idle=1,
            )
            x.xdotool("mousemove", px, py)
            return wait_for(f"the pointer's step onto {point}", lambda: stepped(before), idle=1)
        except Lost:
            continue
    return None, point


def keyboard_on(log):
    """The surface the compositor last sent the keyboard to, or None."""
    entered = re.findall(
        r"wl_keyboard[@#]\d+\.(enter\(\d+, wl_surface[@#](\d+)|leave)",
        log.read_text(errors="replace"),
    )
    return entered[-1][1] or None if entered else None


def toplevels(log):
    """The game's xdg_toplevels in the order it made them, each with its
    xdg_surface's wl_surface, from its protocol log (libwayland writes an
    object as xdg_toplevel@19, or from 1.23 on as xdg_toplevel#19)."""
    text = log.read_text(errors="replace")
    surfaces = dict(
        re.findall(r"get_xdg_surface\(new id xdg_surface[@#](\d+), wl_surface[@#](\d+)\)", text)
    )
    return [
        (toplevel, surfaces.get(xdg_surface))
        for xdg_surface, toplevel in re.findall(
            r"xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)", text
        )
    ]


def _last_made(text, toplevel):
    """Where the log last made that xdg_toplevel, or None: libwayland reuses
    the numbers of objects that are gone, and a box opened again may have
    its first box's."""
    made = [
        m.start() for m in re.finditer(rf"get_toplevel\(new id xdg_toplevel[@#]{toplevel}\)", text)
    ]
    return made[-1] if made else None


def _since_surface_made(text, toplevel, surface):
    """The log from the making of the toplevel's surface on."""
    made = _last_made(text, toplevel)
    surfaces = [
        m.start()
        for m in re.finditer(rf"create_surface\(new id wl_surface[@#]{surface}\)", text)
        if made is None or m.start() < made
    ]
    return text[surfaces[-1] :] if surfaces else text


def first_drawn(log, toplevel, surface):
    """Whether the game has drawn the toplevel's surface (its first
    wl_surface.attach)."""
    text = _since_surface_made(log.read_text(errors="replace"), toplevel, surface)
    return re.search(rf"-> wl_surface[@#]{surface}\.attach\(", text) is not None


def presented(log, toplevel, surface):
    """Whether the compositor has shown a frame the game drew on the
    toplevel's surface: the wl_callback of the frame the game asked for with
    a drawing has said done."""
    text = _since_surface_made(log.read_text(errors="replace"), toplevel, surface)
    for asked in re.finditer(
        rf"-> wl_surface[@#]{surface}\.frame\(new id wl_callback[@#](\d+)\)", text
    ):
        if re.search(received(rf"wl_callback[@#]{asked.group(1)}\.done\("), text[asked.end() :]):
            return True
    return False


def declared_modal(log, toplevel, surface):
    """How the game told the compositor that the box is modal, before the box
    was first drawn, read from its protocol log: xdg-dialog's set_modal on the
    box's toplevel, or gtk_shell1's on its surface; None if it did not. Asked
    once the box is drawn (first_drawn)."""
    text = _since_surface_made(log.read_text(errors="replace"), toplevel, surface)
    drawn = re.search(rf"-> wl_surface[@#]{surface}\.attach\(", text)
    before = text[: drawn.start()] if drawn else text
    for protocol, made, target in (
        ("xdg_dialog_v1", r"get_xdg_dialog", rf"xdg_toplevel[@#]{toplevel}"),
        ("gtk_surface1", r"get_gtk_surface", rf"wl_surface[@#]{surface}"),
    ):
        for dialog in re.findall(rf"{made}\(new id {protocol}[@#](\d+), {target}\)", before):
            if re.search(rf"-> {protocol}[@#]{dialog}\.set_modal\(\)", before):
                return f"{protocol}.set_modal"
    return None


def window_width(log, surface):
    """The width the game last gave the window of that wl_surface
    (xdg_surface.set_window_geometry), its caption bar included where Qt
    draws it; None if it gave none."""
    text = log.read_text(errors="replace")
    made = re.findall(
        rf"get_xdg_surface\(new id xdg_surface[@#](\d+), wl_surface[@#]{surface}\)", text
    )
    widths = made and re.findall(
        rf"-> xdg_surface[@#]{made[-1]}\.set_window_geometry\(-?\d+, -?\d+, (\d+), \d+\)", text
    )
    return int(widths[-1]) if widths else None


def parents(log):
    """The parent the game gave each of its xdg_toplevels, from its protocol
    log: a dict from a toplevel to its parent."""
    return dict(
        re.findall(
            r"-> xdg_toplevel[@#](\d+)\.set_parent\(xdg_toplevel[@#](\d+)\)",
            log.read_text(errors="replace"),
        )
    )


def focused_window(log):
    """What the compositor has told the game of the window that has its
    keyboard, in the terms the shells' own probes answer in (see
    Compositor.focused_window); None if no window of the game has the
    keyboard. Modal means declared modal to the compositor. Wayland tells a
    client neither where its windows are nor that one is minimised, and
    libwayland's log names no configure state: the frames are None, a window
    counts as minimised once it is on no output (a wl_surface.leave for each
    enter), and as maximised once it is given its output's whole size."""
    text = log.read_text(errors="replace")
    surface = keyboard_on(log)
    made = dict(toplevels(log))
    toplevel = next((t for t, s in made.items() if s == surface), None)
    if toplevel is None:
        return None
    titles = dict(re.findall(r'-> xdg_toplevel[@#](\d+)\.set_title\("(.*)"\)', text))
    # The output's current mode (flag 1) is the whole size a window is given.
    outputs = [
        (w, h)
        for flags, w, h in re.findall(r"wl_output[@#]\d+\.mode\((\d+), (\d+), (\d+),", text)
        if int(flags) & 1
    ]

    def since_made(t):
        return text[_last_made(text, t) :]

    def about(t):
        after, s = since_made(t), made[t]
        on_outputs = len(re.findall(rf"wl_surface[@#]{s}\.enter\(", after)) - len(
            re.findall(rf"wl_surface[@#]{s}\.leave\(", after)
        )
        sizes = re.findall(rf"xdg_toplevel[@#]{t}\.configure\((\d+), (\d+),", after)
        return {
            "title": titles.get(t),
            "minimized": on_outputs <= 0,
            "maximized": bool(sizes and outputs and sizes[-1] == outputs[-1]),
            "frame": None,
        }

    def alive(t):
        return not re.search(rf"-> xdg_toplevel[@#]{t}\.destroy\(\)", since_made(t))

    parent = parents(log).get(toplevel)
    window = about(toplevel)
    return dict(
        window,
        modal=declared_modal(log, toplevel, surface) is not None,
        parent=about(parent) if parent in made else None,
        namesakes=sum(alive(t) and titles.get(t) == window["title"] for t in made),
    )
