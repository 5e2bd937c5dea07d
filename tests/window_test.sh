#!/usr/bin/env bash
# The game in a real window, in real time, under Xvfb (a 1920x1080 screen) with real X input from
# xdotool: the ending keeps time while the pointer is still and plays through in time, a click at
# `where`'s pixel reaches its button, keys reach theirs, an idle screen costs next to nothing, losing
# focus or the window pauses the clock and the sound, a sound after a silence starts on time, the
# window shows its frame, and the start-up says
# nothing of sound servers that are not there. Skips (status 77) only where Xvfb or xdotool is missing or Xvfb cannot start.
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

# The ending played is the money's: a short talk with an effect and the alien's departure.
mkdir -p "$work/data"
seeded=no
if command -v sqlite3 >/dev/null; then
    sqlite3 "$work/data/save.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
        INSERT INTO prefs VALUES('DATA_HAVING_ITEM', 'ITEM_MONEY');" && seeded=yes
else
    echo "note: sqlite3 is not installed (scripts/install-deps.sh installs it): the ending's result panel is not timed"
fi
# Without a sound server or card, sound takes one line at start-up: no server's or library's own errors.
mkdir -m 700 "$work/run"
printf 'wait 0\n' | env -u PULSE_SERVER -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR -u SDL_AUDIODRIVER \
    XDG_RUNTIME_DIR="$work/run" "$bin" --data-dir "$work/quiet" --script - >/dev/null 2>"$work/quiet.err"
[ "$(cat "$work/quiet.err")" = "hoshifuru: no sound device; playing on silently" ] && ok ||
    bad "the start-up printed more than the one sound line: $(cat "$work/quiet.err")"

# The game's sound goes to a file, in real time (SDL's disk driver), to hear whether it pauses.
sound="$work/sound.raw"
coproc GAME { exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound" "$bin" --data-dir "$work/data" --script - 2>"$work/err"; }
game=$GAME_PID
# say LINE...: sends script lines; ask LINE: sends one and reads the line it prints.
say() { for l in "$@"; do printf '%s\n' "$l" >&"${GAME[1]}"; done; }
ask() {
    say "$1"
    reply=""
    IFS= read -r -t 30 reply <&"${GAME[0]}" || { bad "no answer to \"$1\": $(cat "$work/err")"; exit 1; }
}
text_of() { ask "node $1"; reply="${reply#*\"text\":\"}"; reply="${reply%%\"*}"; }
visible() { ask "node $1"; case "$reply" in *'"visible":true'*) return 0 ;; *) return 1 ;; esac; }
# until_text NODE LIMIT: waits in steps of 0.05 s until NODE has a text, at most LIMIT (whole) seconds
# after $from; `elapsed` is then the time since $from. The loop starts no process: while the script
# reads no line the game runs no frame, so a slow poll would show as a late page.
until_text() {
    local limit=$((${from/./} + $2 * 1000000))
    text_of "$1"
    until [ -n "$reply" ]; do
        say "wait 0.05"
        text_of "$1"
        [ "${EPOCHREALTIME/./}" -lt "$limit" ] || { bad "$1 has no text within $2 s"; break; }
    done
    elapsed="$(sub "$(now)" "$from")"
}
# The process's own CPU time, in seconds (user and system, from /proc).
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$game/stat"; }
# idle_cpu WHAT: over 5 s of a still screen, the game uses under 1 % of a core.
idle_cpu() {
    local c0 c1
    ask scene
    c0="$(cpu)"
    say "wait 5"
    ask scene
    c1="$(cpu)"
    echo "the idle $1: $(sub "$c1" "$c0") s of CPU in 5 s"
    within "$(sub "$c1" "$c0")" 0 0.05 && ok || bad "the idle $1 used $(sub "$c1" "$c0") s of CPU in 5 s"
}

