#!/usr/bin/env bash
# scripts/render-icons.sh [FOLDER]
# Renders the application icon's fixed sizes, for committing, from its one
# design (data/icons/draw_icon.py), into data/icons or the folder given: the
# drawing, MAINICON (its 32-pixel, 16-colour rendering) and the 16-pixel icon
# drawn pixel by pixel, then the PNGs of the icon theme, and the 48 and 64
# pixel ones again as raw RGBA bytes for the window, which reads them without
# an image decoder. Needs rsvg-convert (librsvg2-bin) and ImageMagick; the
# build needs neither. The test icons_match_their_design renders them again
# and compares.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-data/icons}
mkdir -p "$out"
/usr/bin/python3 data/icons/draw_icon.py "$out"
for size in 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$out/zaviltor.svg" -o "$out/zaviltor-$size.png"
done
convert "$out/MAINICON.xpm" -strip "PNG8:$out/zaviltor-32.png"
for size in 16 22 24; do
    convert "$out/zaviltor-$size.xpm" -strip "PNG8:$out/zaviltor-$size.png"
done
for size in 48 64; do
    convert "$out/zaviltor-$size.png" -depth 8 "RGBA:$out/zaviltor-$size.rgba"
done
