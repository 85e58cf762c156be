#!/usr/bin/env bash
# Renders the application icon's fixed sizes from its sources, for committing:
# the 32-pixel one is the 16-colour MAINICON drawn pixel by pixel
# (ui/icons/draw_icon.py), the others come from data/icons/zaviltor.svg.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick; the build needs neither.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd ui/icons && python3 draw_icon.py)
for size in 16 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" data/icons/zaviltor.svg -o "data/icons/zaviltor-$size.png"
done
convert ui/icons/MAINICON.xpm -strip PNG8:data/icons/zaviltor-32.png
