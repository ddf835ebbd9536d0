#!/usr/bin/env bash
# Sets up, builds and starts the program. Arguments go to the program.
#
# By default the program talks to the sandbox: a demonstration wallet
# service on 127.0.0.1 (demo users, demo money, no real money) that this
# script starts before the program and stops when the program ends. Its
# data stay in the user's data folder between runs.
#
#   ZORVANE_API_BASE_URL=https://wallet.example/api scripts/run.sh
#   scripts/run.sh --api-base-url=https://wallet.example/api
#       the program is built for that address and no sandbox is started;
#   ZORVANE_SANDBOX_RESET=1 scripts/run.sh
#       the sandbox starts over from its demo data;
#   ZORVANE_SANDBOX_PORT=8787 (default)
#       the sandbox's port, compiled into the program with its address;
#   ZORVANE_SANDBOX_VERBOSE=1 scripts/run.sh
#       the sandbox's console shows every operation it carries out, not only
#       the codes and links a person needs;
#   ZORVANE_SANDBOX_RELEASE_DELAY_MINUTES=0 scripts/run.sh
#       a protected account's spending may be released that many minutes
#       after its holder renewed the codes, instead of 24 hours (a walk of
#       the lost-phone road within one sitting);
#   ZORVANE_JOBS=2 scripts/run.sh
#       at most two compile jobs at once (default: one per processor).
#
# Only the program, the sandbox and what they need are built (not the
# tests); CMake configures again only when the address or the build type
# changes (Ninja itself notices edited CMake files).
#
# The program keeps its session in the desktop's Secret Service. When none
# answers on the session bus (no desktop session), the script starts its own
# D-Bus session and gnome-keyring for the program, with the keyring kept in
# ~/.local/share/Zorvane/keyring between runs and unlocked without a prompt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BUILD_DIR:-$root/build}"
build_type="${ZORVANE_BUILD_TYPE:-Debug}"
jobs="${ZORVANE_JOBS:-$(nproc)}"
say() { echo "[run] $*" >&2; }

# The session bus the desktop gives, if any: its address, or the user's bus
# socket. Without one nothing is asked on the bus, since a bare `dbus-send
# --session` would start a `dbus-launch --autolaunch` that outlives us.
session_bus_known() {
  if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" && -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  fi
  [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" && "${DBUS_SESSION_BUS_ADDRESS}" != autolaunch:* ]]
}

secret_service_answers() {
  session_bus_known || return 1
  timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}

# Inside a D-Bus session of our own (see below): start the keyring daemon
# on it. The keyring's files live in the user's data folder; its password
# is made once, at random, and kept beside it, readable by the user only,
# so that it opens without asking.
start_own_keyring() {
  local data="${XDG_DATA_HOME:-$HOME/.local/share}/Zorvane/keyring"
  mkdir -p "$data"
  chmod 700 "$data"
  if [[ ! -s "$data/password" ]]; then
    (umask 077 && head -c 32 /dev/urandom | base64 | tr -d '\n' > "$data/password")
  fi
  if [[ -z "${XDG_RUNTIME_DIR:-}" || ! -w "${XDG_RUNTIME_DIR:-/nonexistent}" ]]; then
    # Only the daemon's sockets go here; removed when the script ends.
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    chmod 700 "$XDG_RUNTIME_DIR"
    runtime_made="$XDG_RUNTIME_DIR"
  fi
  # The daemon alone sees the keyring folder as its data folder (it keeps
  # keyrings under <data>/keyrings); the program and the sandbox keep theirs.
  local started
  started="$(XDG_DATA_HOME="$data" gnome-keyring-daemon --unlock --components=secrets < "$data/password")"
  eval "$started"
  keyring_pid="${GNOME_KEYRING_PID:-}"
  for _ in $(seq 1 50); do
    secret_service_answers && return 0
    sleep 0.1
  done
  say "the keyring did not answer on the private D-Bus session"
  return 1
}

keyring_pid=""
runtime_made=""
app=""
sandbox=""
log=""
stop_all() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  if [[ -n "$sandbox" ]]; then
    kill "$sandbox" 2>/dev/null || true
    wait "$sandbox" 2>/dev/null || true
  fi
  [[ -n "$log" ]] && rm -f "$log"
  # The keyring daemon also ends with the private bus.
  [[ -n "$keyring_pid" ]] && kill "$keyring_pid" 2>/dev/null || true
  [[ -n "$runtime_made" ]] && rm -rf "$runtime_made" || true
}
trap stop_all EXIT
trap 'exit 130' INT TERM
if [[ "${ZORVANE_RUN_OWN_SESSION:-}" == 1 ]]; then
  start_own_keyring
elif ! secret_service_answers; then
  say "no Secret Service on the session bus: starting a D-Bus session and gnome-keyring of our own"
  ZORVANE_RUN_OWN_SESSION=1 exec dbus-run-session -- "$root/scripts/run.sh" "$@"
fi

base="${ZORVANE_API_BASE_URL:-}"
if [[ $# -gt 0 && "$1" == --api-base-url=* ]]; then
  base="${1#--api-base-url=}"
  shift
fi
port="${ZORVANE_SANDBOX_PORT:-8787}"
address="${base:-http://127.0.0.1:$port/zorvane/api}"

say "checking the Debian packages"
"$root/scripts/setup.sh"

# Configure only when the settings differ from those of the last configure.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null; }
if [[ ! -f "$build/build.ninja" || "$(cached ZORVANE_API_BASE_URL)" != "$address" \
      || "$(cached CMAKE_BUILD_TYPE)" != "$build_type" ]]; then
  say "configuring $build ($build_type, service $address)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DZORVANE_API_BASE_URL="$address" >/dev/null
fi
targets=(zorvane)
[[ -z "$base" ]] && targets+=(zorvane-sandbox)
say "building ${targets[*]} with $jobs jobs"
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

if [[ -z "$base" ]]; then
  say "starting the sandbox on 127.0.0.1:$port"
  sandbox_args=(--port "$port")
  [[ "${ZORVANE_SANDBOX_RESET:-}" == 1 ]] && sandbox_args+=(--reset)
  [[ "${ZORVANE_SANDBOX_VERBOSE:-}" == 1 ]] && sandbox_args+=(--verbose)
  [[ -n "${ZORVANE_SANDBOX_RELEASE_DELAY_MINUTES:-}" ]] &&
    sandbox_args+=(--release-delay-minutes "$ZORVANE_SANDBOX_RELEASE_DELAY_MINUTES")
  log="$(mktemp)"
  "$build/bin/zorvane-sandbox" "${sandbox_args[@]}" > >(tee "$log") 2>&1 &
  sandbox=$!
  # The sandbox prints its ready line once it listens.
  for _ in $(seq 1 100); do
    grep -q 'Service prêt' "$log" && break
    if ! kill -0 "$sandbox" 2>/dev/null; then
      say "the sandbox did not start (is port $port in use? set ZORVANE_SANDBOX_PORT)"
      exit 1
    fi
    sleep 0.1
  done
  if ! grep -q 'Service prêt' "$log"; then
    say "the sandbox did not answer in time"
    exit 1
  fi
fi

say "starting the program"
# In the background, so that a signal to this script stops both.
"$build/bin/zorvane" "$@" &
app=$!
status=0
wait "$app" || status=$?
app=""
exit "$status"
