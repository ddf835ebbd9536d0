#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer
# into its own folder (build-sanitize/) and runs the tests there; any
# finding fails its test (nothing recovers) and the run must end clean.
#   scripts/sanitize.sh          every test
#   scripts/sanitize.sh --ci     what CI runs: the tests labelled sanitize
#                                (the wallet client library's, the sandbox's
#                                money path, one walk of the screens; see
#                                zorvane_sanitizer_tests), and only what
#                                they need is built; the app modules
#                                that walk never reaches compile without
#                                the instrumentation, as in the Debug
#                                build, so the compile cache gives them
#                                from that build
# Other arguments go to ctest. Leak reports are off: Qt, fontconfig and
# the GL stack keep process-lifetime allocations that are not faults.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
ci=0
if [[ "${1:-}" == "--ci" ]]; then
  ci=1
  shift
fi
"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
"$root/scripts/phase.sh" sanitizer-configure \
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=ON >/dev/null
jobs="${ZORVANE_JOBS:-$(nproc)}"
labels=()
if [[ $ci == 1 ]]; then
  "$root/scripts/phase.sh" sanitizer-build \
    cmake --build "$build" --parallel "$jobs" --target sanitizer_tests zorvane-sandbox
  labels=(-L '^sanitize$')
else
  "$root/scripts/phase.sh" sanitizer-build cmake --build "$build" --parallel "$jobs"
fi
# The instrumented code runs two to three times slower: the tests' wait
# budgets get twice the factor the machine's load gives.
ZORVANE_TEST_TIME_FACTOR="$("$root/scripts/time-factor.sh" --sanitizers)"
export ZORVANE_TEST_TIME_FACTOR
echo "sanitizer tests: wait budgets x$ZORVANE_TEST_TIME_FACTOR" >&2
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# On the first of a month in Kinshasa, while UTC still reads the day before,
# a year ahead (the suite's other run takes the evening before).
"$root/scripts/phase.sh" sanitizer-tests dbus-run-session -- "$root/scripts/with-keyring.sh" \
  "$root/scripts/shifted-clock.sh" month-start ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "${labels[@]}" "$@"
