#!/usr/bin/env bash
# The program as outside tools see it: options, exit statuses, the save store across processes.
set -u
bin="$1"
fixtures="$(cd "$(dirname "$0")/fixtures" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/tally.sh"
run() {  # run SCRIPT_TEXT [ARGS...] -> sets out, err, rc
    local script="$1"; shift
    printf '%s\n' "$script" > "$work/script"
    out=$("$bin" --headless --data-dir "$work/data" "$@" --script "$work/script" 2>"$work/err"); rc=$?
    err=$(cat "$work/err")
}

run "scene" --scene "$fixtures/showcase.json"
check "scene prints its name" 0 "$rc"
[ "$out" = "$fixtures/showcase.json" ] || bad "scene output: $out"

run "press COVERED" --scene "$fixtures/showcase.json"
check "press under a blocker" 3 "$rc"
case "$err" in *COVERED*) ;; *) bad "press message does not name the action: $err" ;; esac

run "node nowhere" --scene "$fixtures/showcase.json"
check "unknown node" 4 "$rc"

run "bogus" --scene "$fixtures/showcase.json"
check "bad script line" 2 "$rc"
case "$err" in *"line 1"*) ;; *) bad "bad line message: $err" ;; esac

"$bin" --headless --no-such-option 2>/dev/null; check "bad argument" 2 "$?"
out=$("$bin" --version); check "version" 0 "$?"
[[ "$out" =~ ^hoshifuru\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || bad "version output: $out"

# --opt=value as well as --opt value; --help names every option, and the manual describes each one.
run "scene" --size=360x640 --scene="$fixtures/showcase.json"
check "--opt=value" 0 "$rc"
run "node" --size=1x1
check "a bad --size=" 2 "$rc"
help=$("$bin" --help); check "help" 0 "$?"
manual="$(dirname "$0")/../packaging/hoshifuru.6.in"
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[ "$(wc -l <<<"$options")" -ge 12 ] || bad "--help names too few options: $options"
for o in $options; do
    grep -qF -- "${o//-/\\-}" "$manual" || bad "the manual does not describe $o"
done
# Without a display a window run says so in one line and stops at once, instead of running unseen.
start=$SECONDS
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$bin" --data-dir "$work/data" 2>&1 >/dev/null)
check "no display" 2 "$?"
[ $((SECONDS - start)) -le 1 ] || bad "no display took $((SECONDS - start)) s"
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [[ "$err" == *--headless* ]] ||
    bad "no display message: $err"

# The title's scene file is named when it is missing.
mkdir -p "$work/empty_assets"
run "scene" --scene "$fixtures/missing_scene.json"
check "missing scene file" 2 "$rc"
case "$err" in *missing_scene.json*) ;; *) bad "missing scene message: $err" ;; esac

# Standard input scripts answer line by line.
out=$(printf 'scene\nwait 1\nscene\n' | "$bin" --headless --data-dir "$work/data" --scene "$fixtures/showcase.json" --script - 2>&1)
check "script from standard input" 0 "$?"
[ "$(echo "$out" | wc -l)" = 2 ] || bad "stdin output: $out"

# A garbage save store is moved aside with its timestamp, and the game starts on defaults.
mkdir -p "$work/bad"
head -c 3000 /dev/urandom > "$work/bad/save.db"
"$bin" --headless --data-dir "$work/bad" --scene "$fixtures/showcase.json" --script /dev/null 2>"$work/err"
check "damaged store still starts" 0 "$?"
ls "$work/bad" | grep -Eq '^save\.db\.damaged-[0-9]{14}$' || bad "no moved-aside file: $(ls "$work/bad")"
grep -q "damaged\|not readable" "$work/err" || bad "no message about the damaged store"

# The developer screenshot key saves the frame under the data folder, named by the local time.
run "key a
events" --scene "$fixtures/showcase.json"
check "screenshot key" 0 "$rc"
ls "$work/data/screenshots" 2>/dev/null | grep -Eq '^[0-9]{10}\.png$' || bad "no screenshot: $(ls "$work/data")"
case "$out" in *'"type":"screenshot"'*) ;; *) bad "no screenshot event: $out" ;; esac

