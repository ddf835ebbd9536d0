#!/usr/bin/env bash
# Builds the program and the timing programs in release (-O2, QML compiled
# ahead of time) into their own folder and prints their table:
# - start-up: the program against a bare Material window of the same Qt,
#   drawn with the renderer the program chooses on this machine (Qt Quick's
#   software renderer without a graphics device; both say which), on a
#   private Xvfb display (first frame, resident memory after idling and
#   where it is by mapping, and the phases: process start to main(), application object, engine and
#   first QML file, first frame, window mapped), once for a fresh user (the
#   sign-in page) and once for a returning one (a session saved by the
#   program's own sign-in against the sandbox: the lock page);
# - QML loaded: the QML files, types and modules the program has loaded at
#   its first frame and on its first page (fresh and returning user), and
#   after signing in and opening home;
# - history: the history row scrolled end to end offscreen at 10 000 and at
#   100 000 rows, and the resident memory each 10 000 rows add;
# - journal: the financial intent journal's begin and update, 10 to 1000
#   intents, in memory and in the Secret Service;
# - json: the strict JSON reader on one object of n members against one
#   array of n values, n = 1 000, 10 000 and 100 000 (the object at most
#   about twice the array), and the look-up of every name.
# Environment: ZORVANE_BENCH_BUILD_DIR (default build-bench/), BENCH_JOBS
# (compiler jobs of the build, default all cores), BENCH_SANDBOX_PORT (the
# sandbox the release program is built for, default 8797), BENCH_RUNS
# (start-up rounds, default 5), BENCH_IDLE (seconds, default 5),
# BENCH_CALLGRIND=1 (the instruction count to the first frame too, under
# valgrind's callgrind; slow; BENCH_CALLGRIND_KEEP=<folder> keeps the
# counts for callgrind_annotate), BENCH_ONLY=start-up|qml|history|journal|json|memory
# (one part).
# The part `memory` is not in the default run: the crawler of the debug
# build (scripts/build.sh) walks every screen twice, in about twenty
# minutes, and prints the resident memory on the first home, back on home
# after the walk and after the second walk (at most 1.5 times the first,
# and less than 5 % more).
# A part that cannot start its display, its keyring or its program says so
# and the script exits non-zero: no figure is printed from a failed run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BENCH_BUILD_DIR:-$root/build-bench}"
only="${BENCH_ONLY:-}"
fail() { echo "bench: $*" >&2; exit 1; }
wanted() { [[ -z "$only" || "$only" == "$1" ]]; }

if [[ "$only" == memory ]]; then
  "$root/scripts/build.sh" >/dev/null || fail "memory: the debug build failed"
  crawler="${ZORVANE_BUILD_DIR:-$root/build}/tests/e2e/tst_click_everything"
  [[ -x "$crawler" ]] || fail "memory: $crawler was not built"
  echo "== memory (the crawler, every screen twice)"
  out="$(dbus-run-session -- "$root/scripts/with-keyring.sh" env QT_QPA_PLATFORM=offscreen ZORVANE_CRAWL_MEMORY=1 \
    QTEST_FUNCTION_TIMEOUT=14400000 "$crawler" -maxwarnings 0 2>&1)" ||
    { printf '%s\n' "$out" | grep -E "memory|FAIL|fault" | head -40; fail "memory: the walk failed; no figure"; }
  printf '%s\n' "$out" | grep -F "[crawl] memory"
  exit 0
fi

callgrind=()
if [[ "${BENCH_CALLGRIND:-0}" == 1 ]]; then
  command -v valgrind >/dev/null ||
    fail "BENCH_CALLGRIND=1: valgrind is not installed on this machine, so there is no instruction count (apt-get install valgrind)"
  callgrind=(--callgrind)
fi

