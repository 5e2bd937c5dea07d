#!/usr/bin/env bash
# What players get names no page that does not exist: no placeholder host (example.com, *.example.jp,
# ...) and no phone-store listing (the game has none published), in any file under DIR, text or
# binary. Prints each offending file with what it names; exit 1 if there is one.
#
#   usage: release_links.sh DIR [LABEL]
set -u
dir="$1"
label="${2:-$1}"
pattern='([a-z0-9-]+\.)*example\.(com|net|org|jp|edu)|[a-z0-9.-]+\.example([^a-z0-9.-]|$)|play\.google\.com|apps\.apple\.com|itunes\.apple\.com'
found=$(grep -rEoa "$pattern" "$dir" 2>/dev/null | sort -u)
if [ -n "$found" ]; then
    echo "$label names pages that do not exist:" >&2
    echo "$found" | sed "s|^$dir/||; s/^/  /" >&2
    exit 1
fi
