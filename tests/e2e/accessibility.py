#!/usr/bin/python3
"""Assistive technology's calls over the accessibility bus (AT-SPI) on the
built game in a real X server: the insertions into both fields, which keep
their limits, and what readers of the fields' text ask of them."""

import subprocess
import time

import pyatspi

from waiting import Lost, run
from xsession import (
    BOX,
    FRAME,
    LABEL,
    PUSH_BUTTON,
    TEXT,
    XServer,
    centre,
    find,
    running_game,
    stop,
    text_of,
    wait_for,
)


def click_ok_until_closed(x, app, what):
    """Clicks the open box's OK, where the accessibility bus says it is now,
    until the box has closed, three times at most: on a busy machine a
    click that comes while the box is still being placed misses it. Each
    miss is shown."""
    for attempt in range(1, 4):
        box = find(app, BOX, "zaviltor")
        if box is None:
            return
        x.xdotool("mousemove", *centre(find(box, PUSH_BUTTON, "OK")), "click", "1")
        try:
            wait_for(f"{what} to close", lambda: find(app, BOX, "zaviltor") is None, idle=1)
            return
        except Lost:
            print(f"{what}: the click on OK missed at attempt {attempt}")
    raise AssertionError(f"{what} never closed by a click on its OK")


def at_spi_insertions(executable):
    """Assistive technology's ways into both fields, called over the
    accessibility bus as an on-screen keyboard or a dictation tool calls
    them: AT-SPI's insertText, pasteText (of the X clipboard, which another
    program owns) and setTextContents. A text one character too long is
    refused whole with the field's warning and changes nothing; one that
    just fits is taken whole."""
    clipboard = None
    with XServer() as x, running_game(executable, x.env()) as (game, app):
        frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
        x.game_window()
        fields = (("water", "zadej množství vody", 32768), ("rules", "pravidla hry", 16384))
        for field, name, most in fields:
            node = wait_for(f"the {field} field", lambda: find(frame, TEXT, name))
            editable = node.queryEditableText()
            before = "1" * 1000
            for call in ("insertText", "pasteText", "setTextContents"):
                for fits in (False, True):
                    row = f"{field}, {call}, {'as much as fits' if fits else 'one character too many'}"
                    assert (
                        editable.setTextContents(before) and text_of(node) == before
                    ), f"{row}: not set up"
                    room = most if call == "setTextContents" else most - len(before)
                    incoming = "7" * (room + (0 if fits else 1))
                    if call == "insertText":
                        editable.insertText(len(before), incoming, len(incoming))
                    elif call == "pasteText":
                        if clipboard:
                            stop(clipboard)
                        clipboard = subprocess.Popen(
                            ["xclip", "-quiet", "-selection", "clipboard", "-i"],
                            env=x.env(),
                            stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL,
                        )
                        clipboard.stdin.write(incoming.encode())
                        clipboard.stdin.close()
                        wait_for(
                            "the clipboard's owner",
                            lambda: run(
                                ["xclip", "-o", "-selection", "clipboard"],
                                env=x.env(),
                                capture_output=True,
                            ).stdout
                            == incoming.encode(),
                        )
                        editable.pasteText(len(before))
                    else:
                        editable.setTextContents(incoming)
                    expected = incoming if call == "setTextContents" else before + incoming
                    if fits:
                        wait_for(
                            f"{row}: the text taken", lambda: len(text_of(node)) == len(expected)
                        )
                        assert text_of(node) == expected, f"{row}: {len(text_of(node))} characters"
                        assert find(app, BOX, "zaviltor") is None, f"{row}: a box opened"
                    else:
                        box = wait_for(f"{row}: the warning", lambda: find(app, BOX, "zaviltor"))
                        warning = find(box, LABEL, startswith="upozornění: Vkládaný text má ")
                        assert warning is not None, f"{row}: no warning in the box"
                        assert (
                            f"{len(incoming):,}".replace(",", "\u00a0") in warning.name
                        ), f"{row}: {warning.name!r}"
                        assert (
                            text_of(node) == before
                        ), f"{row}: the field changed to {len(text_of(node))} characters"
                        click_ok_until_closed(x, app, f"{row}: the warning")
                    print(f"{row}: {'taken' if fits else 'refused with the warning'}")
        stop(clipboard)


