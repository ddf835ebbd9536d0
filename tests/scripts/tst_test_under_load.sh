#!/usr/bin/env bash
# scripts/test-under-load.sh: the command runs beside the busy loops, its
# end is told and is the script's, and no loop outlives the run, however it
# ends (the command passes, fails, or the run is stopped with TERM).
#   tests/scripts/tst_test_under_load.sh <source folder>
set -euo pipefail
script="$(cd "${1:?source folder}" && pwd)/scripts/test-under-load.sh"
failures=0
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }
# The loops a run started and left (marked with its process id).
loops_of() {
  { grep -lsxz "ZORVANE_LOAD_OF=$1" /proc/[0-9]*/environ 2>/dev/null || true; } | wc -l
}
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

case_name="a command that passes, beside the loops"
status=0
"$script" --busy 2 --seconds 60 --run sh -c 'test "$(grep -lsxz "ZORVANE_LOAD_OF=$PPID" /proc/[0-9]*/environ | wc -l)" -ge 2' >"$out" 2>&1 || status=$?
[[ $status == 0 ]] || fail "exit $status: $(cat "$out")"
grep -q '^test-under-load: passed in ' "$out" || fail "no passed line: $(cat "$out")"

case_name="a command that fails"
"$script" --busy 2 --seconds 60 --run sh -c 'exit 3' >"$out" 2>&1 &
run=$!
status=0
wait "$run" || status=$?
[[ $status == 3 ]] || fail "exit $status, not the command's 3"
grep -q '^test-under-load: failed (exit 3) in ' "$out" || fail "no failed line: $(cat "$out")"
left="$(loops_of "$run")"
[[ $left == 0 ]] || fail "$left loops left running"

case_name="a run stopped with TERM"
pidfile="$out.pid"
"$script" --busy 2 --seconds 60 --run sh -c 'echo $$ >"$1"; exec sleep 50' sh "$pidfile" >"$out" 2>&1 &
run=$!
for _ in $(seq 100); do
  [[ "$(loops_of "$run")" -ge 2 ]] && break
  sleep 0.1
done
[[ "$(loops_of "$run")" -ge 2 ]] || fail "no loops beside the command"
kill -TERM "$run"
status=0
wait "$run" || status=$?
[[ $status == 143 ]] || fail "exit $status after TERM"
left="$(loops_of "$run")"
[[ $left == 0 ]] || fail "$left loops left running"
[[ -s "$pidfile" ]] && kill -0 "$(cat "$pidfile")" 2>/dev/null && fail "the command outlived the run"
rm -f "$pidfile"

[[ $failures == 0 ]] && echo "PASS: test-under-load.sh" || exit 1
