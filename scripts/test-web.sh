#!/usr/bin/env bash
# Builds the web game and tests it in Debian's Chromium, headless, as a phone with touch
# (tests/web/game.test.mjs, through puppeteer-core). The native program is built beside it so the
# browser's driver answers can be compared with the headless game's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
bash scripts/web/npm-deps.sh
cmake --build build-web/host -j"${HOSHI_JOBS:-8}" --target hoshifuru >/dev/null
HOSHI_WEB_DIST="$PWD/build-web/dist" HOSHI_NATIVE="$PWD/build-web/host/hoshifuru" \
    timeout 900 node --test --test-concurrency=1 tests/web/
