#!/usr/bin/env bash
# The game as a Debian packager and a player meet it. From a copy of the sources: a build without the
# tests (so without GoogleTest) that packages, then the sources go away and the build must still run
# and install. `cpack` makes the .deb; lintian finds no error; the desktop entry and the AppStream metainfo
# validate; the package holds the program, data, sounds, desktop entry, metainfo, icons and manual page;
# unpacked into an empty root, the program reaches the title headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh lintian desktop-file-utils appstream dpkg-dev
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
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr ${HOSHI_CMAKE_ARGS:-} >"$work/configure.log"
grep -qi gtest "$work/build/CMakeCache.txt" && bad "a build without the tests still looks for GoogleTest" || ok
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" || { tail -30 "$work/build.log"; exit 1; }
[ ! -e "$work/build/hoshifuru_tests" ] && ok || bad "the tests were built"

(cd "$work/build" && cpack >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
version=$("$work/build/hoshifuru" --version | cut -d' ' -f2)
deb="$work/build/hoshifuru_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] && ok || { bad "no package $deb: $(ls "$work/build")"; exit 1; }

# Without its sources the build still runs, and installs.
rm -rf "$work/src"
reaches_title "$work/build/hoshifuru" "the build without its sources"
cmake --install "$work/build" --prefix "$work/local" >"$work/install.log" && ok || bad "cmake --install without the sources"
reaches_title "$work/local/games/hoshifuru" "the game installed without its sources"

lintian_ok=yes
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>/dev/null || lintian_ok=no
cat "$work/lintian.log"
[ "$lintian_ok" = yes ] && ! grep -q '^E:' "$work/lintian.log" && ok || bad "lintian reports errors"

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for f in ./usr/games/hoshifuru ./usr/share/games/hoshifuru/assets/settings.json \
         ./usr/share/games/hoshifuru/assets/scenes/title.json ./usr/share/games/hoshifuru/sounds/title_start.wav \
         ./usr/share/applications/hoshifuru.desktop ./usr/share/metainfo/jp.example.hoshifuru.metainfo.xml \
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
appstreamcli validate --no-net "$work/root/usr/share/metainfo/jp.example.hoshifuru.metainfo.xml" && ok \
    || bad "appstreamcli validate"
exec_cmd=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/hoshifuru.desktop")
reaches_title "$work/root/usr/games/$exec_cmd" "the unpacked package"

finish package
