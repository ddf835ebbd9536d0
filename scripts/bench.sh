#!/usr/bin/env bash
# Builds the program and the timing programs in release (-O2, QML compiled
# ahead of time) into their own folder and prints their table:
# - start-up: the program against a bare Material window of the same Qt,
#   on a private Xvfb display (first frame, resident memory after idling,
#   and the phases: process start to main(), application object, engine and
#   first QML file, first frame, window mapped);
# - history: the history row scrolled end to end offscreen at 10 000 and at
#   100 000 rows, and the resident memory each 10 000 rows add;
# - journal: the financial intent journal's begin and update, 10 to 1000
#   intents, in memory and in the Secret Service.
# Environment: ZORVANE_BENCH_BUILD_DIR (default build-bench/), BENCH_RUNS
# (start-up rounds, default 5), BENCH_IDLE (seconds, default 5),
# BENCH_CALLGRIND=1 (the instruction count to the first frame too, under
# valgrind's callgrind; slow), BENCH_ONLY=start-up|history|journal (one part).
# A part that cannot start its display, its keyring or its program says so
# and the script exits non-zero: no figure is printed from a failed run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BENCH_BUILD_DIR:-$root/build-bench}"
only="${BENCH_ONLY:-}"
fail() { echo "bench: $*" >&2; exit 1; }
wanted() { [[ -z "$only" || "$only" == "$1" ]]; }

callgrind=()
if [[ "${BENCH_CALLGRIND:-0}" == 1 ]]; then
  command -v valgrind >/dev/null ||
    fail "BENCH_CALLGRIND=1: valgrind is not installed on this machine, so there is no instruction count (apt-get install valgrind)"
  callgrind=(--callgrind)
fi

"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || fail "the release build cannot be configured"
cmake --build "$build" --parallel "${BENCH_JOBS:-$(nproc)}" --target benchmarks >/dev/null ||
  fail "the release build failed (cmake --build $build --target benchmarks shows why)"

bench="$build/benchmarks"
home="$(mktemp -d "${TMPDIR:-/tmp}/zorvane-bench.XXXXXX")"
trap 'rm -rf "$home"' EXIT
# A fresh user: nothing saved, the sign-in page.
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"

# The keyring script carries on when the Secret Service never answers: a
# part that needs it checks first (run as: with-keyring.sh bash -c "$needs_secret_service" name command...).
needs_secret_service='dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" ||
  { echo "bench: the Secret Service (gnome-keyring) did not start" >&2; exit 1; }
exec "$@"'
keyring=(dbus-run-session -- "$root/scripts/with-keyring.sh" bash -c "$needs_secret_service")

if wanted start-up; then
  echo "== start-up"
  command -v xvfb-run >/dev/null || fail "start-up: xvfb-run is not installed, no display to start the program on"
  "${keyring[@]}" start-up xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
    "$bench/bench_start_up" --program "$build/bin/zorvane" --bare "$bench/bench_bare_window" \
      --runs "${BENCH_RUNS:-5}" --idle "${BENCH_IDLE:-5}" "${callgrind[@]}" ||
    fail "start-up: the display, the keyring or a program did not start (see above); no figure"
fi

if wanted history; then
  echo "== history"
  resident=()
  for rows in 10000 100000; do
    out="$(QT_QPA_PLATFORM=offscreen "$bench/bench_history_scroll" "$rows")" ||
      { printf '%s\n' "$out"; fail "history: the scroll of $rows rows failed; no figure"; }
    printf '%s\n' "$out" | grep -v '^resident'
    resident+=("$(printf '%s\n' "$out" | sed -n 's/^resident after scroll, MB: //p')")
  done
  [[ -n "${resident[0]}" && -n "${resident[1]}" ]] || fail "history: no resident memory was read"
  python3 - "${resident[@]}" <<'PY'
import sys
small, large = (float(v) for v in sys.argv[1:3])
print(f"resident after scroll: {small:.1f} MB at 10 000 rows, {large:.1f} MB at 100 000 rows: "
      f"{(large - small) / 9:.2f} MB per 10 000 rows")
PY
fi

if wanted journal; then
  echo "== journal"
  "${keyring[@]}" journal "$bench/bench_financial_journal" 5 || fail "journal: the keyring or the journal benchmark failed; no figure"
fi
