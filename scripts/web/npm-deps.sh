#!/usr/bin/env bash
# Installs the browser tests' npm packages (puppeteer-core, pinned by tests/web/package-lock.json)
# when they are missing or older than the lockfile.
set -euo pipefail
cd "$(dirname "$0")/../../tests/web"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
