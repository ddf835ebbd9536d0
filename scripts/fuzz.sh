#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz/ with clang and libFuzzer and runs
# each for a fixed time (seconds, default 60; ZORVANE_FUZZ_SECONDS or the
# first argument). A crash or a broken rule fails the script and leaves the
# input that caused it under the build folder.
#
#   scripts/fuzz.sh [seconds] [harness...]   the harnesses named, or all
#   scripts/fuzz.sh --smoke [harness...]     for CI: every harness for 5 s
#                                            (ZORVANE_FUZZ_SECONDS) on its seeds
#
# ZORVANE_FUZZ_BUILD_DIR names the build folder (build-fuzz), ZORVANE_FUZZ_JOBS
# the build's parallel jobs (the processors, at most 8).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
smoke=0
if [[ "${1:-}" == "--smoke" ]]; then
  smoke=1
  shift
  seconds="${ZORVANE_FUZZ_SECONDS:-5}"
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
else
  seconds="${ZORVANE_FUZZ_SECONDS:-60}"
fi
build="${ZORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${ZORVANE_FUZZ_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
"$root/scripts/setup.sh"

compiler=""
for candidate in clang++-16 clang++-14 clang++; do
  if command -v "$candidate" >/dev/null; then compiler="$candidate"; break; fi
done
[[ -n "$compiler" ]] || { echo "[fuzz] no clang++ found" >&2; exit 1; }

# Readable stacks in the reports.
for symbolizer in llvm-symbolizer-16 llvm-symbolizer-14 llvm-symbolizer; do
  if command -v "$symbolizer" >/dev/null; then export ASAN_SYMBOLIZER_PATH="$(command -v "$symbolizer")"; break; fi
done

# The harnesses: the list tests/fuzz/CMakeLists.txt builds.
mapfile -t all < <(sed -n 's/^set(zorvane_fuzz_harnesses \(.*\))$/\1/p' "$root/tests/fuzz/CMakeLists.txt" | tr ' ' '\n')
[[ ${#all[@]} -gt 0 ]] || { echo "[fuzz] no harness listed in tests/fuzz/CMakeLists.txt" >&2; exit 1; }
harnesses=("$@")
[[ ${#harnesses[@]} -gt 0 ]] || harnesses=("${all[@]}")
targets=()
for harness in "${harnesses[@]}"; do
  [[ " ${all[*]} " == *" $harness "* ]] || { echo "[fuzz] no harness $harness (${all[*]})" >&2; exit 1; }
  targets+=("${harness}_fuzz")
done

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

run() {
  local harness="$1" target="$1_fuzz"
  local work="$build/$target-corpus" artifacts="$build/$target-artifacts/"
  # A smoke run starts from the seeds alone, so that it is the same run on
  # every machine; a long run goes on from what the last one found.
  [[ $smoke -eq 1 ]] && rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  echo "[fuzz] $harness for ${seconds}s"
  # New inputs go to the work folder; the seeds in the source tree stay as they are.
  "$build/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "$root/tests/fuzz/corpus/$harness"
}

for harness in "${harnesses[@]}"; do
  run "$harness"
done
echo "[fuzz] ${#harnesses[@]} harnesses: no crash and no broken rule"