# The exploration scene starts and its town is revealed; leaving it for the title names the missing file.
run "wait 4.2
node hDayText
press MENU
wait 0.3
press MENU_TITLE
wait 0.3
press CONFIRM_OK
wait 1.1
scene" --scene GameScene
case "$out" in *'1日目 月曜日 (昼)'*) ;; *) bad "header text: $out" ;; esac
check "exploration scene back to the title" 0 "$rc"
case "$out" in *TitleScene) ;; *) bad "not back on the title: $out" ;; esac
run "scene"
[ "$out" = "TitleScene" ] || bad "the program does not open on the title: $out"

# The route counter with its defaults.
out=$("$bin" --check-root); check "check-root" 0 "$?"
set -- $out
[ $# = 3 ] && [ "$1" -gt "$2" ] && [ "$2" -gt "$3" ] && [ "$3" -gt 0 ] || bad "check-root output: $out"

# Bad input is refused with exit 2 and a message that says what is wrong.
long=$(printf 'n%.0s' $(seq 5000))
bad_args() {  # bad_args NAME MESSAGE_PART ARGS...
    local name="$1" part="$2"; shift 2
    "$bin" --headless --data-dir "$work/data" "$@" 2>"$work/err" </dev/null >/dev/null; local rc=$?
    check "$name" 2 "$rc"
    grep -q -- "$part" "$work/err" || bad "$name message: $(head -c 300 "$work/err")"
}
bad_args "size 0x0" "64 to 8192" --size 0x0 --script /dev/null
bad_args "size too large" "64 to 8192" --size 16384x16384 --script /dev/null
bad_args "option as a value" "--scene needs a value" --scene --offline --script /dev/null
bad_args "long scene name" "at most 1024" --scene "$long" --script /dev/null
bad_args "long data folder" "at most 1024" --data-dir "$work/$long" --script /dev/null
bad_args "script folder" "is a folder" --script "$work"
bad_args "monkey count" "number of taps" --monkey many
bad_args "soak with the overlay" "do not go together" --headless --monkey 5 --dev-overlay
bad_script() {  # bad_script NAME MESSAGE_PART SCRIPT_TEXT
    run "$3" --scene "$fixtures/showcase.json"
    check "$1" 2 "$rc"
    case "$err" in *"$2"*) ;; *) bad "$1 message: ${err:0:300}" ;; esac
}
bad_script "shot to a full disk" "could not write" "shot /dev/full"
bad_script "wait beyond the clock" "from 0 to" "wait 1e30"
bad_script "a wait of more than 46 hours" "from 0 to" "wait 200000"
bad_script "an unknown key" "unknown key" "key thisisnotakey"
# A byte-order mark before the first line is no part of its command.
run "$(printf '\xef\xbb\xbfscene')" --scene "$fixtures/showcase.json"
check "a script with a byte-order mark" 0 "$rc"
# A bad line is echoed as a short prefix, its control bytes escaped.
run "bogus$(printf '\x1b')[31m$(printf 'x%.0s' $(seq 3000))" --scene "$fixtures/showcase.json"
check "a long bad line" 2 "$rc"
[ "${#err}" -lt 300 ] && [[ "$err" != *$'\x1b'* ]] || bad "long bad line echoed as: ${err:0:400}"
# A save store whose place cannot even be looked at (a link to itself): played from memory, said once.
mkdir -p "$work/loop" && ln -s save.db "$work/loop/save.db"
err=$("$bin" --headless --data-dir "$work/loop" --script /dev/null 2>&1 >/dev/null)
check "a store that links to itself" 0 "$?"
[ "$(grep -c 'save store' <<<"$err")" = 1 ] || bad "store link loop message: ${err:0:300}"
bad_script "load a folder" "$work" "load $work"
bad_script "load a long name" "scene file" "load $long"
# A label too large for any picture is said once and left undrawn; the frame and its screenshot go on.
cat >"$work/huge.json" <<'JSON'
{"root": {"type": "panel", "name": "root", "size": [640, 1136], "children": [
  {"type": "text", "name": "hugeText", "size": [100000, 100000], "fontSize": 30, "text": "大きすぎる"}]}}
JSON
run "shot $work/huge.png
wait 0.1
shot $work/huge.png" --scene "$work/huge.json"
check "a label too large" 0 "$rc"
[ -s "$work/huge.png" ] || { echo "FAIL no screenshot beside a label too large"; fail=$((fail + 1)); }
[ "$(grep -c hugeText <<<"$err")" = 1 ] || { echo "FAIL label message: ${err:0:300}"; fail=$((fail + 1)); }
# A frame larger than the memory allows is a message and exit 2, never a crash. (A sanitizer build's
# shadow memory cannot live under such a limit at all, so it skips this one.)
if ldd "$bin" 2>/dev/null | grep -Eq "lib(asan|tsan)"; then
    echo "skip: frame under a memory limit (sanitizer build)"
