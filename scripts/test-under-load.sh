#!/usr/bin/env bash
# Runs the README's test command beside a load of its own, as on a
# contributor's busy laptop or a shared build machine: one busy loop per
# processor it may use, each ending after --seconds at the latest, all
# stopped when the command ends, whatever happens (an error, Ctrl-C).
# Prints how the command ended (passed or failed) and its wall time.
#
#   scripts/test-under-load.sh [ctest arguments...]        scripts/test.sh under load
#   scripts/test-under-load.sh --run COMMAND [ARGS...]     any command under load
#   options first: --busy N (loops; nproc by default), --seconds S (3 hours)
#
# .ci/run pinned to two processors with the load on all of them beside it:
#   scripts/test-under-load.sh --run taskset -c 0,1 bash .ci/run
# A few tests of a built tree:
#   scripts/test-under-load.sh --run bash -c 'cd build && dbus-run-session -- \
#     ../scripts/with-keyring.sh ctest -R "tst_tontine_sections" --output-on-failure'
# The commands' waits take the factor scripts/time-factor.sh reads from the
# machine once the load runs (ZORVANE_TEST_TIME_FACTOR, when not set).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
busy="$(nproc)"
seconds=10800
command=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --busy) busy="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --run) shift; command=("$@"); break ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
if [[ ${#command[@]} -eq 0 ]]; then
  command=("$root/scripts/test.sh" "$@")
fi

loops=()
run=""
stop_load() {
  if [[ ${#loops[@]} -gt 0 ]]; then
    kill "${loops[@]}" 2>/dev/null || true
    wait "${loops[@]}" 2>/dev/null || true
    loops=()
  fi
}
# Stopped from outside (Ctrl-C, a TERM): the command and all it started go
# with it.
stopped() {
  [[ -n "$run" ]] && kill -TERM -- "-$run" 2>/dev/null
  stop_load
  exit "$1"
}
trap stop_load EXIT
trap 'stopped 130' INT
trap 'stopped 143' TERM
for _ in $(seq "$busy"); do
  # timeout passes its own end on to the loop; the loop ends with it. The
  # mark names this run's loops (tests/scripts/tst_test_under_load.sh).
  ZORVANE_LOAD_OF="$$" timeout "$seconds" sh -c 'while :; do :; done' &
  loops+=($!)
done
# The instant count of processes ready to run sees the loops at once.
sleep 1
export ZORVANE_TEST_TIME_FACTOR="$("$root/scripts/time-factor.sh")"
echo "test-under-load: $busy busy loops (at most ${seconds} s), wait budgets x$ZORVANE_TEST_TIME_FACTOR: ${command[*]}" >&2
start=$(date +%s)
status=0
# In the background, so that a signal to this script is handled at once,
# and in a process group of its own, which that signal then ends.
setsid "${command[@]}" &
run=$!
wait "$run" || status=$?
run=""
stop_load
took=$(( $(date +%s) - start ))
if [[ $status -eq 0 ]]; then
  echo "test-under-load: passed in ${took} s"
else
  echo "test-under-load: failed (exit $status) in ${took} s"
fi
exit $status
