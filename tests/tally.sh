# Pass/fail counting for the shell tests, sourced by each of them:
#   ok                              one check passed
#   bad MESSAGE                     one check failed: prints "FAIL MESSAGE"
#   check NAME EXPECTED ACTUAL [DETAIL]   compares two exit statuses
#   finish [LABEL]                  prints "[LABEL: ]N passed, M failed"; false when any check failed
# shellcheck shell=bash
pass=0
fail=0
ok() { pass=$((pass + 1)); }
bad() { echo "FAIL $1"; fail=$((fail + 1)); }
check() { if [ "$2" = "$3" ]; then ok; else bad "$1: status $3, expected $2 ${4:-}"; fi; }
finish() {
    echo "${1:+$1: }$pass passed, $fail failed"
    [ "$fail" = 0 ]
}
