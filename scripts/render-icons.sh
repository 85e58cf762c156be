#!/usr/bin/env bash
# Renders the application icon's fixed sizes, for committing, from its one
# design (data/icons/draw_icon.py): the drawing, MAINICON (its 32-pixel,
# 16-colour rendering) and the 16-pixel icon drawn pixel by pixel, then the
# PNGs of the icon theme, and the 48 and 64 pixel ones again as raw RGBA bytes
# for the window, which reads them without an image decoder. Needs
# rsvg-convert (librsvg2-bin) and ImageMagick; the build needs neither.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/python3 data/icons/draw_icon.py
for size in 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" data/icons/zaviltor.svg -o "data/icons/zaviltor-$size.png"
done
convert data/icons/MAINICON.xpm -strip PNG8:data/icons/zaviltor-32.png
for size in 16 22 24; do
    convert "data/icons/zaviltor-$size.xpm" -strip "PNG8:data/icons/zaviltor-$size.png"
done
for size in 48 64; do
    convert "data/icons/zaviltor-$size.png" -depth 8 "RGBA:data/icons/zaviltor-$size.rgba"
done
