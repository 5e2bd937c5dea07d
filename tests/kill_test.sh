#!/usr/bin/env bash
# Fifty kills: the soak plays (and writes) until SIGKILL at a random moment, then the next launch
# finds every record whole and the item records agreeing with each other, and nothing moved aside.
# Usage: kill_test.sh PROGRAM [KILLS]
set -u
bin="$1"; kills="${2:-50}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
fail=0
for i in $(seq 1 "$kills"); do
    "$bin" --headless --monkey 100000000 --seed "$i" --data-dir "$data" >/dev/null 2>"$work/err" &
    pid=$!
    sleep "0.$((RANDOM % 7 + 2))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The next launch checks the store before its first tap.
    if ! "$bin" --headless --monkey 1 --seed 0 --data-dir "$data" >"$work/out" 2>"$work/err"; then
        echo "FAIL after kill $i:"; cat "$work/err"; fail=$((fail + 1))
    fi
    if ls "$data" | grep -q damaged; then echo "FAIL after kill $i: the store was moved aside"; fail=$((fail + 1)); break; fi
done
echo "$kills kills, $fail failed"
[ "$fail" = 0 ]