ask scene
[ "$reply" = TitleScene ] || bad "the window opens on the title, not \"$reply\""
win="$(xdotool search --sync --pid "$game" | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"  # X Y WIDTH HEIGHT
# When the first page starts: 3.5 s plus the descent, 0.003 s per unit of (canvas height - 550), at
# most 850 units.
first_page="$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    ppu = (h / w < 1.775) ? h / 1136 : w / 640; g = h / ppu - 550; if (g > 850) g = 850
    printf "%.3f", 3.5 + g * 0.003 }')"

say "wait 2"
idle_cpu title

# The ending, the pointer still: the first page's speaker label comes up on time.
ask "load EndingScene"$'\n'"scene"
start="$(now)"
from="$start"
say "wait 4.8"
text_of serifNameText
[ -z "$reply" ] || bad "the first page started before 4.8 s: $reply"
until_text serifNameText 20
echo "the ending's first page after ${elapsed} s (expected ${first_page} s, window ${WIDTH}x${HEIGHT})"
within "$elapsed" "$(sub "$first_page" 0.5)" "$(sub "$first_page" -0.5)" && ok ||
    bad "first page after ${elapsed} s, expected ${first_page} s (window ${WIDTH}x${HEIGHT})"

# Its line is typed out; the next page's line begins 1.0 s after NEXT, in one idle stretch.
say "wait 6"
ask "press NEXT"$'\n'"scene"
from="$(now)"
say "wait 0.8"
text_of serifMessageText
[ -z "$reply" ] || bad "the next line began before 0.8 s: $reply"
until_text serifMessageText 10
echo "the next line ${elapsed} s after NEXT"
within "$elapsed" 0.7 1.3 && ok || bad "next line after ${elapsed} s, expected 1.0 s"

# paused_wait HOW: a wait of 1 s of game time during which the window is away for 1.5 s (HOW: focus,
# the focus goes elsewhere; hidden, the window is unmapped, as a minimised one is). The clock stands
# still meanwhile and takes up where it was: the wait lasts the 1.5 s longer, and the typing goes on
# from the character it had reached.
paused_wait() {
    local before t
    text_of serifMessageText
    before="$reply"
    t="$(now)"
    say "wait 1"
    sleep 0.3
    case "$1" in
        focus) xdotool windowfocus --sync "$root" ;;
        hidden) xdotool windowunmap --sync "$win" ;;
    esac
    sleep 1.5
    [ "$1" = hidden ] && xdotool windowmap --sync "$win"
    xdotool windowfocus --sync "$win"
    text_of serifMessageText
    local took chars
    took="$(sub "$(now)" "$t")"
    chars=$(($(printf '%s' "$reply" | wc -m) - $(printf '%s' "$before" | wc -m)))
    within "$took" 2.2 4 && ok || bad "away ($1) for 1.5 s in a 1 s wait, the wait took ${took} s"
    [ "${reply#"$before"}" != "$reply" ] && [ "$chars" -ge 9 ] && [ "$chars" -le 11 ] && ok ||
        bad "away ($1), 1 s of typing went from \"$before\" to \"$reply\""
}

# The money's talk through to the result panel, with Space as soon as NEXT shows; on the way, the
# window is put away twice while the alien types its second line.
root="$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -1)"
xdotool windowfocus --sync "$win"
paused=no
until visible lastObj; do
    if visible serifNextBtnObj; then
        ask "key space"$'\n'"scene"
    else
        text_of serifMessageText
        if [ "$seeded" = yes ] && [ "$paused" = no ] && [ "${reply#お金で}" != "$reply" ]; then
            paused=yes
            paused_wait focus
            paused_wait hidden
            start="$(sub "$start" -3)"  # the time the window was away is not the ending's
        fi
        say "wait 0.1"
    fi
    within "$(sub "$(now)" "$start")" 0 60 || { bad "no result panel within 60 s"; break; }
