#!/usr/bin/env bash
# The AT-SPI walk of the main road (atspi_walk.py) in a network of its own
# (only loopback, so the built service port is free and nothing leaves the
# machine), in a private D-Bus session with a keyring of its own.
#     atspi_walk.sh PROGRAM SANDBOX [PORT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
exec unshare -rn bash -c '
  ip link set lo up
  exec dbus-run-session -- "$1/scripts/with-keyring.sh" /usr/bin/python3 "$1/tests/e2e/atspi_walk.py" "${@:2}"
' bash "$root" "$@"
