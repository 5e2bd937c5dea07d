#!/usr/bin/env bash
# Two copies of the game open on one data folder, each with its own held item read at launch, both
# play their endings: the store keeps both endings, and the copy that writes last shows the two.
# Usage: two_copies_test.sh PROGRAM
set -u
bin="$1"
work="$(mktemp -d)"
data="$work/data"
mkdir -p "$data"
fail=0
bad() { echo "FAIL: $*"; fail=1; }
clear_info() { sqlite3 "$data/save.db" "SELECT value FROM prefs WHERE key = 'DATA_CLEAR_INFO'"; }
held() {
    sqlite3 "$data/save.db" "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
        INSERT OR REPLACE INTO prefs VALUES('DATA_HAVING_ITEM', '$1');"
}

# launch NAME: a copy driven line by line through fifos; ask NAME LINE sends a line and reads the reply.
# A copy holds none of the other's fifo ends, so each sees its own input end.
open_fds=""
launch() {
    mkfifo "$work/$1.in" "$work/$1.out"
    (
        for fd in $open_fds; do eval "exec $fd>&-"; done
        exec "$bin" --headless --data-dir "$data" --script - <"$work/$1.in" >"$work/$1.out" 2>"$work/$1.err"
    ) &
    eval "pid_$1=$!"
    exec {in}>"$work/$1.in" {out}<"$work/$1.out"
    eval "in_$1=$in out_$1=$out"
    open_fds="$open_fds $in $out"
    ask "$1" scene >/dev/null  # it has read the store
}
ask() {
    local in out reply
    eval "in=\$in_$1 out=\$out_$1"
    printf '%s\n' "$2" >&"$in"
    IFS= read -r -t 30 reply <&"$out" || { bad "$1: no answer to \"$2\": $(cat "$work/$1.err")"; return 1; }
    printf '%s\n' "$reply"
}
say() {
    local in
    eval "in=\$in_$1"
    printf '%s\n' "$2" >&"$in"
}
ending() { say "$1" "load EndingScene"; say "$1" "wait 3"; ask "$1" scene; }
count() { say "$1" "load TitleScene"; say "$1" "wait 1.5"; ask "$1" "node clearCountText" | sed 's/.*"text":"\([^"]*\)".*/\1/'; }

held ITEM_FISH
launch a
held ITEM_MIRROR
launch b
[ "$(ending a)" = EndingScene ] || bad "a did not reach its ending"
[ "$(clear_info)" = "0,1,0,0,0,0,0,0,0" ] || bad "a's ending (the fish) is stored: $(clear_info)"
[ "$(ending b)" = EndingScene ] || bad "b did not reach its ending"
[ "$(clear_info)" = "0,1,0,0,0,0,0,0,1" ] || bad "both endings are stored after b's: $(clear_info)"
[ "$(count b)" = "2 / 9" ] || bad "b's title counts both endings"
[ "$(count a)" = "1 / 9" ] || bad "a's title shows what it read and wrote"
for c in a b; do
    eval "exec {in_$c}>&- {out_$c}<&-"
    eval "wait \$pid_$c" || bad "$c exited with $?: $(cat "$work/$c.err")"
done
printf 'wait 1.5\nnode clearCountText\n' | "$bin" --headless --data-dir "$data" --script - | grep -q '"text":"2 / 9"' ||
    bad "a third copy shows both endings"
rm -rf "$work"
[ "$fail" = 0 ] && echo "two copies: both endings kept"
[ "$fail" = 0 ]
