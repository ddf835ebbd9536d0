#!/usr/bin/env bash
# Runs one phase of the build and test scripts: phase.sh NAME COMMAND...
# When ZORVANE_PHASE_LOG names a file (scripts/ci-cost.sh sets it), the
# phase's wall time and the CPU time of everything it ran are added to that
# file as "NAME WALL USER SYSTEM" (seconds), and a failed phase as
# "NAME failed". Otherwise the command just runs.
set -euo pipefail
name="$1"
shift
if [[ -z "${ZORVANE_PHASE_LOG:-}" ]]; then
  exec "$@"
fi
status=0
/usr/bin/time -f "$name %e %U %S" -a -o "$ZORVANE_PHASE_LOG" "$@" || status=$?
if [[ $status -ne 0 ]]; then
  echo "$name failed" >>"$ZORVANE_PHASE_LOG"
fi
exit $status
