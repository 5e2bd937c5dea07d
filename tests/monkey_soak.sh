#!/usr/bin/env bash
# The random-tap soak: N taps from a fresh data folder, twice with one seed (the same run), and the
# counts in the log. Usage: monkey_soak.sh PROGRAM TAPS SEED
set -u
bin="$1"; taps="$2"; seed="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin" --headless --monkey "$taps" --seed "$seed" --data-dir "$work/a" >"$work/a.out"; rc=$?
cat "$work/a.out"
[ "$rc" = 0 ] || { echo "FAIL the soak found violations (status $rc)"; exit 1; }
grep -q "^violations 0$" "$work/a.out" || { echo "FAIL no violation count"; exit 1; }
if [ "$taps" -le 5000 ]; then
    "$bin" --headless --monkey "$taps" --seed "$seed" --data-dir "$work/b" >"$work/b.out"
    cmp -s "$work/a.out" "$work/b.out" || { echo "FAIL the same seed gave another run"; diff "$work/a.out" "$work/b.out"; exit 1; }
fi
