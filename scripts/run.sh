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
#       the sandbox's port, compiled into the program with its address.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BUILD_DIR:-$root/build}"

base="${ZORVANE_API_BASE_URL:-}"
if [[ $# -gt 0 && "$1" == --api-base-url=* ]]; then
  base="${1#--api-base-url=}"
  shift
fi

if [[ -n "$base" ]]; then
  "$root/scripts/build.sh" -DZORVANE_API_BASE_URL="$base"
  exec "$build/bin/zorvane" "$@"
fi

port="${ZORVANE_SANDBOX_PORT:-8787}"
"$root/scripts/build.sh" -DZORVANE_API_BASE_URL="http://127.0.0.1:$port/zorvane/api"

sandbox_args=(--port "$port")
[[ "${ZORVANE_SANDBOX_RESET:-}" == 1 ]] && sandbox_args+=(--reset)
log="$(mktemp)"
"$build/bin/zorvane-sandbox" "${sandbox_args[@]}" > >(tee "$log") 2>&1 &
sandbox=$!
app=""
stop_sandbox() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  kill "$sandbox" 2>/dev/null || true
  wait "$sandbox" 2>/dev/null || true
  rm -f "$log"
}
trap stop_sandbox EXIT
trap 'exit 130' INT TERM

# The sandbox prints its ready line once it listens.
for _ in $(seq 1 100); do
  grep -q 'Service prêt' "$log" && break
  if ! kill -0 "$sandbox" 2>/dev/null; then
    echo "[run] the sandbox did not start (is port $port in use? set ZORVANE_SANDBOX_PORT)" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q 'Service prêt' "$log"; then
  echo "[run] the sandbox did not answer in time" >&2
  exit 1
fi

# In the background, so that a signal to this script stops both.
"$build/bin/zorvane" "$@" &
app=$!
status=0
wait "$app" || status=$?
app=""
exit "$status"
