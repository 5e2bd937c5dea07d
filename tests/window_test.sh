#!/usr/bin/env bash
# The game in a real window, in real time, under Xvfb (a 1920x1080 screen) with real X input from
# xdotool: the ending keeps time while the pointer is still, a click at `where`'s pixel reaches its
# button. Skips (status 77) only where Xvfb or xdotool is missing or Xvfb cannot start.
set -u
bin="$1"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
work="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: Xvfb could not start: $(tail -1 "$work/xvfb.log")"; exit 77; }
export DISPLAY=":$(cat "$work/display")"

fail=0
pass=0
ok() { pass=$((pass + 1)); }
bad() { echo "FAIL $*"; fail=$((fail + 1)); }
now() { echo "$EPOCHREALTIME"; }
sub() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

coproc GAME { exec "$bin" --data-dir "$work/data" --script - 2>"$work/err"; }
game=$GAME_PID
# say LINE...: sends script lines; ask LINE: sends one and reads the line it prints.
say() { for l in "$@"; do printf '%s\n' "$l" >&"${GAME[1]}"; done; }
ask() {
    say "$1"
    reply=""
    IFS= read -r -t 30 reply <&"${GAME[0]}" || { bad "no answer to \"$1\": $(cat "$work/err")"; exit 1; }
}
text_of() { ask "node $1"; reply="${reply#*\"text\":\"}"; reply="${reply%%\"*}"; }

ask scene
[ "$reply" = TitleScene ] || bad "the window opens on the title, not \"$reply\""
win="$(xdotool search --sync --pid "$game" | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"  # X Y WIDTH HEIGHT
# When the first page starts: 3.5 s plus the descent, 0.003 s per unit of (canvas height - 550), at
# most 850 units.
first_page="$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    ppu = (h / w < 1.775) ? h / 1136 : w / 640; g = h / ppu - 550; if (g > 850) g = 850
    printf "%.3f", 3.5 + g * 0.003 }')"

# The ending, the pointer still: the first page's speaker label comes up on time.
ask "load EndingScene"$'\n'"scene"
t0="$(now)"
say "wait 4.8"
text_of serifNameText
[ -z "$reply" ] || bad "the first page started before 4.8 s"
until [ -n "$reply" ]; do
    say "wait 0.05"
    text_of serifNameText
    within "$(sub "$(now)" "$t0")" 0 20 || { bad "no first page within 20 s"; break; }
done
first="$(sub "$(now)" "$t0")"
within "$first" "$(sub "$first_page" 0.5)" "$(sub "$first_page" -0.5)" && ok ||
    bad "first page after ${first} s, expected ${first_page} s (window ${WIDTH}x${HEIGHT})"

# Its line is typed out; the next page's line begins 1.0 s after NEXT, in one idle stretch.
say "wait 6"
ask "press NEXT"$'\n'"scene"
t1="$(now)"
say "wait 0.8"
text_of serifMessageText
[ -z "$reply" ] || bad "the next line began before 0.8 s: $reply"
until [ -n "$reply" ]; do
    say "wait 0.05"
    text_of serifMessageText
    within "$(sub "$(now)" "$t1")" 0 10 || { bad "no next line within 10 s"; break; }
done
next="$(sub "$(now)" "$t1")"
within "$next" 0.7 1.3 && ok || bad "next line after ${next} s, expected 1.0 s"

# A real click at the pixel `where MAP` prints opens the map.
say "load GameScene" "wait 5"
ask "where MAP"
read -r mx my <<<"$reply"
xdotool mousemove --sync $((X + mx)) $((Y + my)) click 1
say "wait 0.5"
ask "node winMapObj"
case "$reply" in *'"visible":true'*) ok ;; *) bad "a click at where MAP ($mx $my) did not open the map: $reply" ;; esac

# Desktop keys through X: Escape closes the map, opens the menu in the bare town and closes it again.
xdotool windowfocus --sync "$win" 2>/dev/null
visible() { ask "node $1"; case "$reply" in *'"visible":true'*) return 0 ;; *) return 1 ;; esac; }
key_then() {  # key_then KEY NODE yes|no
    xdotool key "$1"
    say "wait 0.5"
    if visible "$2"; then [ "$3" = yes ] && ok || bad "after $1, $2 is still open"
    else [ "$3" = no ] && ok || bad "after $1, $2 did not open"; fi
}
key_then Escape winMapObj no
key_then Escape winMenuObj yes
key_then Escape winMenuObj no

# The window fits the 1920x1080 screen, portrait 9:16.
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1920 ] && [ $((Y + HEIGHT)) -le 1080 ] && ok ||
    bad "the window ${WIDTH}x${HEIGHT} at $X,$Y is not inside the 1920x1080 screen"
[ $((WIDTH * 16 / 9)) -ge $((HEIGHT - 2)) ] && [ $((WIDTH * 16 / 9)) -le $((HEIGHT + 2)) ] && ok ||
    bad "the window ${WIDTH}x${HEIGHT} is not 9:16"

say "wait 0"
eval "exec ${GAME[1]}>&-"
wait "$game"
rc=$?
game=""
[ "$rc" = 0 ] || bad "the game exited with status $rc: $(cat "$work/err")"
echo "window test: $pass passed, $fail failed"
[ "$fail" = 0 ]