"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
port="${BENCH_SANDBOX_PORT:-8797}"
service="http://127.0.0.1:$port/zorvane/api"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVANE_API_BASE_URL="$service" >/dev/null ||
  fail "the release build cannot be configured"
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
  command -v xvfb-run >/dev/null || fail "start-up: xvfb-run is not installed, no display to start the program on"
  # The wallet service the program is built for: the sandbox, from its demo
  # data, in a folder of this run.
  sandbox_log="$home/sandbox.log"
  mkdir -p "$home/sandbox"
  "$build/bin/zorvane-sandbox" --port "$port" --data "$home/sandbox" >"$sandbox_log" 2>&1 &
  sandbox=$!
  trap 'kill "$sandbox" 2>/dev/null; wait "$sandbox" 2>/dev/null; rm -rf "$home"' EXIT
  for _ in $(seq 1 100); do
    grep -q 'Service prêt' "$sandbox_log" && break
    kill -0 "$sandbox" 2>/dev/null || { cat "$sandbox_log" >&2; fail "start-up: the sandbox did not start (is port $port in use? set BENCH_SANDBOX_PORT)"; }
    sleep 0.1
  done
  grep -q 'Service prêt' "$sandbox_log" || fail "start-up: the sandbox did not answer in time"
  display=(xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset")
  rounds=(--bare "$bench/bench_bare_window" --runs "${BENCH_RUNS:-5}" --idle "${BENCH_IDLE:-5}" "${callgrind[@]}")

  echo "== start-up, fresh user"
  "${keyring[@]}" start-up "${display[@]}" "$bench/bench_start_up" --program "$build/bin/zorvane" \
      --title "fresh user, sign-in page" "${rounds[@]}" ||
    fail "start-up: the display, the keyring or a program did not start (see above); no figure"

  # A returning user: her own home and keyring, a session saved by the
  # program's sign-in; each run of the program opens on the lock page.
  echo "== start-up, returning user"
  returning="$home/returning"
  mkdir -p "$returning"
  HOME="$returning" XDG_CONFIG_HOME="$returning/.config" XDG_CACHE_HOME="$returning/.cache" \
    "${keyring[@]}" start-up bash -c '"$1" "$2" amani@demo.zorvane.cd Demo2026! || exit 1; shift 2; exec "$@"' returning \
      "$bench/bench_saved_session" "$service" "${display[@]}" "$bench/bench_start_up" --program "$build/bin/zorvane" \
        --title "returning user, lock page" "${rounds[@]}" ||
    fail "start-up: the returning user's session, the display, the keyring or a program did not start (see above); no figure"
  kill "$sandbox" 2>/dev/null; wait "$sandbox" 2>/dev/null || true
  trap 'rm -rf "$home"' EXIT
fi

if wanted qml; then
  echo "== QML loaded"
  "${keyring[@]}" qml env QT_QPA_PLATFORM=offscreen "$bench/bench_qml_loads" ||
    fail "qml: the sandbox, the keyring or the app did not start, or a page did not show; no figure"
fi

if wanted history; then
  echo "== history"
  # The frame times: 10 000 rows scrolled end to end, 100 000 rows in
  # stretches spread from the top to the end (8 000 frames at most).
  for rows in 10000 100000; do
    out="$(QT_QPA_PLATFORM=offscreen "$bench/bench_history_scroll" "$rows")" ||
      { printf '%s\n' "$out"; fail "history: the scroll of $rows rows failed; no figure"; }
    printf '%s\n' "$out"
  done
  # The memory the rows add: both lists scrolled in the same 80 stretches of
  # 50 frames, so that both make as many rows on screen and the difference
  # is what the longer list itself holds.
  resident=()
  for rows in 10000 100000; do
    out="$(QT_QPA_PLATFORM=offscreen "$bench/bench_history_scroll" "$rows" 120 4000)" ||
      { printf '%s\n' "$out"; fail "history: the scroll of $rows rows failed; no figure"; }
    resident+=("$(printf '%s\n' "$out" | sed -n 's/^resident after scroll, MB: //p')")
  done
  [[ -n "${resident[0]}" && -n "${resident[1]}" ]] || fail "history: no resident memory was read"
  python3 - "${resident[@]}" <<'PY'
import sys
small, large = (float(v) for v in sys.argv[1:3])
print(f"resident after the same 80 stretches: {small:.1f} MB at 10 000 rows, {large:.1f} MB at 100 000 rows: "
      f"{(large - small) / 9:.2f} MB per 10 000 rows")
PY
fi

if wanted json; then
  echo "== JSON reader"
  "$bench/bench_json_reader" 5 || fail "json: the reader refused its own input; no figure"
fi

if wanted journal; then
  echo "== journal"
  "${keyring[@]}" journal "$bench/bench_financial_journal" 9 || fail "journal: the keyring or the journal benchmark failed; no figure"
fi
