#!/usr/bin/env bash
# moc-without-system-includes.sh MOC DIRECTORIES ARGUMENTS...: runs Qt's meta
# object compiler without the include folders listed in DIRECTORIES
# (separated by ":" or ";": the compiler's own folders, the standard
# library's among them). CMake hands moc every folder the compiler searches, and moc reads
# every header it can find: for one of ours, four hundred files, most of
# them the standard library's, which declare nothing moc uses (the Qt
# macros it expands are in Qt's folders, given apart). Without them a run
# takes a third of the time and writes the same output.
set -euo pipefail
moc="$1"
IFS=';' read -r -a skip <<<"${2//:/;}"
shift 2
args=()
for arg in "$@"; do
  if [[ "$arg" == -I* ]]; then
    for dir in "${skip[@]}"; do
      [[ "${arg#-I}" == "$dir" ]] && continue 2
    done
  fi
  args+=("$arg")
done
exec "$moc" "${args[@]}"
