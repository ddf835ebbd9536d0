#!/usr/bin/env bash
# The cold build cost, measured so that anyone gets the same figure: a fresh
# clone of a commit (HEAD by default) in a temporary folder, an empty compiler
# cache, plain CMake (Debug, Ninja), everything built. Prints the user and
# system CPU-minutes of the build and their sum per 1 000 lines of src/ and
# tests/, and the same in units of a reference compile on this machine (a
# bare Qt Quick program's main with the project's Debug flags, the median of
# five), so that two machines' figures compare. The compiler cache is
# turned off for the build (an empty cache would still answer the identical
# sources one build compiles several times, the empty stand-ins of every QML
# module among them), so every compiler run happens; refuses to print a figure when the cache answered
# even once all the same, or when the build failed.
#
#   scripts/build-cost.sh [commit] [--jobs N] [--keep]
#
# Run it on an otherwise idle machine: other work inflates system time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit=HEAD
jobs="$(nproc)"
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) commit="$1"; shift ;;
  esac
done
. "$root/scripts/measure-clone.sh"
measure_folder build-cost "$commit" "$keep"
echo "build-cost: commit ${sha:0:12}, $jobs jobs, in $work" >&2
clone_commit "$work/src"

export CCACHE_DIR="$work/ccache" CCACHE_DISABLE=1
export CCACHE_BASEDIR="$work/src" CCACHE_NOHASHDIR=true
mkdir -p "$CCACHE_DIR"
ccache --zero-stats >/dev/null

cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >"$work/configure.log" 2>&1 || {
  echo "build-cost: the configure step failed (see $work/configure.log); no figure" >&2
  keep=1; exit 1
}
# The CPU time of the build's children, as the kernel counted it.
if ! /usr/bin/time -f '%U %S %e' -o "$work/time.txt" \
    cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1; then
  echo "build-cost: the build failed (see $work/build.log); no figure" >&2
  trap - EXIT
  exit 1
fi

hits="$(ccache --print-stats | awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { n += $2 } END { print n + 0 }')"
# The compiler runs: the objects and precompiled headers the build made.
misses="$(awk 'NR > 1 && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { n++ } END { print n + 0 }' "$work/build/.ninja_log")"
if [ "$hits" != 0 ]; then
  echo "build-cost: the compiler cache answered $hits times: not a cold build, no figure" >&2
  exit 1
fi

# The machine's own unit: a bare Qt Quick program's main compiled with the
# project's Debug flags, five times; the median CPU time of one compile.
cat >"$work/reference.cpp" <<'CPP'
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
CPP
if qt_flags="$(pkg-config --cflags Qt6Quick 2>/dev/null)"; then :; else
  headers="/usr/include/$(c++ -dumpmachine)/qt6"
  qt_flags="-I$headers"
  for module in QtCore QtGui QtNetwork QtQml QtQmlModels QtQmlIntegration QtQuick QtOpenGL; do
    qt_flags+=" -I$headers/$module"
  done
  qt_flags+=" -I/usr/lib/$(c++ -dumpmachine)/qt6/mkspecs/linux-g++"
fi
reference=()
for _ in 1 2 3 4 5; do
  # shellcheck disable=SC2086
  /usr/bin/time -f '%U %S' -o "$work/reference-time.txt" \
    c++ -g1 -fPIC -std=c++20 -Wall -Wextra -DQT_NO_KEYWORDS $qt_flags -c "$work/reference.cpp" -o "$work/reference.o" || {
    echo "build-cost: the reference file did not compile; no figure" >&2
    exit 1
  }
  reference+=("$(awk '{ print $1 + $2 }' "$work/reference-time.txt")")
done

read -r user system wall <"$work/time.txt"
lines="$(cd "$work/src" && git ls-files -z src tests | xargs -0 cat -- | wc -l)"
python3 - "$user" "$system" "$wall" "$lines" "${misses:-0}" "${reference[@]}" <<'EOF'
import statistics
import sys
user, system, wall = (float(v) for v in sys.argv[1:4])
lines, misses = int(sys.argv[4]), int(sys.argv[5])
reference = statistics.median(float(v) for v in sys.argv[6:])
minutes = (user + system) / 60
print(f"user {user:.0f} s + system {system:.0f} s = {minutes:.1f} CPU-minutes "
      f"({wall / 60:.1f} min wall), {misses} compiler runs, no cache hit")
print(f"{lines} lines in src/ and tests/: {minutes * 1000 / lines:.3f} CPU-minutes per 1 000 lines")
# The goal, 0.10 CPU-minutes per 1 000 lines where the reference takes 3 s,
# is 2 reference compiles per 1 000 lines on any machine.
units = (user + system) / reference
print(f"the reference compile: {reference:.2f} CPU-seconds (median of 5); the build is {units:.0f} of them, "
      f"{units * 1000 / lines:.2f} per 1 000 lines (the goal: at most 2.00, "
      f"{0.10 * reference / 3:.3f} CPU-minutes per 1 000 lines on this machine)")
EOF
