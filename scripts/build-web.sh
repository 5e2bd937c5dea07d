#!/usr/bin/env bash
# Builds the game for the browser into build-web/dist/: index.html, the wasm and its loader, the
# packed game files, the web app manifest, the icons, the poster shown while the game loads and the
# service worker, each with its brotli and gzip copies beside it. Then prints the transfer size of a
# first visit and the time to the title's first frame in headless Chromium.
#
# Everything comes from Debian: emscripten and the tools from apt, the libraries from Debian's source
# packages (scripts/web/build-libs.sh), built once and cached in ~/.cache/hoshifuru-web/.
#
#   HOSHI_WEB_CACHE   the library cache (default: ${XDG_CACHE_HOME:-~/.cache}/hoshifuru-web)
#   HOSHI_JOBS        parallel jobs (default: up to 8)
#   HOSHI_CMAKE_ARGS  the release's names and links (cmake/release.cmake), e.g. -DHOSHI_HOMEPAGE=...
#   HOSHI_AD_CLIENT, HOSHI_AD_SCRIPT   the publisher id and the script address of the ad placement API
#                     for HTML5 games, both set by whoever hosts the page: the hints' rewarded videos
#                     then go through it (without them the hints open at once)
#   --no-measure      skip the first-frame measurement
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

measure=1
[ "${1:-}" = "--no-measure" ] && measure=0

nproc_=$(nproc)
export HOSHI_JOBS="${HOSHI_JOBS:-$((nproc_ < 8 ? nproc_ : 8))}"
export HOSHI_WEB_CACHE="${HOSHI_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hoshifuru-web}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"  # Debian's emscripten needs Debian's acorn
SIZE_TARGET=$((8 * 1000 * 1000))
FIRST_FRAME_TARGET_MS=2000

# The native build's packages (the sounds are synthesised by the game's own tool) and the web's.
# npm comes with Debian's nodejs as its own package, or inside a node installed otherwise.
web_packages=(emscripten node-acorn dpkg-dev tcl python3-fonttools vorbis-tools librsvg2-bin chromium brotli webp)
command -v npm >/dev/null || web_packages+=(npm)
bash scripts/install-deps.sh "${web_packages[@]}"

out="$root/build-web"
mkdir -p "$out"

# 1. The libraries, from Debian's sources, as wasm.
bash scripts/web/build-libs.sh "$out/prefixes.txt"
json_version="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
json_prefix="$HOSHI_WEB_CACHE/prefix/nlohmann-json3_$json_version"
if [ ! -d "$json_prefix/include/nlohmann" ]; then  # header-only: Debian's headers as installed
    mkdir -p "$json_prefix/include"
    cp -r /usr/include/nlohmann "$json_prefix/include/"
fi
echo "$json_prefix" >>"$out/prefixes.txt"

# 2. The game's files: scene files and pictures as they are, the settings with the release's links
#    (HOSHI_CMAKE_ARGS, cmake/release.cmake) and this build's credits page, the title's own clips
#    (title_*) synthesised and compressed, the faces cut to the characters the game shows. The other
#    clips are made in the browser from their recipes once the title shows (cmake/web.cmake).
# shellcheck disable=SC2086
cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF ${HOSHI_CMAKE_ARGS:-} >/dev/null
cmake --build "$out/host" -j"$HOSHI_JOBS" --target sounds game_assets >/dev/null
package="$out/package"
rm -rf "$package"
mkdir -p "$package/assets" "$package/sounds" "$package/fonts"
cp -r "$out/host/assets/." "$package/assets/"
/usr/bin/python3 - "$package/assets/settings.json" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    settings = json.load(f)
settings["URL_CREDITS"] = "credits.html"
with open(sys.argv[1], "w") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
PY
for wav in "$out/host/sounds/"title_*.wav; do
    oggenc -Q -q 3 -o "$package/sounds/$(basename "${wav%.wav}").ogg" "$wav" &
done
wait
font_dir="$(dirname "$(fc-match -f '%{file}' 'Noto Sans CJK JP:style=Regular')")"
/usr/bin/python3 scripts/web/subset-fonts.py . "$package/fonts" \
    "$font_dir/NotoSansCJK-Regular.ttc" "$font_dir/NotoSansCJK-Bold.ttc"

# 3. The game, compiled with emscripten.
emcmake cmake -S . -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DHOSHI_WERROR="${HOSHI_WERROR:-OFF}" \
    -DHOSHI_WEB_PREFIXES="$(paste -sd';' "$out/prefixes.txt")" -DHOSHI_WEB_PACKAGE="$package" >/dev/null
cmake --build "$out/game" -j"$HOSHI_JOBS"

# 4. The page around it.
dist="$out/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "$out/game/hoshifuru.js" "$out/game/hoshifuru.wasm" "$out/game/hoshifuru.data" \
   "$out/game/hoshifuru-synth.js" "$out/game/hoshifuru-synth.wasm" "$dist/"
