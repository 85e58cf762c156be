"""Canary: on X11 a plain Qt 6.4 QTextEdit crashes (SIGSEGV in
QWidgetTextControl::insertFromMimeData) on Ctrl+V when there is no text to
be had: the clipboard has no owner, or an owner that never answers. Qt 6.8
goes on. The rules box reads a paste's text itself and survives both
(tst_form_pastes_on_x11).

While a Qt below 6.8 crashes, says "still there"; once it does not, fails and
names the workaround to delete. Under Qt 6.8 and later, says that it is
mended there and passes, as the workaround goes only with Qt 6.4; a crash
there fails. --fixed asks of a case that never crashed, a clipboard that
xclip answers with text, as every case would be once the fault is mended.

usage: clipboard_unanswered.py PLAIN_TEXT_EDIT [--fixed]"""

import contextlib
import os
import subprocess
import sys

from Xlib import X, display as xdisplay

from waiting import end, wait_for, watch, watched
from xsession import XServer

WORKAROUND = "qt64-text-edit-paste (docs/workarounds.md)"
MENDED_IN = (6, 8)


def clipboard_owner(x):
    """The clipboard's owner on that X server, or X.NONE, asked on a
    connection of its own that ends with the answer."""
    asking = xdisplay.Display(x.display)
    try:
        return asking.get_selection_owner(asking.intern_atom("CLIPBOARD"))
    finally:
        asking.close()


@contextlib.contextmanager
def silent_owner(x):
    """Owns the clipboard and never reads, let alone answers, a request."""
    owner = xdisplay.Display(x.display)
    window = owner.screen().root.create_window(0, 0, 1, 1, 0, owner.screen().root_depth)
    clipboard = owner.intern_atom("CLIPBOARD")
    window.set_selection_owner(clipboard, X.CurrentTime)
    owner.sync()
    assert owner.get_selection_owner(clipboard) == window, "the clipboard was not taken"
    yield
    owner.close()


@contextlib.contextmanager
def answering_owner(x):
    """xclip, which answers with a text."""
    xclip = subprocess.Popen(
        ["xclip", "-quiet", "-selection", "clipboard"],
        env=x.env(),
        stdin=subprocess.PIPE,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        text=True,
    )
    with watched(xclip, "xclip"):
        xclip.stdin.write("y")
        xclip.stdin.close()
        wait_for("xclip to own the clipboard", lambda: clipboard_owner(x) != X.NONE)
        yield
        end(xclip, "xclip")


@contextlib.contextmanager
def no_owner(x):
    """Leaves the clipboard without an owner."""
    assert clipboard_owner(x) == X.NONE, "the clipboard has an owner"
    yield


CASES = {
    "the clipboard's owner never answers": silent_owner,
    "the clipboard has no owner": no_owner,
}
FIXED = {"the clipboard's owner answers with a text": answering_owner}


def pasted(program, case, clipboard):
    """Ctrl+V in the plain text edit, then a key; returns the Qt it runs
    under and whether it crashed."""
    with XServer() as x, clipboard(x):
        # A crash is the fault seen: under AddressSanitizer, too, it is left
        # to end the program by its signal.
        asan = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "handle_segv=0")))
        edit = subprocess.Popen(
            [program], env=x.env(ASAN_OPTIONS=asan), stdout=subprocess.PIPE, text=True
        )
        watch(edit.pid, "the plain text edit")
        version = tuple(int(part) for part in edit.stdout.readline().split()[1].split("."))
        found = wait_for(
            "the plain text edit on screen",
            lambda: x.xdotool("search", "--onlyvisible", "--name", "^plain text edit$").split(),
        )
        # No window manager: the keys go to the window under the pointer.
        x.xdotool("mousemove", "--window", found[0], 100, 100, "click", "1")
        x.xdotool("key", "ctrl+v")
        # A key after the paste: the title shows it taken once the paste is over.
        x.xdotool("type", "x")

        def outcome():
            if edit.poll() is not None:
                return "crashed" if edit.returncode < 0 else "ended"
            return x.xdotool("search", "--name", "^plain text edit y?x$").split() and "went on"

        seen = wait_for(f"the plain text edit to go on or crash, when {case}", outcome)
        if edit.poll() is None:
            edit.kill()
        edit.wait()
        return version, seen == "crashed"


def main():
    program, fixed = sys.argv[1], "--fixed" in sys.argv[2:]
    failed = False
    for case, clipboard in (FIXED if fixed else CASES).items():
        version, crashed = pasted(program, case, clipboard)
        qt = ".".join(map(str, version))
        if version < MENDED_IN and crashed:
            print(f"still there under Qt {qt}: a plain QTextEdit crashes on Ctrl+V when {case}")
        elif version < MENDED_IN:
            print(
                f"gone under Qt {qt}: a plain QTextEdit goes on after Ctrl+V when {case}; "
                f"delete the workaround {WORKAROUND}"
            )
            failed = True
        elif crashed:
            print(f"back under Qt {qt}: a plain QTextEdit crashes on Ctrl+V when {case}")
            failed = True
        else:
            print(f"mended under Qt {qt} when {case}; {WORKAROUND} goes with Qt 6.4")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
