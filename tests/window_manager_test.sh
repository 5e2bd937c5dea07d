#!/usr/bin/env bash
# The desktop window under a real window manager (Debian's openbox on Xvfb, 1920x1080 and 1366x768),
# played with X input from xdotool as a player would: the framed window fits the screen and comes back
# to the same place, Alt+Enter fills the screen, F12 leaves a screenshot in the pictures folder and says
# where, a close mid-run asks first while a close on the title quits at once, and the process is gone
# soon after its window (a release build takes well under 0.3 s; the bound allows for sanitizers). Skips (status 77) only where Xvfb, openbox or xdotool is missing.
set -u
bin="$1"
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail=0
pass=0
ok() { pass=$((pass + 1)); }
bad() { echo "FAIL $*"; fail=$((fail + 1)); }
sub() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

# screen WxH: a fresh X server with openbox managing it; DISPLAY is set.
screen() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "SKIP: Xvfb could not start: $(tail -1 "$work/xvfb.log")"; exit 77; }
    export DISPLAY=":$(cat "$work/display")"
    rm -f "$work/display"
    for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
        { echo "FAIL openbox did not start on $DISPLAY: $(cat "$work/openbox.log") $(ps aux | grep "[o]penbox --sm" | head -3)"; exit 1; }
}

# launch DATA: starts the game as a player does (no script) and waits for its framed window; sets
# game, win and frame (x y w h of the frame, from the window and _NET_FRAME_EXTENTS).
launch() {
    env XDG_PICTURES_DIR="$work/pictures" SDL_AUDIODRIVER=dummy "$bin" --data-dir "$1" >>"$work/game.log" 2>&1 &
    game=$!
    pids+=("$game")
    win=""
    for _ in $(seq 100); do
        win="$(xdotool search --pid "$game" 2>/dev/null | head -1)"
        [ -n "$win" ] && xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
        sleep 0.05
    done
    [ -n "$win" ] || { echo "FAIL no window: $(tail -3 "$work/game.log")"; exit 1; }
    sleep 1  # the frame is fitted once the window manager has told its size
    local x y w h l r t b
    x="$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { print $NF }')"
    y="$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ { print $NF }')"
    w="$(xwininfo -id "$win" | awk '/Width:/ { print $NF }')"
    h="$(xwininfo -id "$win" | awk '/Height:/ { print $NF }')"
    read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,//gp')
    [ -n "${b:-}" ] || { bad "the window manager gave the window no frame"; l=0 r=0 t=0 b=0; }
    frame="$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# close: Alt+F4 to the window manager, as a player closes a window.
close() {
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    xdotool key alt+F4
}

# gone_within S: the game's process ends within S seconds; `took` says when.
gone_within() {
    local t0="$EPOCHREALTIME"
    for _ in $(seq $((${1%.*} * 100 + 100))); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.01
    done
    took="$(sub "$EPOCHREALTIME" "$t0")"
    ! kill -0 "$game" 2>/dev/null && awk -v t="$took" -v s="$1" 'BEGIN { exit !(t <= s) }'
}

for size in 1920x1080 1366x768; do
    screen "$size"
    sw="${size%x*}"
    sh="${size#*x}"
    data="$work/data-$size"
    places=()
    for run in 1 2 3; do
        launch "$data"
        read -r fx fy fw fh <<<"$frame"
        echo "$size launch $run: frame ${fw}x${fh} at ${fx},${fy}"
        [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$sw" ] && [ $((fy + fh)) -le "$sh" ] && ok ||
            bad "$size: the framed window ${fw}x${fh}+${fx}+${fy} is not inside the screen"
        [ $((fh * 100)) -ge $((sh * 80)) ] && ok || bad "$size: the frame is ${fh} px tall, under 80 % of ${sh}"
        places+=("$frame")
        xprop -id "$win" WM_NAME | grep -q 'UTF8_STRING) = "ミルテカ ホシフル"' && ok ||
            bad "WM_NAME is not the title in UTF-8: $(xprop -id "$win" WM_NAME)"
        # On the title nothing is lost: a close quits at once.
        close
        gone_within 3 && ok || bad "$size: closed on the title, the game was still running after ${took} s"
        echo "$size launch $run: gone ${took} s after the close"
    done
    [ "${places[0]}" = "${places[1]}" ] && [ "${places[1]}" = "${places[2]}" ] && ok ||
        bad "$size: the window moved between launches: ${places[*]}"
    kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    pids=()
    sleep 0.5  # the server's display number is free again
done

screen 1920x1080
launch "$work/data-play"
# Alt+Enter fills the screen, and again gives the window back.
xdotool windowactivate --sync "$win" key alt+Return
sleep 1
full="$(xwininfo -id "$win" | awk '/Width:|Height:/ { printf "%s ", $NF }')"
[ "$full" = "1920 1080 " ] && ok || bad "Alt+Enter: the window is ${full}, not the whole screen"
xdotool key alt+Return
sleep 1
# F12: a screenshot in the pictures folder's hoshifuru/.
xdotool key F12
sleep 1
shots=("$work/pictures/hoshifuru/"*.png)
[ -s "${shots[0]}" ] && head -c 8 "${shots[0]}" | grep -q PNG && ok || bad "F12 wrote no picture into $work/pictures/hoshifuru"
# Enter on the title starts a run; a close now asks, and the game stays.
xdotool key Return
sleep 6
close
sleep 1
kill -0 "$game" 2>/dev/null && ok || bad "a close mid-run quit without asking"
# A second close quits.
close
gone_within 3 && ok || bad "the second close mid-run did not quit (${took} s)"

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
