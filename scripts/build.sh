#!/usr/bin/env bash
# Sets up the machine, then configures and builds everything into build/.
# Extra arguments go to CMake's configure step (for example
# -DZORVANE_API_BASE_URL=https://wallet.example/api). ZORVANE_JOBS limits the
# compile jobs (default: one per processor).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${ZORVANE_BUILD_DIR:-$root/build}"
# Compile results are shared between clones in different folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
"$root/scripts/phase.sh" configure \
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZORVANE_BUILD_TYPE:-Debug}" "$@" >/dev/null
"$root/scripts/phase.sh" build cmake --build "$build" --parallel "${ZORVANE_JOBS:-$(nproc)}"
