#!/usr/bin/env bash
# The game as a Debian packager and a player meet it. From a copy of the sources: a build without the
# tests (so without GoogleTest) that packages (scripts/build-package.sh, with Debian's build flags),
# then the sources go away and the build must still run and install. `cpack` makes the .deb; lintian
# finds no error; hardening-check passes on the program; the desktop entry and the AppStream metainfo
# validate; the package holds the program, data, sounds, desktop entry, metainfo, icons, manual page
# and privacy page, names no page that does not exist, and agrees with the program on the version;
# unpacked into an empty root, the program reaches the title headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh lintian desktop-file-utils appstream dpkg-dev devscripts
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source tests/tally.sh
reaches_title() {  # reaches_title PROGRAM NAME
    local out
    out=$(timeout 60 "$1" --headless --data-dir "$work/data-$2" --script - <<<"scene" 2>"$work/err") \
        && [ "$out" = TitleScene ] && ok || bad "$2 does not reach the title: '$out' $(cat "$work/err")"
}

mkdir "$work/src"
tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$work/src"
# shellcheck disable=SC2086
bash "$work/src/scripts/build-package.sh" "$work/build" ${HOSHI_CMAKE_ARGS:-} >/dev/null
grep -qi gtest "$work/build/CMakeCache.txt" && bad "a build without the tests still looks for GoogleTest" || ok
[ ! -e "$work/build/hoshifuru_tests" ] && ok || bad "the tests were built"
version=$("$work/build/hoshifuru" --version | cut -d' ' -f2)
deb="$work/build/hoshifuru_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] && ok || { bad "no package $deb: $(ls "$work/build")"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] && ok || bad "the package's version is not the program's $version"
head -1 NEWS | grep -qx "hoshifuru $version ([0-9-]*)" && ok || bad "NEWS does not open with $version: $(head -1 NEWS)"

# Without its sources the build still runs, and installs.
rm -rf "$work/src"
reaches_title "$work/build/hoshifuru" "the build without its sources"
cmake --install "$work/build" --prefix "$work/local" >"$work/install.log" && ok || bad "cmake --install without the sources"
reaches_title "$work/local/games/hoshifuru" "the game installed without its sources"

lintian_ok=yes
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>/dev/null || lintian_ok=no
cat "$work/lintian.log"
[ "$lintian_ok" = yes ] && ! grep -q '^E:' "$work/lintian.log" && ok || bad "lintian reports errors"

app_id=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/share/metainfo/\(.*\)\.metainfo\.xml$|\1|p')
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for f in ./usr/games/hoshifuru ./usr/share/games/hoshifuru/assets/settings.json \
         ./usr/share/games/hoshifuru/assets/scenes/title.json ./usr/share/games/hoshifuru/sounds/title_start.wav \
         ./usr/share/applications/hoshifuru.desktop "./usr/share/metainfo/$app_id.metainfo.xml" \
         ./usr/share/games/hoshifuru/assets/privacy.html \
         ./usr/share/icons/hicolor/scalable/apps/hoshifuru.svg ./usr/share/icons/hicolor/48x48/apps/hoshifuru.png \
         ./usr/share/icons/hicolor/512x512/apps/hoshifuru.png ./usr/share/man/man6/hoshifuru.6.gz \
         ./usr/share/doc/hoshifuru/copyright; do
    grep -qx "$f" "$work/contents" && ok || bad "the package lacks $f"
done
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-ttf.*fonts-noto-cjk\|fonts-noto-cjk.*libsdl2-ttf' && ok \
    || bad "dependencies not declared: $(dpkg-deb -f "$deb" Depends)"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/hoshifuru.desktop" && ok || bad "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app_id.metainfo.xml" && ok \
    || bad "appstreamcli validate"
grep -q "<id>$app_id</id>" "$work/root/usr/share/metainfo/$app_id.metainfo.xml" && ok || bad "the metainfo's id is not $app_id"
# Debian's hardening: fortify, stack protector, RELRO with BIND_NOW, PIE, stack clash protection.
# Not control-flow marks: Debian 12's C start files carry none, so no program linked there has them.
cfi=()
[ "$(. /etc/os-release && echo "$VERSION_ID")" = 12 ] && cfi=(--nocfprotection)
hardening-check "${cfi[@]}" "$work/root/usr/games/hoshifuru" >"$work/hardening.log" 2>&1 && ok \
    || bad "hardening-check: $(grep -v ': yes' "$work/hardening.log")"
# Nothing a player gets names a placeholder host or a store listing that was never published; the
# control fields (Homepage, Maintainer) included.
dpkg-deb -e "$deb" "$work/root/DEBIAN"
bash tests/release_links.sh "$work/root" "the package" && ok || bad "the package names pages that do not exist"
exec_cmd=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/hoshifuru.desktop")
reaches_title "$work/root/usr/games/$exec_cmd" "the unpacked package"

finish package
