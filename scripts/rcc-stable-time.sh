#!/usr/bin/env bash
# rcc-stable-time.sh RCC ARGUMENTS...: runs Qt's resource compiler with the
# resources' time taken from their content instead of the files' times.
# rcc writes each file's modification time into its output: a fresh clone
# (new file times) would compile different texts and miss the compile
# cache on every resource. The time given here is the same for the same
# content in any folder, and changes whenever a resource's name, prefix or
# content changes, so that the QML engine's disk cache (which compares it)
# never takes an edited file for the cached one.
set -euo pipefail
rcc="$1"
shift
digest=$(
  for arg in "$@"; do
    [[ "$arg" == *.qrc && -f "$arg" ]] || continue
    while IFS= read -r line; do
      if [[ "$line" =~ \<qresource([^>]*)\> ]]; then
        printf 'prefix %s\n' "${BASH_REMATCH[1]}"
      elif [[ "$line" =~ \<file([^>]*)\>([^<]*)\</file\> ]]; then
        attributes="${BASH_REMATCH[1]}"
        path="${BASH_REMATCH[2]}"
        [[ "$path" == /* ]] || path="$(dirname "$arg")/$path"
        printf 'file %s %s\n' "$attributes" "$(sha256sum <"$path" | cut -c1-64)"
      fi
    done <"$arg"
  done | sha256sum | cut -c1-7
)
# Seven hexadecimal digits: a time between 2020 and about 2028.
stable=$((1600000000 + 16#$digest))
export SOURCE_DATE_EPOCH=$stable QT_RCC_SOURCE_DATE_OVERRIDE=$stable
exec "$rcc" "$@"
