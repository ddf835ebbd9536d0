#!/usr/bin/env bash
# Runs a command with a private, unlocked gnome-keyring on the current
# session bus, in a throwaway home, and stops the daemon afterwards.
set -euo pipefail
# Only on a bus of its own (dbus-run-session): without one the daemon and
# dbus-send would start a `dbus-launch --autolaunch` that stays behind.
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || "${DBUS_SESSION_BUS_ADDRESS}" == autolaunch:* ]]; then
  echo "with-keyring.sh: no D-Bus session; run it inside dbus-run-session" >&2
  exit 2
fi
keyring_home="$(mktemp -d)"
export XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf 'zorvane-test' | gnome-keyring-daemon --unlock --components=secrets)"
daemon_pid="${GNOME_KEYRING_PID:-}"
# Wait until the Secret Service answers on the bus before any test starts.
for _ in $(seq 1 50); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done
cleanup() {
  [[ -n "$daemon_pid" ]] && kill "$daemon_pid" 2>/dev/null || true
  rm -rf "$keyring_home"
}
trap cleanup EXIT
"$@"
