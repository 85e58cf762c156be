#!/usr/bin/python3
"""Draws the game's icon, one design at every size: an Erlenmeyer flask of
green acid, a little left of centre, with a spark at its top right.

The design is the SVG drawing below. From it this script writes, next to
itself or into the folder given as its argument:
  zaviltor.svg   the drawing, for the icon theme's scalable size and for
                 rsvg-convert to render the larger sizes from;
  MAINICON.xpm   its 32 x 32 rendering in 16 colours, the application's icon;
  zaviltor-22.xpm, zaviltor-24.xpm
                 its renderings at the sizes of desktop panels, in the same 16
                 colours, so that they stay as crisp as MAINICON;
  zaviltor-16.xpm the 16 x 16 one, drawn pixel by pixel, since the drawing
                 scaled that far down is a smudge; its spark is a burst of
                 eight rays, which reads as no plus sign.
The 32-pixel rendering needs rsvg-convert (librsvg2-bin)."""

import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent

# The flask's outline, shared by its glass, its acid and its stroke.
FLASK = "M78 40 H134 V104 L200 222 Q204 232 192 232 H20 Q8 232 12 222 L78 104 Z"

SVG = f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Zaviltor</title>
  <defs>
    <linearGradient id="acid" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#3ee83e"/>
      <stop offset="1" stop-color="#0a7a0a"/>
    </linearGradient>
    <linearGradient id="glass" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#bff6ff"/>
      <stop offset="1" stop-color="#ffffff"/>
    </linearGradient>
    <clipPath id="inside">
      <path d="{FLASK}"/>
    </clipPath>
  </defs>
  <path d="{FLASK}" fill="url(#glass)"/>
  <g clip-path="url(#inside)">
    <path d="M0 150 Q64 138 128 150 T256 150 V256 H0 Z" fill="url(#acid)"/>
    <circle cx="70" cy="196" r="10" fill="#ffffff"/>
    <circle cx="130" cy="210" r="12" fill="#ffffff"/>
    <circle cx="104" cy="176" r="7" fill="#ffffff"/>
    <path d="M44 214 L78 152" stroke="#9cff9c" stroke-width="10" stroke-linecap="round"/>
  </g>
  <path d="{FLASK}" fill="none" stroke="#1a1a1a" stroke-width="12" stroke-linejoin="round"/>
  <rect x="64" y="22" width="84" height="20" rx="6" fill="#c0c0c0" stroke="#1a1a1a" stroke-width="10"/>
  <g transform="translate(210 50)">
    <path d="M0 -44 L10 -13 L42 -15 L15 4 L29 36 L0 16 L-29 36 L-15 4 L-42 -15 L-10 -13 Z"
          fill="#ffd800" stroke="#e01b00" stroke-width="7" stroke-linejoin="round"/>
    <circle r="9" fill="#e01b00"/>
  </g>
</svg>
"""

# The drawing's own colours and the few blends its edges need; fifteen and
# transparent make the sixteen colours of MAINICON.
PALETTE = {
    "k": (0x1A, 0x1A, 0x1A),
    "d": (0x60, 0x60, 0x60),
    "s": (0xC0, 0xC0, 0xC0),
    "w": (0xFF, 0xFF, 0xFF),
    "c": (0xBF, 0xF6, 0xFF),
    "G": (0x3E, 0xE8, 0x3E),
    "l": (0x9C, 0xFF, 0x9C),
    "m": (0x22, 0xB0, 0x22),
    "g": (0x0A, 0x7A, 0x0A),
    "e": (0x10, 0x40, 0x10),
    "y": (0xFF, 0xD8, 0x00),
    "o": (0xF0, 0x7A, 0x00),
    "r": (0xE0, 0x1B, 0x00),
    "n": (0x70, 0x1A, 0x10),
    "a": (0x80, 0xA8, 0xB0),
}

# The 16-pixel icon: the same flask, neck, rim, acid, bubbles and spark.
ICON_16 = [
    "...........y.y.y",
    "....kssssk..yry.",
    ".....kcwk..yrrry",
    ".....kcwk...yry.",
    ".....kcwk..y.y.y",
    ".....kcwk.......",
    "....kccwwk......",
    "...kcccwwwk.....",
    "...kcccwwwk.....",
    "..kGGGGGGGGk....",
    "..kgGggggggk....",
    ".kgGgwggggggk...",
    ".kgGgggggwggk...",
    ".kgggggwggggk...",
    ".kkkkkkkkkkkk...",
    "................",
]


def nearest(rgba):
    """The palette letter closest to a pixel; '.' where it is mostly transparent."""
    r, g, b, a = rgba
    if a < 128:
        return "."
    return min(PALETTE, key=lambda k: sum((p - q) ** 2 for p, q in zip(PALETTE[k], (r, g, b))))


def xpm(name, rows):
    used = sorted({c for row in rows for c in row})
    assert len(used) <= 16, used
    colour = {k: "#%02X%02X%02X" % v for k, v in PALETTE.items()}
    colour["."] = "None"
    lines = [
        "/* XPM */",
        f"static const char *{name}[] = {{",
        f'"{len(rows[0])} {len(rows)} {len(used)} 1",',
    ]
    lines += [f'"{c} c {colour[c]}",' for c in used]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    return "\n".join(lines + ["};"]) + "\n"


def render(size, out):
    with tempfile.TemporaryDirectory() as tmp:
        png = pathlib.Path(tmp) / "icon.png"
        subprocess.run(
            [
                "rsvg-convert",
                "-w",
                str(size),
                "-h",
                str(size),
                "-o",
                str(png),
                str(out / "zaviltor.svg"),
            ],
            check=True,
        )
        raw = subprocess.run(
            ["convert", str(png), "-depth", "8", "rgba:-"], check=True, capture_output=True
        ).stdout
        pixels = [tuple(raw[i : i + 4]) for i in range(0, len(raw), 4)]
        return size, size, [pixels[y * size : (y + 1) * size] for y in range(size)]


if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE
    (out / "zaviltor.svg").write_text(SVG)
    for size, name in ((32, "MAINICON"), (22, "ICON_22"), (24, "ICON_24")):
        width, height, pixels = render(size, out)
        rows = ["".join(nearest(pixel) for pixel in row) for row in pixels]
        file = "MAINICON.xpm" if size == 32 else f"zaviltor-{size}.xpm"
        (out / file).write_text(xpm(name, rows))
    (out / "zaviltor-16.xpm").write_text(xpm("ICON_16", ICON_16))
