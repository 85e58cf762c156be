#!/usr/bin/python3
"""The Czech texts' check, on a copy of the project's checked files: it passes
on them as they are, and fails on each fault planted in them, naming the
file and the line: an ASCII quotation mark in a Czech sentence, „v kyselině“
with a plain space, a number with a plain space before its unit, a hyphen
between words, and a term the glossary refuses.

Usage: test_check_czech.py ROOT"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

CHECKED = [
    "docs/czech.md",
    "data/zaviltor.cs.6",
    "data/zaviltor.desktop.in",
    "data/zaviltor.metainfo.xml.in",
    "README.md",
    "ui",
]

# Each planted fault: the file, a text in it and what it becomes, and what
# the check must say of it.
PLANTS = (
    (
        "an ASCII quote in the help",
        "ui/HelpText.cpp",
        "Stiskni „novou kyselinu“",
        'Stiskni \\"novou kyselinu\\"',
        "an ASCII quotation mark",
    ),
    (
        "„v kyselině“ with a plain space in the manual page",
        "data/zaviltor.cs.6",
        "ji zředí v\\~poměru",
        "ji zředí v kyselině",
        "„v“ followed by a plain space",
    ),
    (
        "a number and its unit with a plain space in the metainfo",
        "data/zaviltor.metainfo.xml.in",
        "o\u00a05\u00a0%",
        "o\u00a05 %",
        "a plain space after a number",
    ),
    (
        "a hyphen between words in a message",
        "ui/watch/SilenceMessages.cpp",
        "hru nelze spustit: ",
        "hru nelze spustit - ",
        "a hyphen between words",
    ),
    (
        "a term outside the glossary in the README",
        "README.md",
        "Nápovědu ve hře",
        "Okénko nápovědy ve hře",
        "the term is „okno se zprávou“",
    ),
)


def check(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


def main(project):
    project = pathlib.Path(project).resolve()
    global SCRIPT
    SCRIPT = project / "scripts/check_czech.py"
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for each in CHECKED:
            if (project / each).is_dir():
                shutil.copytree(project / each, root / each)
            else:
                (root / each).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy(project / each, root / each)
        clean = check(root)
        assert clean.returncode == 0, f"the project's own texts fail the check:\n{clean.stdout}"
        print(f"as they are: {clean.stdout.strip()}")
        for what, path, before, after, said in PLANTS:
            original = (root / path).read_text()
            assert before in original, f"{what}: {before!r} is not in {path}"
            planted = original.replace(before, after, 1)
            (root / path).write_text(planted)
            line = planted[: planted.index(after)].count("\n") + 1
            result = check(root)
            (root / path).write_text(original)
            assert result.returncode == 1, f"{what}: the check passed:\n{result.stdout}"
            named = [
                finding
                for finding in result.stdout.splitlines()
                if finding.startswith(f"{path}:{line}:")
            ]
            assert named and any(
                said in finding for finding in named
            ), f"{what}: the check said {result.stdout!r}, not {said!r} at {path}:{line}"
            print(f"{what}: {next(finding for finding in named if said in finding)}")


if __name__ == "__main__":
    main(sys.argv[1])
