#!/usr/bin/env bash
# Sets up, builds and runs every test. The secure-store tests talk to a real
# gnome-keyring daemon in a private D-Bus session started here and stopped
# when the tests end. Extra arguments go to ctest. ZORVANE_TEST_JOBS sets
# how many tests run at once (default: three per processor, and one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# First the statement forms GCC 12 miscompiles around co_await (a second).
python3 "$root/scripts/check-coawait.py" --self-test
(cd "$root" && python3 scripts/check-coawait.py src tests)
"$root/scripts/build.sh"
build="${ZORVANE_BUILD_DIR:-$root/build}"
# Many tests wait more than they compute (the sandbox's answers, a page
# settling): on two processors, three at a time kept one processor's worth
# busy (1 173 s of wall time, 1 174 CPU-seconds); five at a time took the
# same CPU time in 784 s, and later 729 s with the processors 60 to 90 %
# busy; seven at a time kept them 90 to 100 % busy and took 627 s.
cores="$(nproc)"
jobs="${ZORVANE_TEST_JOBS:-$((3 * cores + 1))}"
# The tests wait for conditions, each within a budget times this factor,
# read from the machine's load (scripts/time-factor.sh): a busy machine
# gets longer budgets, and ctest's time limits grow with them.
ZORVANE_TEST_TIME_FACTOR="$("$root/scripts/time-factor.sh")"
export ZORVANE_TEST_TIME_FACTOR
echo "tests: wait budgets x$ZORVANE_TEST_TIME_FACTOR" >&2
# The walks of the real program (label e2e: the crawler's runs, the driven
# program) come last, twice as many at once: they mostly wait for pages to
# settle (a crawler run used 75 CPU-seconds in 181 s on two processors, and
# four runs side by side there left the processors 45 % idle).
# The suite holds on any day: the tests outside the walks run with the wall
# clock a year ahead, at 23:30 in Kinshasa on the last day of a month
# (scripts/shifted-clock.sh; the sanitizers' run takes the first of a month,
# the walks today's clock). ZORVANE_TEST_CLOCK=real runs them all on today's.
# The AT-SPI walk, the longest of the walks and one that mostly waits for
# the screen reader's bus, starts beside the other tests rather than after
# them (in a network and a D-Bus session of its own, on today's clock); its
# report follows theirs. With a filter of the caller's, every test runs as
# the filter says, the walk among the walks.
"$root/scripts/phase.sh" tests dbus-run-session -- "$root/scripts/with-keyring.sh" bash -c '
  root="$1" build="$2" jobs="$3"
  shift 3
  status=0
  walk=""
  walk_log=""
  apart=()
  if [[ $# -eq 0 ]]; then
    walk_log="$(mktemp)"
    ctest --test-dir "$build" --output-on-failure -L "^e2e$" -R "^tst_atspi_walk$" > "$walk_log" 2>&1 &
    walk=$!
    apart=(-E "^tst_atspi_walk$")
  fi
  "$root/scripts/shifted-clock.sh" evening \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" -LE "^e2e$" "$@" || status=$?
  ctest --test-dir "$build" --output-on-failure --parallel "$((2 * jobs))" -L "^e2e$" "${apart[@]}" "$@" || status=$?
  if [[ -n "$walk" ]]; then
    wait "$walk" || status=$?
    cat "$walk_log"
    rm -f "$walk_log"
  fi
  exit $status' bash "$root" "$build" "$jobs" "$@"
# Then the Windows runner: cross-built with mingw-w64, its checks under Wine.
"$root/scripts/phase.sh" windows "$root/scripts/windows-check.sh"
