#!/usr/bin/env bash
# Writes the page and the service worker of a dist/ folder that holds the build's other files, then
# their brotli and gzip copies. The build's version is a hash of all its files (the page's and the
# worker's sources too): the page asks for the game's code and files by addresses that carry it,
# and the worker keeps each build in a cache of that name.
#
# usage: stamp-dist.sh DIST
set -euo pipefail
cd "$(dirname "$0")/../.."
dist="$1"
page=src/engine/web/page
versioned=" hoshifuru.js hoshifuru.wasm hoshifuru.data hoshifuru-synth.js hoshifuru-synth.wasm sound-worker.js "

rm -f "$dist"/*.br "$dist"/*.gz "$dist/index.html" "$dist/sw.js"
# The page's own files; not the licence texts in licenses/, read only from the credits page.
mapfile -t files < <(cd "$dist" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
build="$( (cd "$dist" && cat "${files[@]}") | cat - "$page/index.html" "$page/sw.js" | sha256sum | cut -c1-16)"
sizes="{ 'hoshifuru.wasm': $(stat -c %s "$dist/hoshifuru.wasm"), 'hoshifuru.data': $(stat -c %s "$dist/hoshifuru.data") }"
# The ad placement API for HTML5 games, where whoever hosts the page names its publisher id and
# script (HOSHI_AD_CLIENT, HOSHI_AD_SCRIPT): its script and the snippet that defines adBreak.
ad=""
if [ -n "${HOSHI_AD_CLIENT:-}" ] && [ -n "${HOSHI_AD_SCRIPT:-}" ]; then
    ad="<script async data-ad-client=\"$HOSHI_AD_CLIENT\" src=\"$HOSHI_AD_SCRIPT\" crossorigin=\"anonymous\"></script>
<script>window.adsbygoogle = window.adsbygoogle || []; var adBreak = adConfig = function (o) { adsbygoogle.push(o); }; adConfig({ preloadAdBreaks: 'on' });</script>"
fi
# The poster's logo goes inside the page: it is then painted with the page's first paint.
logo="$(base64 -w0 "$dist/poster-logo.webp")"
sed -e "s|@BUILD@|$build|g" -e "s|@SIZES@|$sizes|" -e "s|@POSTER_LOGO@|$logo|" "$page/index.html" |
    HOSHI_AD="$ad" /usr/bin/python3 -c 'import os, sys; sys.stdout.write(sys.stdin.read().replace("<!-- @AD_PLACEMENT@ -->", os.environ["HOSHI_AD"]))' \
    >"$dist/index.html"

addresses=("./")
for f in "${files[@]}"; do
    [ "$f" = poster-logo.webp ] && continue  # inside the page
    if [[ "$versioned" == *" $f "* ]]; then addresses+=("$f?b=$build"); else addresses+=("$f"); fi
done
list="$(printf "'%s', " "${addresses[@]}")"
sed -e "s|@VERSION@|$build|" -e "s|@FILES@|[${list%, }]|" "$page/sw.js" >"$dist/sw.js"

bash scripts/web/compress-dist.sh "$dist"
