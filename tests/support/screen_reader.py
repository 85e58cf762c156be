"""The real screen reader, Orca, for the end-to-end tests: started in a home
of its own, and heard through its debug log. Speech goes through
speech-dispatcher and espeak-ng to libao's null output, so nothing is heard
and no sound device is needed. (Not named orca.py: Orca itself, started with
this folder on PYTHONPATH, would import it.)"""

import contextlib
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile

from waiting import ended, unwatch, watch
from xsession import wait_for

# What Orca speaks, as its debug log writes it: a text of one or more lines
# (a box's text keeps its line breaks), followed by its speech's attributes.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{", re.S)
# The events Orca 48 queues and takes up, each by its counter.
QUEUED = re.compile(r"EVENT MANAGER: Queued .*? counter: (\d+)")
DEQUEUED = re.compile(r"EVENT MANAGER: Dequeued .*? counter: (\d+)")
# The lines of Orca's log that tell what became of each event and what it
# said: queued, taken up, set aside and why, the focus it set, its speech.
STORY = re.compile(
    r"EVENT MANAGER: (Queued|Dequeued)|obsoleted by|Ignoring|lacks (active|showing|focused)|"
    r"Event is for active window|Not for active window|Setting locus|Request to set locus|"
    r"SPEECH OUTPUT|QT: "
)
# What Say All reads, one stretch of text at a time, as the log writes it
# before the stretch goes to speech-dispatcher: "DEFAULT SAY ALL: [text |
# pravidla hry] '...'" in Orca 43, "DEFAULT: SAY ALL: <Atspi.Accessible ...>
# '...'" in Orca 48.
SAY_ALL = re.compile(r"DEFAULT:? SAY ALL: (?:\[[^]]*\]|<[^>]*>) '(.*?)' \(\d+-\d+, current: \d+\)")


class Orca:
    """Orca with its debug log, in a home of its own whose speech-dispatcher
    speaks to libao's null output."""

    def __init__(self, x, home, log):
        conf = home / ".config" / "speech-dispatcher"
        shutil.copytree("/etc/speech-dispatcher", conf)
        settings = conf / "speechd.conf"
        settings.write_text(
            settings.read_text() + '\nAudioOutputMethod "libao"\n'
            'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n'
        )
        (home / ".libao").write_text("default_driver=null\n")
        self.env = dict(
            x.env(),
            HOME=str(home),
            XDG_CONFIG_HOME=str(home / ".config"),
            XDG_DATA_HOME=str(home / ".local" / "share"),
            XDG_CACHE_HOME=str(home / ".cache"),
        )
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
            env=self.env,
            stdout=open(log, "w"),
            stderr=subprocess.STDOUT,
            start_new_session=True,
        )
        # Orca runs under script(1), its child: the waits watch the whole group.
        watch(self.process.pid, "Orca (its script(1))")
        self.heard = 0

    def spoken(self):
        """Every text Orca has spoken so far."""
        text = self.log.read_text(errors="replace")
        return [m.group(1) for m in SPEECH.finditer(text)]

    def hear(self, what, *pieces, exactly=False, either=False):
        """Waits until Orca speaks, after what it spoke before, one text that
        holds every piece (exactly: that is one of the pieces, blanks aside;
        either: that holds one of them); returns it."""

        def holds(text):
            if exactly:
                return text.strip() in pieces
            return (
                any(piece in text for piece in pieces)
                if either
                else all(piece in text for piece in pieces)
            )

        def found():
            spoken = self.spoken()
            for i in range(self.heard, len(spoken)):
                if holds(spoken[i]):
                    self.heard = i + 1
                    return spoken[i]
            return None

        try:
            return wait_for(what, found)
        except AssertionError:
            lines = self.log.read_text(errors="replace").splitlines()
            sys.stderr.write("the end of Orca's debug log:\n" + "\n".join(lines[-40:]) + "\n")
            # What Orca heard and did with it, over the last events: enough
            # to tell an event that never came from one Orca set aside.
            story = [line for line in lines if STORY.search(line)][-150:]
            sys.stderr.write(
                "Orca's events and speech, the last of them:\n" + "\n".join(story) + "\n"
            )
            raise AssertionError(
                f"Orca never said {pieces!r}; it said {self.spoken()[self.heard:]!r}"
            ) from None

    def log_mark(self):
        """Where Orca's log stands now, for settled."""
        return len(self.log.read_text(errors="replace"))

    def settled(self, what, since):
        """Waits until Orca, after that mark of its log, has taken up events
        and has none left waiting: Orca 48 logs each event it queues and
        takes up with a counter ("Queued ... counter: 150", "Dequeued ...
        counter: 150"). Keys sent while it still works through a box's
        closing may find their own events dropped as stale. Settled is the
        newest event queued taken up (Orca drops some stale ones unlogged).
        Orca 43, whose log has no counters, is taken as settled."""

        def idle():
            text = self.log.read_text(errors="replace")
            queued = [int(n) for n in QUEUED.findall(text)]
            if not queued:
                return True
            taken = [int(n) for n in DEQUEUED.findall(text)]
            return bool(DEQUEUED.search(text[since:])) and max(taken, default=-1) >= max(queued)

        wait_for(what, idle)

    def said_all(self):
        """Every stretch of text Orca's Say All has read so far."""
        return SAY_ALL.findall(self.log.read_text(errors="replace"))

    def heard_once(self, what, since, piece):
        """Checks that of what Orca has spoken from the index since on, one
        text alone holds the piece: a box announced once."""
        holding = [text for text in self.spoken()[since:] if piece in text]
        assert len(holding) == 1, f"Orca spoke {what} {len(holding)} times: {holding}"

    def close(self):
        unwatch(self.process.pid)
        os.killpg(self.process.pid, signal.SIGTERM)
        try:
            ended(self.process, "Orca to end")
        except AssertionError:
            os.killpg(self.process.pid, signal.SIGKILL)
        # speech-dispatcher leaves its pid in the runtime folder.
        runtime = pathlib.Path(self.env["XDG_RUNTIME_DIR"])
        for pidfile in runtime.glob("speech-dispatcher/pid/*.pid"):
            try:
                os.kill(int(pidfile.read_text().strip()), signal.SIGTERM)
            except (ValueError, ProcessLookupError):
                pass


