#!/bin/sh
# Compiler launcher of the precompiled headers' targets: runs the compile
# (the rest of the command line, the compile cache first), then writes
# <header>.gch.sum beside the header it made, the SHA-256 of its content.
# With pch_external_checksum, ccache hashes that small file instead of
# reading the 150-190 MB header again at every compile that uses it. The
# old checksum goes first, so that a failed or interrupted compile never
# leaves one that names an older header: without it, ccache reads the
# header itself, as before.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
case "$out" in
  *.gch) rm -f "$out.sum" ;;
  *) exec "$@" ;;
esac
"$@" || exit $?
sum="$(sha256sum "$out")" || exit 1
printf '%s\n' "${sum%% *}" >"$out.sum.tmp" && mv -f "$out.sum.tmp" "$out.sum"
