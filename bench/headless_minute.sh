#!/usr/bin/env bash
# Wall time of one headless minute of the game: `farm-bench bash bench/headless_minute.sh`.
# Target: well under a second.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
printf 'wait 60\n' | "$here/build/hoshifuru" --headless --data-dir "$data" --scene "${SCENE:-GameScene}" --script -
