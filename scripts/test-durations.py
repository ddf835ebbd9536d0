#!/usr/bin/env python3
"""Writes tests/durations.txt again from the times of a run of the tests.

ctest starts the tests of the highest COST first, and a clone has no times
of an earlier run: the build gives each test named in tests/durations.txt
its measured seconds as COST (see cmake/Zorvane.cmake). Measure on two
processors as CI runs, e.g.

    taskset -c 0,1 scripts/test.sh
    scripts/test-durations.py build/Testing/Temporary/LastTest.log

(ctest's printed output, saved to a file, serves as well.)
Only the tests of the log are written again (the suite's two ctest runs,
the walks of the program and the others, each leave their own log); the
others keep their line. A failed test's time says nothing and is left out.
"""
import re
import sys
from pathlib import Path

HEADER = """\
# The seconds each test took in the suite pinned to two processors
# (scripts/test.sh's jobs), rounded up: the build makes them the tests' COST,
# so that ctest starts the longest first. Written by scripts/test-durations.py.
"""


def measured(log):
    times = {}
    name = None
    for line in Path(log).read_text(errors="replace").splitlines():
        # ctest's own output: "12/508 Test #40: name .....   Passed   3.21 sec"
        m = re.search(r"Test +#\d+: (\S+) \.*\s+Passed\s+([\d.]+) sec", line)
        if m:
            times[m.group(1)] = max(1, int(-(-float(m.group(2)) // 1)))
            continue
        m = re.match(r"\d+/\d+ Test: (\S+)$", line)
        if m:
            name, seconds = m.group(1), None
            continue
        m = re.match(r"Test time =\s*([\d.]+) sec$", line)
        if m and name:
            seconds = float(m.group(1))
            continue
        if line == "Test Passed." and name and seconds is not None:
            times[name] = max(1, int(-(-seconds // 1)))
            name = None
    return times


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    target = Path(__file__).resolve().parent.parent / "tests" / "durations.txt"
    durations = {}
    if target.exists():
        for line in target.read_text().splitlines():
            fields = line.split()
            if len(fields) == 2 and not line.startswith("#"):
                durations[fields[0]] = int(fields[1])
    for log in sys.argv[1:]:
        durations.update(measured(log))
    body = "".join(f"{name} {seconds}\n" for name, seconds in sorted(durations.items()))
    target.write_text(HEADER + body)
    print(f"{target}: {len(durations)} tests")


if __name__ == "__main__":
    main()
