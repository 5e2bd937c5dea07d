#!/usr/bin/env bash
# Writes FILE.br (brotli) and FILE.gz (gzip) beside every file over 1 KB in DIST, for hosts that
# send a precompressed copy when the browser accepts it. Smaller files gain less than their headers,
# and pictures that are compressed already (PNG, WebP) would only grow.
#
# usage: compress-dist.sh DIST   (HOSHI_JOBS files at a time)
set -euo pipefail
dist="$1"
jobs="${HOSHI_JOBS:-8}"
while IFS= read -r -d '' f; do
    # -n: no name or time in the gzip header, so the same file compresses to the same bytes.
    (brotli -f -q 11 -o "$f.br" "$f" && gzip -9 -n -c "$f" >"$f.gz") &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done < <(find "$dist" -type f ! -name '*.br' ! -name '*.gz' ! -name '*.png' ! -name '*.webp' -size +1k -print0 | sort -z)
wait
