#!/usr/bin/python3
"""Plays a round by keyboard alone with the real screen reader, Orca, in a
private X server with a window manager, and checks what Orca speaks, read
from its debug log: the drawn amount as it is drawn, an error box (an
alert on the accessibility bus) whose text comes after the word for an
error, each box once, the explosion message, and both counts when the
focus comes back to "smíchat" after every box; the rules box line by line,
each line whole, and to its end with Say All; the water field by
characters and by words. What Orca speaks is matched
by names and texts, never by its words for roles, which differ between its
releases. Speech goes through speech-dispatcher and
espeak-ng to libao's null output, so nothing is heard and no sound device is
needed.

usage: listen_with_orca.py GAME OUTPUT_FOLDER"""

import pathlib
import re
import sys

import game_texts
from screen_reader import read_rules, screen_reader, word_left
from xsession import (
    ALERT,
    FRAME,
    XServer,
    application,
    find,
    focused_state,
    in_private_session,
    running_game,
    wait_for,
    window_manager,
)

# Speech leaves out the blank that ends the explosion's message.
EXPLOSION = game_texts.EXPLOSION.rstrip()


def main(executable, out):
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    with XServer() as x, window_manager(x):
        application("")
        with screen_reader(x, out / "orca-debug.log") as orca:
            with running_game(executable, x.env(LC_NUMERIC="cs_CZ.UTF-8")) as (_, app):
                window = x.game_window()
                x.activate(window)
                orca.hear("the window", "Zaviltor")
                orca.hear("the rules box, which has the focus", "pravidla hry")
                orca.hear("the first line of the rules, whole", game_texts.RULES[0])
                read_rules(x, orca)

                frame = find(app, FRAME, "Zaviltor")

                def focused():
                    """The game window's control that has the focus, or None."""

                    def under(node):
                        for child in node:
                            if child is not None:
                                if focused_state(child):
                                    return child
                                found = under(child)
                                if found:
                                    return found
                        return None

                    return under(frame)

                def press(*keys):
                    """Presses the keys in turn; after a Tab, the next key
                    waits until the focus has moved (what Orca says of each
                    key the test waits for itself)."""
                    for key in keys:
                        before = focused() if key.endswith("Tab") else None
                        x.xdotool("key", key)
                        if key.endswith("Tab"):
                            wait_for(
                                f"the focus to move at {key}",
                                lambda: (now := focused()) and now != before,
                            )

                press("Tab")
                orca.hear("the new acid button", "novou kyselinu")
                press("space")
                drawn = orca.hear("the drawn amount, at once", "kyselina: ")
                amount = int(re.search(r"kyselina: (\d+)", drawn).group(1))
                assert 50 <= amount <= 149, drawn
                # Past the acid field into the water field, whose "0" the Tab selects.
                press("Tab", "Tab")
                orca.hear("the water field", "zadej množství vody")
                x.xdotool("type", "--delay", "50", "abc")
                # The water field by characters and by words.
                x.xdotool("key", "Left")
                orca.hear("the character left of the caret", "c", exactly=True)
                word_left(x, orca, "abc")
                x.xdotool("key", "End")
                press("Tab")
                orca.hear("the mix button with both counts", "smíchat")
                opened = orca.heard
                press("space")
                # The error box is an alert to assistive technology, as
                # the bus says; Orca's word for that role is its own, and
                # differs between its releases.
                wait_for("the error box, an alert", lambda: find(app, ALERT, "zaviltor"))
                orca.hear(
                    "its text after the word for an error",
                    "chyba",
                    "'abc' is not a valid floating point value.",
                )
                press("Return")
                orca.hear(
                    "both counts unchanged where the focus comes back",
                    "počet pokusů: 0, počet výbuchů: 0",
                )
                orca.heard_once("the error's text", opened, "is not a valid")
                press("shift+Tab")
                orca.hear("the water field again", "zadej množství vody")
                x.xdotool("type", "--delay", "50", "1")
                opened = orca.heard
                press("Tab", "space")
                orca.hear("the explosion", EXPLOSION)
                press("Return")
                orca.hear("both counts after the explosion", "počet pokusů: 1, počet výbuchů: 1")
                orca.heard_once("the explosion", opened, EXPLOSION)
                print(
                    f"Orca spoke the drawn amount ({amount}), the error box as an error, the explosion and both counts"
                )


if __name__ == "__main__":
    in_private_session(sys.argv)
    main(sys.argv[1], sys.argv[2])
