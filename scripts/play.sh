#!/usr/bin/env bash
# Sets up what is missing, builds the game in build/ and opens it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target hoshifuru
exec ./build/hoshifuru "$@"