@contextlib.contextmanager
def screen_reader(x, log):
    """Orca, in a home of its own, once it has said that it is on; ended,
    and its home removed, when the block ends."""
    home = pathlib.Path(tempfile.mkdtemp(prefix="zaviltor-orca-"))
    orca = Orca(x, home, log)
    try:
        orca.hear("Orca to start", "Screen reader on")
        yield orca
    finally:
        orca.close()
        shutil.rmtree(home, ignore_errors=True)


def read_rules(x, orca, key_may_type=False):
    """Reads the rules box, which has the keyboard, as a player does with
    Orca: line by line with the down arrow, each line heard whole, then back
    to the start and all of it with Orca's Say All (the keypad's plus), to
    its last words. key_may_type: the keypad's plus may reach the game as
    well, and type its "+" before the rules are read (Orca 48 under a nested
    GNOME Shell whose own accessibility bridge is off cannot hold the key
    back)."""
    import game_texts

    for number, line in enumerate(game_texts.RULES[1:], start=2):
        x.xdotool("key", "Down")
        orca.hear(f"line {number} of the rules, whole", line, exactly=True)
    # Orca 43 speaks the character at the caret, or in some runs the whole
    # line: either says the caret is at the start.
    x.xdotool("key", "ctrl+Home")
    orca.hear(
        "the rules' first character or line, at the caret",
        game_texts.RULES[0][0],
        game_texts.RULES[0],
        exactly=True,
    )
    before = len(orca.said_all())
    x.xdotool("key", "KP_Add")
    whole = " ".join(game_texts.RULES)

    # Orca 48 reads on past the rules, into the controls after them.
    def read():
        said = " ".join(" ".join(orca.said_all()[before:]).split())
        if key_may_type and said.startswith("+"):
            said = said[1:]
        assert whole.startswith(said) or said.startswith(
            whole + " "
        ), f"Say All read {said!r}, not the rules"
        return said.startswith(whole)

    wait_for("Say All to read the rules to their last words", read)


def word_left(x, orca, word):
    """Moves the caret of the focused field a word left, from after its last
    word, and waits until Orca speaks that word. Control is held until Orca
    has spoken: Orca judges the caret's move by the last key it has seen, and
    a release of Control seen first would make the move a character's. Where
    Orca still takes the move for a character's (Orca 48 on a busy machine
    now and then hears the caret move before the key), it speaks the
    character at the caret instead: shown as lost, and the move done again
    from the field's end once Orca has taken up what it heard, three times at
    most."""
    for attempt in range(1, 4):
        mark = orca.log_mark()
        x.xdotool("keydown", "ctrl")
        x.xdotool("key", "Left")
        said = orca.hear("the word at the caret, or the character", word, word[0], exactly=True)
        x.xdotool("keyup", "ctrl")
        if said.strip() == word:
            return
        print(
            f"the word left of the caret was heard as a character's move at attempt {attempt}: {said!r}"
        )
        orca.settled("Orca to take up the character's move", mark)
        mark = orca.log_mark()
        x.xdotool("key", "End")
        orca.settled("Orca to take up the move to the end", mark)
    raise AssertionError(f"Orca never spoke the word {word!r} left of the caret")
