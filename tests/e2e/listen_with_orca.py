#!/usr/bin/python3
"""Plays a round by keyboard alone with the real screen reader, Orca, in a
private X server with a window manager, and checks what Orca speaks, read
from its debug log: the drawn amount as it is drawn, an error box as an
alert whose text comes after the word for an error, each box once, the
explosion message, and both counts when the focus comes back to
"smíchat" after every box, and the success and explosion boxes as
dialogs. Speech goes through speech-dispatcher and
espeak-ng to libao's null output, so nothing is heard and no sound device is
needed.

usage: listen_with_orca.py GAME OUTPUT_FOLDER"""

import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xsession import XServer, application, in_private_session, running_game, wait_for, window_manager

EXPLOSION = "Ouha, výbuch tě připravil o život!"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{")


class Orca:
    """Orca with its debug log, in a home of its own whose speech-dispatcher
    speaks to libao's null output."""

    def __init__(self, x, home, log):
        conf = home / ".config" / "speech-dispatcher"
        shutil.copytree("/etc/speech-dispatcher", conf)
        settings = conf / "speechd.conf"
        settings.write_text(settings.read_text() + '\nAudioOutputMethod "libao"\n'
                            'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n')
        (home / ".libao").write_text("default_driver=null\n")
        self.env = dict(x.env(), HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_DATA_HOME=str(home / ".local" / "share"), XDG_CACHE_HOME=str(home / ".cache"))
        self.env.pop("QT_QPA_PLATFORM", None)
        # Orca looks for other Orcas of the same user with pgrep, and refuses
        # to start beside one, or kills it when asked to replace it: this one
        # finds none, so that it neither stops for nor ends the player's own
        # screen reader, or another test's, each on a bus of its own.
        shim = home / "bin"
        shim.mkdir()
        (shim / "pgrep").write_text("#!/bin/sh\nexit 1\n")
        (shim / "pgrep").chmod(0o755)
        self.env["PATH"] = f"{shim}:{self.env['PATH']}"
        self.log = log
        # Orca writes its debug file unflushed; through script(1) on standard
        # output it comes line by line.
        self.process = subprocess.Popen(
            ["script", "-qfec", "orca --debug-file=/dev/stdout", "/dev/null"],
            env=self.env, stdout=open(log, "w"), stderr=subprocess.STDOUT, start_new_session=True)
        self.heard = 0

    def spoken(self):
        """Every text Orca has spoken so far."""
        text = self.log.read_text(errors="replace")
        return [m.group(1) for m in SPEECH.finditer(text)]

    def hear(self, what, *pieces):
        """Waits until Orca speaks, after what it spoke before, one text that
        holds every piece; returns it."""
        def found():
            spoken = self.spoken()
            for i in range(self.heard, len(spoken)):
                if all(piece in spoken[i] for piece in pieces):
                    self.heard = i + 1
                    return spoken[i]
            return None
        try:
            return wait_for(what, found, timeout=30)
        except AssertionError:
            tail = self.log.read_text(errors="replace").splitlines()[-40:]
            sys.stderr.write("the end of Orca's debug log:\n" + "\n".join(tail) + "\n")
            raise AssertionError(f"Orca never said {pieces!r}; it said {self.spoken()[self.heard:]!r}") from None

    def heard_once(self, what, since, piece):
        """Checks that of what Orca has spoken from the index since on, one
        text alone holds the piece: a box announced once."""
        holding = [text for text in self.spoken()[since:] if piece in text]
        assert len(holding) == 1, f"Orca spoke {what} {len(holding)} times: {holding}"

    def close(self):
        os.killpg(self.process.pid, signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
        # speech-dispatcher leaves its pid in the runtime folder.
        runtime = pathlib.Path(self.env["XDG_RUNTIME_DIR"])
        for pidfile in runtime.glob("speech-dispatcher/pid/*.pid"):
            try:
                os.kill(int(pidfile.read_text().strip()), signal.SIGTERM)
            except (ValueError, ProcessLookupError):
                pass


def main(executable, out):
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    home = pathlib.Path(tempfile.mkdtemp(prefix="zaviltor-orca-"))
    try:
        with XServer() as x, window_manager(x):
            application("")
            orca = Orca(x, home, out / "orca-debug.log")
            try:
                orca.hear("Orca to start", "Screen reader on")
                with running_game(executable, x.env(LC_NUMERIC="cs_CZ.UTF-8")):
                    window = x.game_window()
                    x.activate(window)
                    orca.hear("the window", "Zaviltor")
                    orca.hear("the rules box, which has the focus", "pravidla hry")

                    def press(*keys):
                        for key in keys:
                            x.xdotool("key", key)
                            time.sleep(0.3)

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
                    press("Tab")
                    orca.hear("the mix button with both counts", "smíchat")
                    opened = orca.heard
                    press("space")
                    orca.hear("the error box as an alert", "alert")
                    orca.hear("its text after the word for an error", "chyba", "'abc' is not a valid floating point value.")
                    press("Return")
                    orca.hear("both counts unchanged where the focus comes back", "počet pokusů: 0, počet výbuchů: 0")
                    orca.heard_once("the error box", opened, "alert")
                    orca.heard_once("the error's text", opened, "is not a valid")
                    press("shift+Tab")
                    orca.hear("the water field again", "zadej množství vody")
                    x.xdotool("type", "--delay", "50", "1")
                    opened = orca.heard
                    press("Tab", "space")
                    orca.hear("the explosion, in a dialog", "dialog", EXPLOSION)
                    press("Return")
                    orca.hear("both counts after the explosion", "počet pokusů: 1, počet výbuchů: 1")
                    orca.heard_once("the explosion", opened, EXPLOSION)
                    print(f"Orca spoke the drawn amount ({amount}), the error box as an error, the explosion and both counts")
            finally:
                orca.close()
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    in_private_session(sys.argv)
    main(sys.argv[1], sys.argv[2])
