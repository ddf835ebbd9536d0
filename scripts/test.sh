#!/usr/bin/env bash
# Sets up, builds and runs every test. The secure-store tests talk to a real
# gnome-keyring daemon in a private D-Bus session started here and stopped
# when the tests end. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# First the statement forms GCC 12 miscompiles around co_await (a second).
python3 "$root/scripts/check-coawait.py" --self-test
(cd "$root" && python3 scripts/check-coawait.py src tests)
"$root/scripts/build.sh"
build="${ZORVANE_BUILD_DIR:-$root/build}"
"$root/scripts/phase.sh" tests dbus-run-session -- "$root/scripts/with-keyring.sh" \
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
# Then the Windows runner: cross-built with mingw-w64, its checks under Wine.
"$root/scripts/phase.sh" windows "$root/scripts/windows-check.sh"