def at_spi_text(executable):
    """What word-predicting keyboards, magnifiers and flat review ask of both
    fields over the accessibility bus, from another process: every unit at
    the end of the text (and at -1) is answered, the whole-range extents of a
    full water field come back, a cut with reversed ends moves exactly what
    it removes to the clipboard, and a burst of refused insertions opens one
    warning. Each call waits at most for the bus's own time limit, so a face
    that never answers fails the test."""
    boundaries = (
        ("character", pyatspi.TEXT_BOUNDARY_CHAR),
        ("word", pyatspi.TEXT_BOUNDARY_WORD_START),
        ("sentence", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
        ("line", pyatspi.TEXT_BOUNDARY_LINE_START),
    )
    with XServer() as x, running_game(executable, x.env()) as (game, app):
        frame = wait_for("the main window", lambda: find(app, FRAME, "Zaviltor"))
        x.game_window()
        fields = (
            (
                "water",
                "zadej množství vody",
                "12 45",
                {"character": "", "word": "45", "sentence": "12 45", "line": "12 45"},
            ),
            (
                "rules",
                "pravidla hry",
                "Ab cd.\nEf gh",
                {"character": "", "word": "gh", "sentence": "Ef gh", "line": "Ef gh"},
            ),
        )
        for field, name, text, last in fields:
            node = wait_for(f"the {field} field", lambda: find(frame, TEXT, name))
            editable, reading = node.queryEditableText(), node.queryText()
            assert editable.setTextContents(text) and text_of(node) == text, f"{field}: not set up"
            for boundary, kind in boundaries:
                for offset in (len(text), -1):
                    started = time.monotonic()
                    unit, start, end = reading.getTextAtOffset(offset, kind)
                    took = time.monotonic() - started
                    assert (
                        unit == last[boundary] and text[start:end] == unit
                    ), f"{field}, {boundary} at {offset}: {(unit, start, end)!r}"
                    print(
                        f"{field}, {boundary} at {offset}: {unit!r} ({start}, {end}) in {took * 1000:.1f} ms"
                    )
            # Qt's bridge cuts by reading the range, deleting it and putting what it read on the clipboard.
            assert editable.setTextContents("12345")
            editable.cutText(4, 1)
            wait_for(f"{field}: the cut", lambda: text_of(node) == "15")
            copied = wait_for(
                f"{field}: the clipboard",
                lambda: run(
                    ["xclip", "-o", "-selection", "clipboard"],
                    env=x.env(),
                    capture_output=True,
                    text=True,
                ).stdout,
            )
            assert copied == "234", f"{field}: the clipboard holds {copied!r}"
            print(f"{field}: cutText(4, 1) left '15' and put '234' on the clipboard")
            # A burst of insertions too long for the field: one warning, and the field unchanged.
            too_long = "7" * 32769
            for _ in range(20):
                editable.insertText(0, too_long, len(too_long))
            wait_for(f"{field}: the warning", lambda: find(app, BOX, "zaviltor"))
            # A second warning would open inside the first's event loop as
            # the game handles what was queued before: two round trips to
            # the game, each answered after it, come after it.
            for _ in range(2):
                text_of(node)
            boxes = [child for child in app if child is not None and child.getRole() in BOX]
            assert len(boxes) == 1, f"{field}: {len(boxes)} boxes after 20 refused insertions"
            assert (
                text_of(node) == "15"
            ), f"{field}: the field changed to {len(text_of(node))} characters"
            click_ok_until_closed(x, app, f"{field}: the warning")
            print(f"{field}: 20 refused insertions opened one warning")
        # The extents of a full water field, character by character in Qt's
        # bridge: from its first character to its last, each where the
        # field's own hit test finds it once the field has scrolled to it.
        water = find(frame, TEXT, "zadej množství vody")
        full = "7" * 32768
        assert water.queryEditableText().setTextContents(full) and len(text_of(water)) == len(full)
        reading = water.queryText()

        def found_by_hit_test(offset):
            x, y, w, h = reading.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            return (
                w > 0
                and reading.getOffsetAtPoint(x + w // 4, y + h // 2, pyatspi.DESKTOP_COORDS)
                == offset
            )

        ends = []
        for caret, offset in ((0, 0), (len(full), len(full) - 1)):
            reading.setCaretOffset(caret)
            wait_for(
                f"character {offset} in view where the hit test finds it",
                lambda: found_by_hit_test(offset),
            )
            started = time.monotonic()
            box = tuple(reading.getRangeExtents(0, len(full), pyatspi.DESKTOP_COORDS))
            took = time.monotonic() - started
            x, y, w, h = reading.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            ends.append(box)
            if offset == 0:
                assert (
                    box[0] == x and box[1] == y and box[3] == h
                ), f"the extents {box!r}, the first character's {(x, y, w, h)!r}"
            else:
                assert (
                    box[0] + box[2] == x + w
                ), f"the extents {box!r}, the last character's {(x, y, w, h)!r}"
            print(f"the full water field's extents {box!r} in {took:.2f} s, caret at {caret}")
        assert ends[0][2] == ends[1][2], f"the extents' width changed with the scrolling: {ends!r}"
