#!/usr/bin/env python3
"""Draws the game's 32 x 32, 16-colour icon: an Erlenmeyer flask of green acid
with a spark above it. Writes MAINICON.xpm."""

W = H = 32
# The 16 colours of the classic VGA palette; '.' is transparent.
PALETTE = {
    '.': 'None', 'k': '#000000', 'g': '#008000', 'G': '#00FF00', 'c': '#00FFFF',
    'w': '#FFFFFF', 's': '#C0C0C0', 'y': '#FFFF00', 'r': '#FF0000', 'o': '#808000',
    'd': '#808080', 'b': '#000080', 't': '#008080', 'm': '#800000', 'R': '#800080',
}

px = [['.'] * W for _ in range(H)]

def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c

# Flask: neck from y=5 to 12, 6 wide; body widens to the base at y=29.
for y in range(4, 30):
    if y <= 12:
        half = 3
    else:
        half = 3 + (y - 12) * 11 // 17
    cx0, cx1 = 16 - half, 15 + half
    for x in range(cx0, cx1 + 1):
        edge = x in (cx0, cx1) or y in (4, 29)
        if edge:
            put(x, y, 'k')
        elif y >= 17:
            put(x, y, 'g' if (x + y) % 5 else 'G')
        else:
            put(x, y, 'c' if x < 16 else 'w')
# Rim of the neck.
for x in range(11, 21):
    put(x, 4, 'k'); put(x, 3, 's')
put(11, 3, 'k'); put(20, 3, 'k')
# Surface of the acid and bubbles.
for y in (17,):
    for x in range(16 - (3 + 5 * 11 // 17) + 1, 15 + (3 + 5 * 11 // 17)):
        put(x, y, 'G')
for (x, y) in ((13, 21), (18, 24), (15, 26), (20, 20), (11, 26)):
    put(x, y, 'w')
# A shine on the glass.
for y in range(18, 27):
    put(16 - (3 + (y - 12) * 11 // 17) + 2, y, 'G')
# Spark: a small star above right.
for (x, y, c) in ((26, 2, 'y'), (26, 3, 'r'), (26, 1, 'r'), (25, 2, 'r'), (27, 2, 'r'),
                  (26, 5, 'y'), (24, 4, 'y'), (28, 4, 'y'), (26, 0, 'y'), (29, 2, 'y'), (23, 2, 'y')):
    put(x, y, c)

used = sorted({c for row in px for c in row})
assert len(used) <= 16, used

def xpm():
    lines = ['/* XPM */', 'static const char *MAINICON[] = {', f'"{W} {H} {len(used)} 1",']
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in px]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    return '\n'.join(lines) + '\n'

if __name__ == '__main__':
    open('MAINICON.xpm', 'w').write(xpm())
