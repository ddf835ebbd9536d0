#!/usr/bin/env bash
# What CI costs on a small machine, measured so that anyone gets the same
# figure: a fresh clone of a commit (HEAD by default) in a temporary folder,
# a compile cache of its own that starts empty, the run pinned to two cores
# (taskset), and .ci/run as CI starts it (CI=true, no standard input).
# Prints the wall and CPU minutes of each phase (configure, build, tests,
# Windows check, sanitizer build, sanitizer tests) and of the whole run;
# refuses to print a figure when the run failed.
#
#   scripts/ci-cost.sh [commit] [--cores 0,1] [--keep]
#
# Run it on an otherwise idle machine: other work slows the pinned cores.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit=HEAD
cores=0,1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) commit="$1"; shift ;;
  esac
done
"$root/scripts/setup.sh"
. "$root/scripts/measure-clone.sh"
measure_folder ci-cost "$commit" "$keep"
echo "ci-cost: commit ${sha:0:12}, cores $cores, in $work" >&2
clone_commit "$work/src"
# CI finds shared/ beside its clone; nothing in the run reads it, but keep
# the layout the same.
[ -d "$root/../shared" ] && ln -s "$(cd "$root/../shared" && pwd)" "$work/shared"

export CCACHE_DIR="$work/ccache" CI=true ZORVANE_PHASE_LOG="$work/phases.txt"
mkdir -p "$CCACHE_DIR"
ccache --max-size 20G >/dev/null
ccache --zero-stats >/dev/null
: >"$ZORVANE_PHASE_LOG"

status=0
(cd "$work/src" && /usr/bin/time -f '%e %U %S' -o "$work/total.txt" \
  taskset -c "$cores" bash .ci/run </dev/null >"$work/ci.log" 2>&1) || status=$?
if [ "$status" != 0 ] || grep -q ' failed$' "$ZORVANE_PHASE_LOG"; then
  echo "ci-cost: .ci/run failed (exit $status; see $work/ci.log); no figure" >&2
  trap - EXIT
  exit 1
fi

awk -v total="$(cat "$work/total.txt")" '
  function row(name, wall, cpu) { printf "%-22s %8.1f %8.1f\n", name, wall / 60, cpu / 60 }
  {
    name = $1
    if (name ~ /^sanitizer-(configure|build)$/) name = "sanitizer build"
    else if (name == "sanitizer-tests") name = "sanitizer tests"
    else if (name == "windows") name = "Windows check"
    if (!(name in wall)) order[n++] = name
    wall[name] += $2; cpu[name] += $3 + $4; sw += $2; sc += $3 + $4
  }
  END {
    printf "%-22s %8s %8s\n", "phase", "wall min", "CPU min"
    for (i = 0; i < n; i++) row(order[i], wall[order[i]], cpu[order[i]])
    split(total, t, " ")
    row("other (set-up, checks)", t[1] - sw, t[2] + t[3] - sc)
    row("total", t[1], t[2] + t[3])
  }' "$ZORVANE_PHASE_LOG"
ccache --print-stats | awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
  $1 == "cache_miss" { m += $2 } END { printf "compile cache: %d hits, %d misses\n", h, m }'
