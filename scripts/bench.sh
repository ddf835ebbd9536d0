#!/usr/bin/env bash
# Builds the program and the timing programs in release (-O2, QML compiled
# ahead of time) into their own folder and prints their table:
# - start-up: the program against a bare Material window of the same Qt,
#   on a private Xvfb display (first frame, resident memory after idling);
# - history: 10 000 rows in the history row, scrolled end to end offscreen;
# - journal: the financial intent journal's begin and update, 10 to 1000
#   intents, in memory and in the Secret Service.
# Environment: ZORVANE_BENCH_BUILD_DIR (default build-bench/), BENCH_RUNS
# (start-up rounds, default 5), BENCH_IDLE (seconds, default 5),
# BENCH_CALLGRIND=1 (instruction counts too; slow).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BENCH_BUILD_DIR:-$root/build-bench}"
"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "${BENCH_JOBS:-$(nproc)}" --target benchmarks >/dev/null

bench="$build/benchmarks"
home="$(mktemp -d "${TMPDIR:-/tmp}/zorvane-bench.XXXXXX")"
trap 'rm -rf "$home"' EXIT
# A fresh user: nothing saved, the sign-in page.
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"

echo "== start-up"
callgrind=()
[[ "${BENCH_CALLGRIND:-0}" == 1 ]] && callgrind=(--callgrind)
dbus-run-session -- "$root/scripts/with-keyring.sh" \
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  "$bench/bench_start_up" --program "$build/bin/zorvane" --bare "$bench/bench_bare_window" \
    --runs "${BENCH_RUNS:-5}" --idle "${BENCH_IDLE:-5}" "${callgrind[@]}"

echo "== history"
QT_QPA_PLATFORM=offscreen "$bench/bench_history_scroll" 10000

echo "== journal"
dbus-run-session -- "$root/scripts/with-keyring.sh" "$bench/bench_financial_journal" 5
