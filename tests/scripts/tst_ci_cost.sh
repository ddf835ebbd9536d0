#!/usr/bin/env bash
# scripts/ci-cost.sh against stand-ins of CI: a throwaway repository holding
# the real ci-cost.sh and phase.sh, a set-up that does nothing, and a .ci/run
# of a few lines, committed. Each case's .ci/run reports phases with known
# times (as phase.sh writes them) and runs one real phase; the table must add
# and name them as CI's phases, and a failed run must give no figure.
#   tests/scripts/tst_ci_cost.sh <source folder>
set -euo pipefail
source_dir="$(cd "${1:?source folder}" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/tst_ci_cost.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
failures=0
# One processor this process may use (a container may not have the first).
core="$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')"
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }

# The phases a whole run reports, in seconds: wall, user, system.
known_phases='
log() { echo "$*" >>"$ZORVANE_PHASE_LOG"; }
log configure 60 30 6
log build 600 1000 200
log tests 300 500 100
log windows 120 60 0
log sanitizer-configure 30 20 10
log sanitizer-build 570 900 270
log sanitizer-tests 240 300 60
'
# What CI gives the run: CI=true, no standard input, the cores asked for.
ci_conditions='
[ "${CI:-}" = true ] || { echo "CI is not true"; exit 3; }
if read -r -t 5 _; then echo "standard input is not empty"; exit 3; fi
[ "$(nproc)" = 1 ] || { echo "not pinned to one core: $(nproc)"; exit 3; }
'

# run_case NAME EXPECTED_STATUS RUN_BODY: commits RUN_BODY as .ci/run and
# runs ci-cost.sh on that commit; its output goes to $tmp/NAME.{out,err}.
run_case() {
  case_name="$1"
  local expected="$2" body="$3" repo="$tmp/$1/repo" status=0
  mkdir -p "$repo/scripts" "$repo/.ci"
  cp "$source_dir/scripts/ci-cost.sh" "$source_dir/scripts/phase.sh" "$source_dir/scripts/measure-clone.sh" "$repo/scripts/"
  printf '#!/usr/bin/env bash\nexit 0\n' >"$repo/scripts/setup.sh"
  printf '#!/usr/bin/env bash\nset -euo pipefail\n%s\n' "$body" >"$repo/.ci/run"
  chmod +x "$repo/scripts/"*.sh "$repo/.ci/run"
  git -C "$repo" init --quiet
  git -C "$repo" add -A
  git -C "$repo" -c user.name=test -c user.email=test@localhost commit --quiet -m "stand-in"
  # A change after the commit: the clone must run the commit, not the folder.
  echo 'exit 7' >>"$repo/.ci/run"
  (cd "$tmp" && TMPDIR="$tmp/$1" "$repo/scripts/ci-cost.sh" HEAD --cores "$core" \
      <<<"input CI must not see" >"$tmp/$1.out" 2>"$tmp/$1.err") || status=$?
  if [ "$status" != "$expected" ]; then
    fail "exit status $status, expected $expected"
    sed 's/^/  /' "$tmp/$1.err" >&2
    cat "$tmp/$1"/zorvane-ci-cost.*/ci.log 2>/dev/null | sed 's/^/  ci.log: /' >&2 || true
  fi
}

# expect_row NAME WALL CPU: the row of one phase, in minutes.
expect_row() {
  local row
  row="$(grep -E "^$1 +[-0-9.]+ +[-0-9.]+$" "$tmp/$case_name.out" || true)"
  if [ -z "$row" ]; then
    fail "no row '$1'"
  elif ! awk -v w="$2" -v c="$3" '{ exit !($(NF - 1) == w && $NF == c) }' <<<"$row"; then
    fail "row '$row', expected $2 wall and $3 CPU minutes"
  fi
}

# The work folder is removed after a figure and kept after a failure.
expect_work_folder() {
  local left
  left="$(find "$tmp/$case_name" -maxdepth 1 -name 'zorvane-ci-cost.*' | wc -l)"
  [ "$left" = "$1" ] || fail "$left work folders left, expected $1"
}

run_case whole_run 0 "$ci_conditions$known_phases
scripts/phase.sh checks true"
expect_row configure 1.0 0.6
expect_row build 10.0 20.0
expect_row tests 5.0 10.0
expect_row "Windows check" 2.0 1.0
expect_row "sanitizer build" 10.0 20.0
expect_row "sanitizer tests" 4.0 6.0
expect_row checks 0.0 0.0
grep -qE '^total +[0-9.]+ +[0-9.]+$' "$tmp/$case_name.out" || fail "no total row"
grep -qE '^compile cache: [0-9]+ hits, [0-9]+ misses$' "$tmp/$case_name.out" || fail "no compile cache line"
order="$(awk 'NR > 1 { sub(/ +[-0-9.]+ +[-0-9.]+$/, ""); printf "%s|", $0 }' "$tmp/$case_name.out" | sed 's/|compile cache.*//')"
[ "$order" = "configure|build|tests|Windows check|sanitizer build|sanitizer tests|checks|other (set-up, checks)|total" ] ||
  fail "rows in the order '$order'"
expect_work_folder 0

# A failed phase whose failure the run itself let pass: still no figure.
run_case failed_phase_run_goes_on 1 "$known_phases
scripts/phase.sh tests false || true"
expect_work_folder 1
# The run fails after its phases were timed.
run_case failed_run 1 "$known_phases
exit 4"
expect_work_folder 1
# The run fails in a phase of its own (phase.sh passes the status on).
run_case failed_phase 1 "scripts/phase.sh build sh -c 'exit 5'"
expect_work_folder 1
for refused in failed_phase_run_goes_on failed_run failed_phase; do
  case_name="$refused"
  [ ! -s "$tmp/$refused.out" ] || fail "printed a figure: $(head -1 "$tmp/$refused.out")"
  grep -q 'no figure' "$tmp/$refused.err" || fail "no refusal on standard error"
done

if [ "$failures" != 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "ci-cost.sh: phases, totals and refusals as expected"
