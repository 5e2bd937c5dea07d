#!/usr/bin/env bash
# The game as a packager installs it: `cmake --install` into an empty folder, then the installed program
# runs headless from there and reaches the title, far from the build and source trees.
set -u
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/tally.sh"
has() { [ -e "$work/usr/$1" ] && ok || bad "not installed: $1"; }

# The build tree holds real files: it runs after the sources are gone.
if [ -n "$(find "$build/assets" "$build/sounds" -type l 2>/dev/null)" ] || [ -L "$build/assets" ]; then
    bad "links in the build tree: $(find "$build/assets" "$build/sounds" -type l | head -3)"
else ok; fi

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 || bad "cmake --install: $(tail -3 "$work/install.log")"
[ -x "$work/usr/games/hoshifuru" ] && ok || bad "no program in games/"
data=share/games/hoshifuru
has "$data/assets/settings.json"
has "$data/assets/scenes/title.json"
has "$data/assets/icon.png"
has share/applications/hoshifuru.desktop
[ -n "$(ls "$work/usr/share/metainfo/"*.metainfo.xml 2>/dev/null)" ] && ok || bad "no metainfo"
has share/icons/hicolor/scalable/apps/hoshifuru.svg
for size in 48 64 128 256 512; do has "share/icons/hicolor/${size}x${size}/apps/hoshifuru.png"; done
has share/man/man6/hoshifuru.6.gz
has share/doc/hoshifuru/copyright
[ ! -e "$work/usr/$data/assets/sounds" ] && ok || bad "the sound recipes are installed"
built=$(ls "$build/sounds"/*.wav 2>/dev/null | wc -l)
installed=$(ls "$work/usr/$data/sounds"/*.wav 2>/dev/null | wc -l)
[ "$built" -gt 0 ] && [ "$built" = "$installed" ] && ok || bad "sounds: $installed installed of $built built"
[ -z "$(find "$work/usr" -type l)" ] && ok || bad "links installed: $(find "$work/usr" -type l | head -3)"

out=$("$work/usr/games/hoshifuru" --headless --data-dir "$work/data" --script - <<<"scene" 2>"$work/err")
rc=$?
[ "$rc" = 0 ] && [ "$out" = TitleScene ] && ok || bad "installed program: status $rc, output '$out', $(cat "$work/err")"

# Without its data the program says where it looked.
mkdir -p "$work/lone"
cp "$work/usr/games/hoshifuru" "$work/lone/"
"$work/lone/hoshifuru" --headless --data-dir "$work/data" --script /dev/null 2>"$work/err"
rc=$?
[ "$rc" = 2 ] && grep -q "no game data.*$work/lone" "$work/err" && ok || bad "no data: status $rc, $(cat "$work/err")"

finish
