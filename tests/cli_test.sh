#!/usr/bin/env bash
# The program as outside tools see it: options, exit statuses, the save store across processes.
set -u
bin="$1"
fixtures="$(cd "$(dirname "$0")/fixtures" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
pass=0
check() {  # check NAME EXPECTED_STATUS ACTUAL_STATUS [DETAIL]
    if [ "$2" = "$3" ]; then pass=$((pass + 1)); else echo "FAIL $1: status $3, expected $2 ${4:-}"; fail=$((fail + 1)); fi
}
run() {  # run SCRIPT_TEXT [ARGS...] -> sets out, err, rc
    local script="$1"; shift
    printf '%s\n' "$script" > "$work/script"
    out=$("$bin" --headless --data-dir "$work/data" "$@" --script "$work/script" 2>"$work/err"); rc=$?
    err=$(cat "$work/err")
}

run "scene" --scene "$fixtures/showcase.json"
check "scene prints its name" 0 "$rc"
[ "$out" = "$fixtures/showcase.json" ] || { echo "FAIL scene output: $out"; fail=$((fail + 1)); }

run "press COVERED" --scene "$fixtures/showcase.json"
check "press under a blocker" 3 "$rc"
case "$err" in *COVERED*) ;; *) echo "FAIL press message does not name the action: $err"; fail=$((fail + 1)) ;; esac

run "node nowhere" --scene "$fixtures/showcase.json"
check "unknown node" 4 "$rc"

run "bogus" --scene "$fixtures/showcase.json"
check "bad script line" 2 "$rc"
case "$err" in *"line 1"*) ;; *) echo "FAIL bad line message: $err"; fail=$((fail + 1)) ;; esac

"$bin" --headless --no-such-option 2>/dev/null; check "bad argument" 2 "$?"
out=$("$bin" --version); check "version" 0 "$?"
[[ "$out" =~ ^hoshifuru\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "FAIL version output: $out"; fail=$((fail + 1)); }

# The title's scene file is named when it is missing.
mkdir -p "$work/empty_assets"
run "scene" --scene "$fixtures/missing_scene.json"
check "missing scene file" 2 "$rc"
case "$err" in *missing_scene.json*) ;; *) echo "FAIL missing scene message: $err"; fail=$((fail + 1)) ;; esac

# Standard input scripts answer line by line.
out=$(printf 'scene\nwait 1\nscene\n' | "$bin" --headless --data-dir "$work/data" --scene "$fixtures/showcase.json" --script - 2>&1)
check "script from standard input" 0 "$?"
[ "$(echo "$out" | wc -l)" = 2 ] || { echo "FAIL stdin output: $out"; fail=$((fail + 1)); }

# A garbage save store is moved aside with its timestamp, and the game starts on defaults.
mkdir -p "$work/bad"
head -c 3000 /dev/urandom > "$work/bad/save.db"
"$bin" --headless --data-dir "$work/bad" --scene "$fixtures/showcase.json" --script /dev/null 2>"$work/err"
check "damaged store still starts" 0 "$?"
ls "$work/bad" | grep -Eq '^save\.db\.damaged-[0-9]{14}$' || { echo "FAIL no moved-aside file: $(ls "$work/bad")"; fail=$((fail + 1)); }
grep -q "damaged\|not readable" "$work/err" || { echo "FAIL no message about the damaged store"; fail=$((fail + 1)); }

# The developer screenshot key saves the frame under the data folder, named by the local time.
run "key a
events" --scene "$fixtures/showcase.json"
check "screenshot key" 0 "$rc"
ls "$work/data/screenshots" 2>/dev/null | grep -Eq '^[0-9]{10}\.png$' || { echo "FAIL no screenshot: $(ls "$work/data")"; fail=$((fail + 1)); }
case "$out" in *'"type":"screenshot"'*) ;; *) echo "FAIL no screenshot event: $out"; fail=$((fail + 1)) ;; esac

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
case "$out" in *'1日目 月曜日 (昼)'*) ;; *) echo "FAIL header text: $out"; fail=$((fail + 1)) ;; esac
check "exploration scene back to the title" 0 "$rc"
case "$out" in *TitleScene) ;; *) echo "FAIL not back on the title: $out"; fail=$((fail + 1)) ;; esac
run "scene"
[ "$out" = "TitleScene" ] || { echo "FAIL the program does not open on the title: $out"; fail=$((fail + 1)); }

# The route counter with its defaults.
out=$("$bin" --check-root); check "check-root" 0 "$?"
set -- $out
[ $# = 3 ] && [ "$1" -gt "$2" ] && [ "$2" -gt "$3" ] && [ "$3" -gt 0 ] || { echo "FAIL check-root output: $out"; fail=$((fail + 1)); }

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