cp src/engine/web/page/manifest.webmanifest src/engine/web/page/credits.html src/engine/web/page/sound-worker.js \
   assets/privacy.html "$dist/"
bash scripts/web/make-poster.sh "$dist"
# The licence of each thing the page carries, beside the credits page that names them: Debian's
# copyright file of each library's source package, of the font, of emscripten (whose C and C++ runtime
# is compiled in) and of the JSON headers; and the game's own.
mkdir -p "$dist/licenses"
while read -r prefix; do
    name="$(basename "$prefix")"
    pkg="${name%%_*}"
    src_dir="$HOSHI_WEB_CACHE/src/${name%-*}"
    case "$pkg" in nlohmann-json3) src_dir="" ;; esac
    if [ -n "$src_dir" ]; then cp "$src_dir/debian/copyright" "$dist/licenses/$pkg.txt"; fi
done <"$out/prefixes.txt"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$dist/licenses/nlohmann-json3.txt"
cp /usr/share/doc/fonts-noto-cjk/copyright "$dist/licenses/fonts-noto-cjk.txt"
cp /usr/share/doc/emscripten/copyright "$dist/licenses/emscripten.txt"
cat LICENSE LICENSES/Zlib.txt LICENSES/CC-BY-4.0.txt >"$dist/licenses/hoshifuru.txt"
for link in $(grep -o 'href="licenses/[^"]*"' "$dist/credits.html" | sed 's/href="//; s/"$//'); do
    [ -f "$dist/$link" ] || { echo "build-web: credits.html names $link, which the build did not make" >&2; exit 1; }
done
icon=assets/images/title/icon.svg
rsvg-convert -w 192 -h 192 "$icon" -o "$dist/icon-192.png"
rsvg-convert -w 512 -h 512 "$icon" -o "$dist/icon-512.png"
# The maskable icons: a launcher cuts the tile to its own shape, at most down to the circle of the
# middle 80 %, which already holds the star, the saucer and the town. So the picture stays as it is,
# and its dark border and rounded sky give way to a sky and a hill that run to the tile's edges.
maskable="$out/icon-maskable.svg"
border='<rect x="0" y="0" width="504" height="504" fill="#0B0F2E"/>'
sky='<rect x="12" y="12" width="480" height="480" rx="96" fill="url(#sky)"/>'
if ! grep -qxF "$border" "$icon" || ! grep -qxF "$sky" "$icon"; then
    echo "build-web: $icon has no longer its border and rounded sky; the maskable icon needs a new cut" >&2
    exit 1
fi
awk -v border="$border" -v sky="$sky" '
    $0 == border || $0 == sky { next }
    { print }
    /<\/defs>/ {
        print "<rect width=\"504\" height=\"504\" fill=\"url(#sky)\"/>"
        print "<path d=\"M0 398 C108 318 396 318 504 398 V504 H0 Z\" fill=\"url(#hill)\"/>"
    }' "$icon" >"$maskable"
rsvg-convert -w 192 -h 192 "$maskable" -o "$dist/icon-maskable-192.png"
rsvg-convert -w 512 -h 512 "$maskable" -o "$dist/icon-maskable-512.png"
# A phone's home screen rounds the corners itself (WebKit): the full tile, at its own size.
rsvg-convert -w 180 -h 180 "$maskable" -o "$dist/apple-touch-icon.png"
# The page and the service worker carry the build's version; every file gets its compressed copies.
bash scripts/web/stamp-dist.sh "$dist"

# 5. What a first visit costs: each file as a browser that takes brotli receives it.
served() { for f in "$dist"/*; do [ -f "$f" ] || continue; case "$f" in *.br|*.gz) ;; *) [ -f "$f.br" ] && echo "$f.br" || echo "$f";; esac; done; }
bytes=$(find "$dist" -maxdepth 1 -type f ! -name '*.br' ! -name '*.gz' -exec cat {} + | wc -c)
br=$(served | xargs cat | wc -c)
awk -v b="$bytes" -v z="$br" -v t="$SIZE_TARGET" 'BEGIN {
    printf "build-web: dist/ is %.2f MB (%.2f MB brotli-compressed in transfer); target <= %.0f MB\n", b / 1e6, z / 1e6, t / 1e6 }'
served | xargs ls -l --block-size=K | awk '{ printf "build-web:   %8s  %s\n", $5, $9 }'
if [ "$bytes" -gt "$SIZE_TARGET" ]; then
    echo "build-web: the first visit is over its target size" >&2
    exit 1
fi

if [ "$measure" = 1 ]; then
    bash scripts/web/npm-deps.sh
    node tests/web/first-frame.mjs "$dist" "$FIRST_FRAME_TARGET_MS"
fi