done
took="$(sub "$(now)" "$start")"
if [ "$seeded" = yes ]; then
    [ "$paused" = yes ] || bad "the alien's second line was never typed"
    within "$took" 0 40 && ok || bad "the money's result panel after ${took} s"
    echo "the money's ending: result panel after ${took} s of play"
fi

# The result panel's music holds while the window is in the background and plays on after.
# sound_between FROM TO: whether the sound file holds anything but silence between those sizes.
size() { stat -c %s "$sound"; }
sound_between() { [ "$(tail -c +$(($1 + 1)) "$sound" | head -c $(($2 - $1)) | tr -d '\0' | wc -c)" -gt 0 ]; }
if [ "$seeded" = yes ]; then
    say "wait 2.5"
    sleep 0.3
    s0="$(size)"
    sleep 0.4
    s1="$(size)"
    xdotool windowfocus --sync "$root"
    sleep 0.3
    s2="$(size)"
    sleep 1
    s3="$(size)"
    xdotool windowfocus --sync "$win"
    sleep 0.3
    s4="$(size)"
    sleep 0.4
    s5="$(size)"
    ask scene
    # In the background the device is held: nothing, or only silence, is written.
    [ "$s1" -gt "$s0" ] && [ "$s5" -gt "$s4" ] || bad "no sound was written: $s0 $s1 $s2 $s3 $s4 $s5"
    sound_between "$s0" "$s1" && ok || bad "the result panel's music did not play"
    sound_between "$s2" "$s3" && bad "the music played on in the background" || ok
    sound_between "$s4" "$s5" && ok || bad "the music did not come back with the window"
fi

# A real click at the pixel `where MAP` prints opens the map.
say "load GameScene" "wait 5"
idle_cpu town
ask "where MAP"
read -r mx my <<<"$reply"
say "wait 1"
ask scene
quiet_end="$(size)"
xdotool mousemove --sync $((X + mx)) $((Y + my)) click 1
say "wait 0.5"
visible winMapObj && ok || bad "a click at where MAP ($mx $my) did not open the map: $reply"
# The silent town held the device; the map's sound starts as soon as it would have on a device kept
# running: in the first buffer written after (1024 frames of 16-bit stereo), give or take the one the
# driver's stdio buffer may still have held when the size was read.
sleep 0.3
first_sound="$(tail -c +$((quiet_end + 1)) "$sound" | od -An -v -tu1 -w1 | awk '$1 != 0 { print NR - 1; exit }')"
[ -n "$first_sound" ] && [ "$first_sound" -lt 8192 ] && ok ||
    bad "the map's sound began ${first_sound:-never} bytes after the silent town's last"

# Desktop keys through X: Escape closes the map, opens the menu in the bare town and closes it again.
xdotool windowfocus --sync "$win" 2>/dev/null
key_then() {  # key_then KEY NODE yes|no
    xdotool key "$1"
    say "wait 0.5"
    if visible "$2"; then [ "$3" = yes ] && ok || bad "after $1, $2 is still open"
    else [ "$3" = no ] && ok || bad "after $1, $2 did not open"; fi
}
key_then Escape winMapObj no
key_then Escape winMenuObj yes
# What the window shows after the menu's sound switch turned, copied out in the place that changed, is
# what it shows once all of it is shown again (unmapped and mapped: exposed).
if command -v xwd >/dev/null; then
    say "wait 1" "press MENU_SOUND" "wait 1"
    ask scene
    xwd -silent -id "$win" >"$work/parts.xwd"
    xdotool windowunmap --sync "$win"
    xdotool windowmap --sync "$win"
    xdotool windowfocus --sync "$win" 2>/dev/null
    say "wait 0.5"
    ask scene
    xwd -silent -id "$win" >"$work/whole.xwd"
    cmp -s "$work/parts.xwd" "$work/whole.xwd" && ok || bad "the window showed another picture than its frame after the sound switch"
    say "press MENU_SOUND"
else
    echo "note: xwd is not installed (scripts/install-deps.sh installs it): what the window shows is not compared"
fi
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
