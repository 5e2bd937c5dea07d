#!/usr/bin/env bash
# Builds the web game and tests it in the browser engines of phones, from Debian's packages:
# Chromium headless as a phone with touch (tests/web/game.test.mjs and the rest, through
# puppeteer-core), Firefox ESR headless through puppeteer-core's Firefox support, and WebKitGTK's
# MiniBrowser through WebKitWebDriver under Xvfb (tests/web/engines.test.mjs plays the game in all
# three). The native program is built beside it so the browser's driver answers can be compared with
# the headless game's. An engine whose package is missing is skipped, and the run says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
# What players get names no placeholder host and no store listing that was never published.
bash tests/release_links.sh build-web/dist "the web page"
bash scripts/install-deps.sh firefox-esr webkit2gtk-driver
bash scripts/web/npm-deps.sh
cmake --build build-web/host -j"${HOSHI_JOBS:-8}" --target hoshifuru >/dev/null
# The slices the web build draws its pictures in give the pictures drawn whole, byte for byte.
node build-web/game/svg_slices_test.js assets/images
HOSHI_WEB_DIST="$PWD/build-web/dist" HOSHI_NATIVE="$PWD/build-web/host/hoshifuru" \
    timeout 900 node --test --test-concurrency=1 tests/web/