else
    err=$(ulimit -v 200000; "$bin" --headless --size 8192x8192 --data-dir "$work/data" --script /dev/null 2>&1 >/dev/null)
    check "frame beyond the memory" 2 "$?"
    case "$err" in *"8192x8192 frame"*) ;; *) echo "FAIL frame message: ${err:0:300}"; fail=$((fail + 1)) ;; esac
fi
# With no Japanese font the game could show no word: it names the font and stops. The fontconfig
# set-up here knows no font folder at all; the fresh data folder holds no answer of an earlier launch.
mkdir -p "$work/fc"
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$work/fc" >"$work/fc/fonts.conf"
FONTCONFIG_FILE="$work/fc/fonts.conf" "$bin" --headless --data-dir "$work/nofont" --script /dev/null 2>"$work/err" >/dev/null
check "no CJK font" 2 "$?"
grep -q "Noto Sans CJK JP" "$work/err" || bad "no font message: $(head -c 300 "$work/err")"
# The faces found once are kept in the data folder: a later launch needs no fontconfig answer.
"$bin" --headless --data-dir "$work/fonts" --script /dev/null 2>/dev/null >/dev/null
FONTCONFIG_FILE="$work/fc/fonts.conf" "$bin" --headless --data-dir "$work/fonts" --script /dev/null 2>"$work/err" >/dev/null
check "faces kept from an earlier launch" 0 "$?"
# Without --data-dir: the saves in $XDG_DATA_HOME/hoshifuru, the caches in $XDG_CACHE_HOME/hoshifuru,
# each once; an old save folder of 0.2 (the name twice) is moved up on the first launch.
x="$work/xdg"
mkdir -p "$x/home" "$x/cwd"
"$bin" --headless --data-dir "$x/data/hoshifuru/hoshifuru" --script /dev/null 2>/dev/null >/dev/null  # 0.2's saves
sqlite3 "$x/data/hoshifuru/hoshifuru/save.db" "INSERT OR REPLACE INTO prefs VALUES ('DATA_CLEAR_INFO', '1,0,0,0,0,0,0,0,1')"
rm -rf "$x/data/hoshifuru/hoshifuru/fonts.txt"
out=$(cd "$x/cwd" && env -u XDG_STATE_HOME HOME="$x/home" XDG_DATA_HOME="$x/data" XDG_CACHE_HOME="$x/cache" \
      "$bin" --headless --script - <<<"node clearCountText" 2>"$work/err")
check "a run with XDG folders" 0 "$?"
[[ "$out" == *'"2 / 9"'* ]] || bad "the moved saves were not read: $out $(cat "$work/err")"
[ -f "$x/data/hoshifuru/save.db" ] && [ ! -e "$x/data/hoshifuru/hoshifuru" ] || bad "saves not in XDG_DATA_HOME/hoshifuru: $(find "$x/data")"
[ -f "$x/cache/hoshifuru/fonts.txt" ] && [ -z "$(find "$x/data" -name 'fonts.txt' -o -name 'raster-cache')" ] \
    || bad "caches not in XDG_CACHE_HOME/hoshifuru: $(find "$x/cache" "$x/data" | head)"
[ -z "$(find "$x/home" "$x/cwd" -mindepth 1)" ] || bad "written into HOME or the current folder: $(find "$x/home" "$x/cwd" -mindepth 1)"
# A home folder that cannot be written (here a file, which stops root too): said once, played from
# memory, nothing written into the current folder.
mkdir -p "$x/cwd2"
: >"$x/home-file"
(cd "$x/cwd2" && env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$x/home-file" "$bin" --headless --script - \
    <<<"scene" >/dev/null 2>"$work/err")
check "an unwritable home folder" 0 "$?"
[ "$(grep -c 'nothing will be kept' "$work/err")" = 1 ] || bad "unwritable home not told once: $(cat "$work/err")"
[ -z "$(ls -A "$x/cwd2")" ] || bad "written into the current folder: $(ls -A "$x/cwd2")"
head -c 100000 /dev/zero | "$bin" --headless --data-dir "$work/data" --scene "$fixtures/showcase.json" --script - 2>"$work/err" >/dev/null
check "script without line breaks" 2 "$?"
grep -q "longer than 65536" "$work/err" || bad "long line message: $(cat "$work/err")"
finish
