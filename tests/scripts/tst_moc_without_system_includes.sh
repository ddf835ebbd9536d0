#!/usr/bin/env bash
# scripts/moc-without-system-includes.sh: it leaves out exactly the folders
# it is given (not the folders under them, nor any other argument), and the
# real moc writes the same code through it as without it for a header that
# reads the standard library and Qt's QML macros.
#   tests/scripts/tst_moc_without_system_includes.sh <source folder> <moc> <compiler include folders>
# (the folders separated by ":" or ";")
set -euo pipefail
source_dir="$(cd "${1:?source folder}" && pwd)"
moc="${2:?moc}"
implicit="${3:?compiler include folders}"
implicit="${implicit//:/;}"
wrapper="$source_dir/scripts/moc-without-system-includes.sh"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/tst_moc_wrapper.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A stand-in moc that prints its arguments one per line.
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done\n' >"$tmp/echo-moc"
chmod +x "$tmp/echo-moc"
got="$("$wrapper" "$tmp/echo-moc" "/usr/include;/opt/c++ 12/include" \
  -I/usr/include -I/usr/include/qt6 "-I/opt/c++ 12/include" -I/opt/c++ -DX=1 -o "out file.moc" header.h)"
expected="$(printf '%s\n' -I/usr/include/qt6 -I/opt/c++ -DX=1 -o "out file.moc" header.h)"
[ "$got" = "$expected" ] || fail "arguments: got [$got], expected [$expected]"

# The real moc, with every folder the compiler searches and through the wrapper.
cat >"$tmp/probe.h" <<'HEADER'
#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>
#include <optional>
class Probe : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    int count() const { return int(items_.size()); }
    Q_INVOKABLE std::optional<int> first() const;
Q_SIGNALS:
    void countChanged();
private:
    std::vector<int> items_;
};
HEADER
qt_includes=()
for dir in QtCore QtQml QtQmlIntegration; do
  for base in /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6; do
    [ -d "$base/$dir" ] && qt_includes+=("-I$base" "-I$base/$dir")
  done
done
system_includes=()
IFS=';' read -r -a dirs <<<"$implicit"
for dir in "${dirs[@]}"; do system_includes+=("-I$dir"); done
(cd "$tmp" && "$moc" "${qt_includes[@]}" "${system_includes[@]}" -Muri=Probe --output-json -o direct.moc probe.h)
(cd "$tmp" && "$wrapper" "$moc" "$implicit" "${qt_includes[@]}" "${system_includes[@]}" -Muri=Probe --output-json \
  -o wrapped.moc probe.h)
cmp -s "$tmp/direct.moc" "$tmp/wrapped.moc" || fail "moc's code differs through the wrapper"
cmp -s "$tmp/direct.moc.json" "$tmp/wrapped.moc.json" || fail "moc's description differs through the wrapper"
grep -q 'QML.Element' "$tmp/wrapped.moc" || fail "the QML macros were not expanded through the wrapper"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "moc wrapper: all cases passed"
