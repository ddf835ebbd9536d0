#!/usr/bin/env bash
# Prints the run's factor of wait budgets (ZORVANE_TEST_TIME_FACTOR, see
# tests/support/wait_budget.h): the one already set, else one read from the
# machine now. A test's budgets are what a quiet machine needs with room to
# spare: a quiet machine gets them twice (the factor 2), and each
# processor's worth of other work ready to run adds as much again (a busy
# loop on every processor: 4; the load of 40 to 60 on 15 processors of a
# shared machine: 8 to 10; at most 12). That work is the load average or
# the processes ready to run this instant (a load just started), whichever
# is higher, over all the machine's processors: a run pinned to a few of
# them (taskset) shares the machine with what runs on the others.
#   scripts/time-factor.sh [--sanitizers]   (the sanitizers' run: twice either)
set -euo pipefail
double=1
if [[ "${1:-}" == "--sanitizers" ]]; then
  double=2
fi
if [[ "${ZORVANE_TEST_TIME_FACTOR:-}" =~ ^[1-9][0-9]*$ ]]; then
  echo $((ZORVANE_TEST_TIME_FACTOR * double))
  exit 0
fi
cores="$(getconf _NPROCESSORS_ONLN 2>/dev/null || nproc)"
read -r load _ _ tasks _ </proc/loadavg
running="${tasks%%/*}"
awk -v load="$load" -v running="$running" -v cores="$cores" -v double="$double" 'BEGIN {
  busy = load > running - 1 ? load : running - 1
  factor = 2 * (1 + int(busy / cores + 0.5)) * double
  if (factor > 12 * double) factor = 12 * double
  print factor
}'
