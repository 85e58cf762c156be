#!/usr/bin/env bash
# tests/icons/check_renderings.sh
# Renders the icon again from its design, as scripts/render-icons.sh does,
# into a folder of its own, and checks that data/icons holds exactly those
# renderings: the same files, the drawing and the XPMs byte for byte, and
# each picture (the PNGs and the raw RGBA) pixel by pixel. librsvg's releases
# antialias edges a little differently (Debian 13's 2.60 against 12's 2.54:
# 18 to 25 pixels of the 48, 64 and 128 pixel renderings, by at most 14 of
# 255), so a picture may differ in at most 1 % of its pixels, each by at most
# an eighth; a changed drawing changes far more. So a changed drawing cannot
# leave a stale rendering behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
scripts/render-icons.sh "$fresh"
committed=$(find data/icons -maxdepth 1 -type f ! -name draw_icon.py -printf '%f\n' | LC_ALL=C sort)
rendered=$(find "$fresh" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
if [ "$committed" != "$rendered" ]; then
    echo "data/icons holds other files than the renderings:" >&2
    diff <(echo "$committed") <(echo "$rendered") >&2 || true
    exit 1
fi
# Whether two pictures, with ImageMagick's options for reading them, differ
# in at most 1 % of their pixels, each by at most an eighth.
near() {
    local first=$1 second=$2 differing peak pixels
    shift 2
    differing=$(compare "$@" -metric AE "$first" "$second" null: 2>&1 || true)
    peak=$(compare "$@" -metric PAE "$first" "$second" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true)
    pixels=$(identify "$@" -format '%[fx:w*h]' "$first")
    awk -v d="$differing" -v p="$peak" -v n="$pixels" 'BEGIN { exit !(d != "" && p != "" && d <= n / 100 && p <= 0.125) }'
}
stale=()
for name in $committed; do
    case $name in
        *.png) near "data/icons/$name" "$fresh/$name" || stale+=("$name") ;;
        *.rgba)
            size=${name//[^0-9]/}
            near "rgba:data/icons/$name" "rgba:$fresh/$name" -size "${size}x$size" -depth 8 || stale+=("$name") ;;
        *) cmp -s "data/icons/$name" "$fresh/$name" || stale+=("$name") ;;
    esac
done
if [ "${#stale[@]}" -gt 0 ]; then
    echo "renderings that differ from the design (scripts/render-icons.sh renders them): ${stale[*]}" >&2
    exit 1
fi
echo "$(wc -w <<<"$committed") renderings match what the design renders ($(rsvg-convert --version))"
