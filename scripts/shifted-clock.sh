#!/usr/bin/env bash
# Runs a command with the wall clock moved to another day, so that the suite
# shows it holds on any day: shifted-clock.sh WHEN COMMAND...
#   evening      a year ahead, 23:30 in Kinshasa (22:30 UTC) on the last day
#                of a month: the next Kinshasa hour is the first of the next
#                month
#   month-start  a year ahead, 00:30 in Kinshasa on the first of a month,
#                while UTC still reads 23:30 on the last day of the month
#                before
#   real         the clock as it is
# The instant is computed from today's date each run (never a fixed date, which
# would itself fall into the past), and the command's clock keeps ticking from
# it; the monotonic clock stays real, so timers and time-outs are untouched.
# A small preloaded library of ours (scripts/clock_shift.c) moves the wall
# clock of the command and of every process it starts, and nothing else.
# ZORVANE_TEST_CLOCK overrides WHEN (e.g. "real" to run a failing test on
# today's clock).
set -euo pipefail
when="${ZORVANE_TEST_CLOCK:-$1}"
shift
[[ $# -gt 0 ]] || { echo "usage: shifted-clock.sh evening|month-start|real COMMAND..." >&2; exit 2; }
if [[ "$when" == real ]]; then
  exec "$@"
fi
# The first day of a month a year ahead (from the 15th, so that adding months
# never skips one).
month="$(date -u -d "$(date -u +%Y-%m-15) +13 months" +%Y-%m-01)"
first="$(date -u -d "$month 00:00:00" +%s)"
case "$when" in
  # 23:30 in Kinshasa the day before the first: 22:30 UTC.
  evening) target=$((first - 3600 - 1800)) ;;
  # 00:30 in Kinshasa on the first: 23:30 UTC the day before.
  month-start) target=$((first - 1800)) ;;
  *) echo "shifted-clock.sh: unknown clock '$when' (evening, month-start or real)" >&2; exit 2 ;;
esac
offset=$((target - $(date -u +%s)))
# The preloaded shim (scripts/clock_shift.c), built once per source change
# into the build folder, or a temporary one.
cache="${ZORVANE_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
[[ -d "$cache" && -w "$cache" ]] || cache="${TMPDIR:-/tmp}"
source="$(dirname "${BASH_SOURCE[0]}")/clock_shift.c"
shim="$cache/zorvane-clock-shift-$(sha256sum "$source" | cut -c1-16).so"
if [[ ! -s "$shim" ]]; then
  cc -shared -fPIC -O2 -Wall -Wextra -o "$shim.$$" "$source" -ldl
  mv -f "$shim.$$" "$shim"
fi
export ZORVANE_CLOCK_OFFSET_SECONDS="$offset"
export LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}"
# The shim must have taken: the clock a child reads is the one asked for.
seen="$(date -u +%s)"
if (( seen < target - 60 || seen > target + 60 )); then
  echo "shifted-clock.sh: the clock did not move ($(date -u))" >&2
  exit 1
fi
echo "[clock] $when: the tests' wall clock reads $(date -u -d "@$target" '+%Y-%m-%d %H:%M UTC') at their start"
exec "$@"
