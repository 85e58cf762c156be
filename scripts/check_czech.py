#!/usr/bin/python3
"""Checks the project's own Czech texts against the rules and the terms of
docs/czech.md: the string literals of ui/'s C++ sources that hold Czech, the
Czech manual page, the Czech lines of the desktop entry and the AppStream
metadata, and the README's Czech paragraph; the window's fixed texts
(ui/Unit2.ui) are the game's design and stay out. Prints each finding as
FILE:LINE: what, and exits with 1 where there is any.

Usage: check_czech.py [ROOT]"""

import pathlib
import re
import sys

CZECH_LETTERS = re.compile("[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ„“]")
NBSP = "\u00a0"
# A one-letter preposition or conjunction followed by a plain space or a
# line's end, where the line goes on as a blank.
ONE_LETTER = re.compile(r"(?<![\w.%/\\-])([aikosuvzAIKOSUVZ])(?= |\n)")
# A number followed by a plain space and its noun, unit or %, or a ratio's colon.
NUMBER_AND_NOUN = re.compile(r"(?<![\w.,%])\d+(?: (?=[^\W\d_])| (?=%)| :| : )")
ASCII_QUOTE = re.compile("[\"']")
SPACED_HYPHEN = re.compile(r"\s-\s")


def terms(root):
    """The refused words of the glossary's table: (pattern, the term to use)."""
    refused = []
    rows = (
        (root / "docs/czech.md").read_text().split("| thing | term | not |", 1)[1].splitlines()[2:]
    )
    for row in rows:
        if not row.startswith("|"):
            break
        cells = [cell.strip() for cell in row.strip("|").split("|")]
        term, words = cells[1], cells[2]
        for word in filter(None, (w.strip().replace("\\*", "*") for w in words.split(","))):
            stem = re.escape(word.rstrip("*")).replace(r"\ ", r"\s+")
            tail = r"\w*" if word.endswith("*") else ""
            refused.append((re.compile(rf"(?<!\w){stem}{tail}(?!\w)", re.IGNORECASE), word, term))
    return refused


class Text:
    """A Czech text of one file, with the line each of its characters is on."""

    def __init__(self, path, text, lines, quotes=True, hyphens=True):
        self.path, self.text, self.lines, self.quotes, self.hyphens = (
            path,
            text,
            lines,
            quotes,
            hyphens,
        )

    def line_at(self, offset):
        return self.lines[min(offset, len(self.lines) - 1)]


def cpp_texts(path):
    """The string literals of a C++ file, escapes undone, one text for each
    statement that holds Czech (the literals of a message built around its
    values among them): adjacent literals are joined as the compiler joins
    them, and literals with code between them are kept apart."""
    source = path.read_text()
    i, line, texts = 0, 1, []
    pieces = []  # (text, lines) of the statement so far; None between literals with code between
    adjacent = False

    def flush():
        text = "".join("\0" if piece is None else piece[0] for piece in pieces)
        lines = [n for piece in pieces for n in ([line] if piece is None else piece[1])]
        if CZECH_LETTERS.search(text):
            texts.append(Text(path, text, lines))
        pieces.clear()

    while i < len(source):
        c = source[i]
        if source.startswith("//", i):
            end = source.find("\n", i)
            i = len(source) if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i)
            line += source.count("\n", i, end)
            i = end + 2
        elif c == "'":
            i = source.index("'", i + (3 if source[i + 1] == "\\" else 2)) + 1
            adjacent = False
        elif c == '"':
            j, chars, at = i + 1, [], []
            while source[j] != '"':
                if source[j] == "\\":
                    escape = source[j + 1]
                    if escape == "u":
                        chars.append(chr(int(source[j + 2 : j + 6], 16)))
                        j += 6
                    else:
                        chars.append({"n": "\n", "t": "\t", "0": "\0"}.get(escape, escape))
                        j += 2
                else:
                    chars.append(source[j])
                    j += 1
                at.append(line)
            if adjacent and pieces and pieces[-1] is not None:
                text, lines = pieces[-1]
                pieces[-1] = (text + "".join(chars), lines + at)
            else:
                if pieces:
                    pieces.append(None)
                pieces.append(("".join(chars), at))
            i, adjacent = j + 1, True
        else:
            if c == "\n":
                line += 1
            elif c in ";{}":
                flush()
                adjacent = False
            elif not c.isspace():
                adjacent = False
            i += 1
    flush()
    return texts


