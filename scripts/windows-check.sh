#!/usr/bin/env bash
# Cross-builds the Windows runner with mingw-w64 (warnings as errors) and
# runs its checks under Wine in a throwaway prefix: argument splitting and
# strict UTF-8 conversion, DPI scaling, the theme decision, the DPAPI secure
# store's files, and the program itself with a stand-in engine under Xvfb.
# Build folder: $ZORVANE_WINDOWS_BUILD_DIR, else windows-cross/ inside the
# main build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_WINDOWS_BUILD_DIR:-${ZORVANE_BUILD_DIR:-$root/build}/windows-cross}"

"$root/scripts/setup.sh"
started=$SECONDS
cmake -S "$root/tests/runner/windows" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "[windows-check] cross build done in $((SECONDS - started)) s"

wine=$(command -v wine64 || true)
[[ -z "$wine" && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
if [[ -z "$wine" ]]; then
  echo "[windows-check] wine64 not found" >&2
  exit 1
fi

wineserver=$(command -v wineserver || true)
[[ -z "$wineserver" ]] && wineserver="$(dirname "$wine")/wineserver"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/zorvane-wine.XXXXXX")"
cleanup() {
  WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

started=$SECONDS
# Wine draws its windows on an X server: the whole Wine session, prefix
# creation included, runs on one private Xvfb display.
status=0
timeout 300 xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
  status=0
  "$0" wineboot --init >/dev/null 2>&1 || true
  cd "$1"
  "$0" tst_dpapi_file_store.exe || status=1
  "$0" tst_windows_runner.exe || status=1
  "$0" tst_windows_platform.exe || status=1
  "$2" -k >/dev/null 2>&1 || true
  exit $status' "$wine" "$build" "$wineserver" || status=1
echo "[windows-check] tests under Wine done in $((SECONDS - started)) s"
exit $status
