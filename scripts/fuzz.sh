#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz/ with clang and libFuzzer and runs
# each for a fixed time (seconds, default 60; ZORVANE_FUZZ_SECONDS or the
# first argument). A crash or a broken rule fails the script and leaves the
# input that caused it under the build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-${ZORVANE_FUZZ_SECONDS:-60}}"
build="${ZORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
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

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))"

run() {
  local target="$1" corpus="$2"
  local work="$build/$target-corpus" artifacts="$build/$target-artifacts/"
  mkdir -p "$work" "$artifacts"
  echo "[fuzz] $target for ${seconds}s"
  # New inputs go to the work folder; the seeds in the source tree stay as they are.
  "$build/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "$corpus"
}

run qr_payload_fuzz "$root/tests/fuzz/corpus/qr_payload"
echo "[fuzz] no crash and no broken rule"
