#!/usr/bin/env bash
# The page's poster, painted before the game has loaded: the title's own background and logo as
# light WebP pictures: the background at two widths for the browser to pick by the screen's pixel
# density, the logo at the larger one only (the page carries it inside itself: stamp-dist.sh).
# The page places them as the title lays them out (services/screen_layout.cpp): the background
# as tall as the canvas, the logo 560 units wide with its top 62 units under the canvas's top.
#
# usage: make-poster.sh DIST   (writes DIST/poster-bg-{540,1080}.webp, DIST/poster-logo.webp)
set -euo pipefail
cd "$(dirname "$0")/../.."
dist="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
title=assets/images/title

# The logo panel of title/title_main.json in a 560 x 260 box: the picture filling it, the two lines
# of the name over it, centred 86 and 140 units under the panel's centre (38 units from the top) as
# the game centres a line: its whole height, ascent and descent (1.16 and 0.288 of the size in Noto
# Sans CJK), about the centre, which puts the baseline 0.436 of the size under it.
logo_svg="$work/logo.svg"
{
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="560" height="260" viewBox="0 0 560 260">'
    sed '/^<?xml/d' "$title/logo.svg"
    echo '<g font-family="Noto Sans CJK JP" font-weight="bold" text-anchor="middle">'
    echo '<text x="280" y="135.3" font-size="26" fill="#e8737a">ミルテカ</text>'
    echo '<text x="280" y="205.9" font-size="64" fill="#e8505b">ホシフル</text>'
    echo '</g></svg>'
} >"$logo_svg"

for w in 540 1080; do
    rsvg-convert -w "$w" -h $((w * 1136 / 640)) "$title/title_bg.svg" -o "$work/bg.png"
    cwebp -quiet -q 75 -m 6 "$work/bg.png" -o "$dist/poster-bg-$w.webp"
done
rsvg-convert -w 1120 -h 520 "$logo_svg" -o "$work/logo.png"
cwebp -quiet -q 80 -alpha_q 90 -m 6 "$work/logo.png" -o "$dist/poster-logo.webp"
