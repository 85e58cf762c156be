"""Canary: Qt's AT-SPI bridge handles InsertText(position, text, length) by
text.resize(length), so that a length beyond the text inserts characters
the client never sent (docs/upstream/qt-at-spi-bridge.md). Asked of a plain
QTextEdit over a real accessibility bus: "12" with "abc" inserted at 0 and
a length of 100 must be "abc12". While it is anything else, says "still
there"; once it is right, fails and names the row to drop. --fixed asks with the
text's own length, which Qt reads rightly.

usage: at_spi_bridge.py PLAIN_TEXT_EDIT [--fixed]"""

import subprocess
import sys


from waiting import wait_for, watch
from xsession import TEXT, XServer, application, find, in_private_session, text_of

ROW = "qt-bridge-insert-text (docs/workarounds.md)"


def main():
    program, fixed = sys.argv[1], "--fixed" in sys.argv[2:]
    with XServer() as x:
        application("")  # brings up the accessibility bus before the program looks for it
        edit = subprocess.Popen(
            [program], env=x.env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"), stdout=subprocess.PIPE
        )
        watch(edit.pid, "the plain text edit")
        try:
            qt = edit.stdout.readline().decode().split()[1]
            app = wait_for(
                "the plain text edit on the accessibility bus",
                lambda: (a := application("plain_text_edit"))
                and a.get_process_id() == edit.pid
                and a,
            )
            field = wait_for("its text", lambda: find(app, TEXT))
            field.queryEditableText().setTextContents("12")
            wait_for("12 in it", lambda: text_of(field) == "12")
            length = 3 if fixed else 100
            assert field.queryEditableText().insertText(0, "abc", length), "InsertText refused"
            wait_for("the insertion", lambda: len(text_of(field)) > 2)
            got = text_of(field)
        finally:
            edit.kill()
            edit.wait()
    if got != "abc12":
        print(
            f"still there under Qt {qt}: InsertText(0, 'abc', {length}) into '12' gave "
            f"{got[:40]!r}, {len(got)} characters"
        )
        return 0
    print(
        f"gone under Qt {qt}: InsertText(0, 'abc', {length}) into '12' gave {got!r}; drop the row {ROW}"
    )
    return 1


if __name__ == "__main__":
    in_private_session(sys.argv)
    sys.exit(main())