def manual_texts(path):
    """The Czech manual page's text, as groff joins its lines: a macro's
    arguments and text lines, non-breaking spaces for \\~. Quotation marks
    of macro lines are groff's own, and its NAME line has groff's \\-."""
    texts = []
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        if raw.startswith('.\\"'):
            continue
        macro = raw.startswith(".")
        line = re.sub(r"^\.\w+\s*", "", raw) if macro else raw
        name_line = re.match(r"^\S+ \\- ", line)
        line = line.replace("\\~", NBSP).replace("\\-", "-").replace("\\%", "").replace("\\ ", NBSP)
        texts.append(
            Text(
                path,
                line + "\n",
                [number] * (len(line) + 1),
                quotes=not macro,
                hyphens=not name_line,
            )
        )
    return texts


def tagged_texts(path, pattern, flags=re.M):
    """The texts of a file that a pattern's last group finds, with their lines."""
    source = path.read_text()
    texts = []
    for found in re.finditer(pattern, source, flags):
        start = found.start(found.lastindex)
        text = found.group(found.lastindex)
        first = source.count("\n", 0, start) + 1
        lines, n = [], first
        for c in text:
            lines.append(n)
            n += c == "\n"
        texts.append(Text(path, text + "\n", lines + [n]))
    return texts


def findings(root):
    refused = terms(root)
    texts = []
    for path in sorted((root / "ui").rglob("*.cpp")) + sorted((root / "ui").rglob("*.h")):
        texts += cpp_texts(path)
    texts += manual_texts(root / "data/zaviltor.cs.6")
    texts += tagged_texts(root / "data/zaviltor.desktop.in", r"^\w+\[cs\]=(.*)$")
    texts += tagged_texts(
        root / "data/zaviltor.metainfo.xml.in", r'<(\w+) xml:lang="cs">\s*(.*?)\s*</\1>', re.S
    )
    texts += tagged_texts(root / "README.md", r"^(\*\*Česky\.\*\*.*?)\n\n", re.S | re.M)
    for text in texts:
        where = f"{text.path.relative_to(root)}"
        for found in ONE_LETTER.finditer(text.text):
            yield f"{where}:{text.line_at(found.start())}: „{found.group(1)}“ followed by a plain space or a line's end"
        for found in NUMBER_AND_NOUN.finditer(text.text):
            yield f"{where}:{text.line_at(found.start())}: „{found.group(0)}“: a plain space after a number"
        if text.quotes:
            for found in ASCII_QUOTE.finditer(text.text):
                yield f"{where}:{text.line_at(found.start())}: an ASCII quotation mark ({found.group(0)})"
        if text.hyphens:
            for found in SPACED_HYPHEN.finditer(text.text):
                yield f"{where}:{text.line_at(found.start())}: a hyphen between words, where the en dash (–) goes"
        for pattern, word, term in refused:
            for found in pattern.finditer(text.text):
                # A literal between code that is no prose (an option's name,
                # "widgetcount") names no thing in Czech.
                piece = text.text[text.text.rfind("\0", 0, found.start()) + 1 :].split("\0", 1)[0]
                if " " in piece or CZECH_LETTERS.search(piece):
                    yield f"{where}:{text.line_at(found.start())}: „{found.group(0)}“ ({word}): the term is „{term}“"


def main(root):
    root = pathlib.Path(root).resolve()
    found = list(findings(root))
    for finding in found:
        print(finding)
    if found:
        print(f"czech: {len(found)} findings", file=sys.stderr)
        return 1
    print("czech: the project's Czech texts keep Czech typography and the terms of docs/czech.md")
    return 0


if __name__ == "__main__":
    sys.exit(
        main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    )
