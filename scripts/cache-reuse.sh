#!/usr/bin/env bash
# How much of the compile cache a second clone reuses: two clones of a commit
# (HEAD by default) in two folders of different names and depths, one compile
# cache of their own that starts empty, each built as scripts/build.sh builds
# (Debug, Ninja, the source folder as the cache's base); prints how many of
# the second build's compiler runs the cache answered. Refuses to print a
# figure when a build failed or the second build compiled nothing.
#
#   scripts/cache-reuse.sh [commit] [--jobs N] [--keep] [target...]
#
# Without targets it builds everything. A quick look:
#   scripts/cache-reuse.sh --jobs 2 wallet_client zorvane_shell
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit=HEAD
jobs="$(nproc)"
keep=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "cache-reuse: unknown option $1" >&2; exit 2 ;;
    *)
      if [ "$commit" = HEAD ] && [ ${#targets[@]} = 0 ] && git -C "$root" rev-parse -q --verify "$1^{commit}" >/dev/null; then
        commit="$1"
      else
        targets+=("$1")
      fi
      shift ;;
  esac
done
. "$root/scripts/measure-clone.sh"
measure_folder cache-reuse "$commit" "$keep"
echo "cache-reuse: commit ${sha:0:12}, $jobs jobs, in $work" >&2

export CCACHE_DIR="$work/ccache" CCACHE_NOHASHDIR=true
mkdir -p "$CCACHE_DIR"
ccache --max-size 20G >/dev/null

# One clone, built with the cache; its statistics go to $2 (and with
# --keep, the cache's log of the build to $3).
build_clone() {
  local src="$1" stats="$2" log="${3:-}"
  clone_commit "$src"
  ccache --zero-stats >/dev/null
  if ! (export CCACHE_BASEDIR="$src"
        if [ "$keep" = 1 ] && [ -n "$log" ]; then export CCACHE_LOGFILE="$log"; fi
        cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >"$src.configure.log" 2>&1 &&
        cmake --build "$src/build" --parallel "$jobs" ${targets[@]+--target "${targets[@]}"} >"$src.build.log" 2>&1); then
    echo "cache-reuse: building $src failed (see $src.*.log); no figure" >&2
    trap - EXIT
    exit 1
  fi
  ccache --print-stats >"$stats"
}
build_clone "$work/first/src" "$work/first.stats"
build_clone "$work/a/second-clone/src" "$work/second.stats" "$work/second.ccache.log"

awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
  $1 == "cache_miss" { misses += $2 }
  END {
    runs = hits + misses
    if (runs == 0) { print "cache-reuse: the second build compiled nothing; no figure" > "/dev/stderr"; exit 1 }
    printf "second clone: %d of %d compiler runs answered by the cache (%.1f %%), %d compiled again\n",
      hits, runs, 100 * hits / runs, misses
  }' "$work/second.stats"
if [ "$keep" = 1 ]; then
  echo "cache-reuse: kept $work (the second build's cache log: second.ccache.log)" >&2
fi
