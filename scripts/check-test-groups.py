#!/usr/bin/env python3
"""The test classes of one folder are linked into one executable. A class or
function defined in two test sources of the same folder under the same name
(outside an anonymous namespace) is silently merged by the linker: one test
would then run the other's code. This lists such names from the built
objects (their inline definitions, with the source line they come from) and
fails when there is any.

    scripts/check-test-groups.py <build folder>
"""
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys

# Definitions that Qt's and the standard library's macros and templates make
# for each user: the same in every file, never a clash.
SHARED_PREFIXES = ("QMetaTypeId<", "QMetaTypeIdQObject<", "QtPrivate::", "QtMetaTypePrivate::",
                   "QtMetaContainerPrivate::", "QTest::", "std::", "__gnu_cxx::", "QHashPrivate::",
                   "QCoro::", "qRegisterNormalizedMetaType", "qMetaTypeId<", "QTypeInfo<")


def test_objects(build, table):
    """{compiled unit: [objects]} for one group's generated class table: a
    test compiled on its own is its own unit, a batch of tests compiled in
    one run (<group>_unity_<n>) is one; the compiler already refused a name
    defined twice within one run."""
    group = table.stem[:-len("_classes")]
    listing = table.parent / f"{group}_units.txt"
    if listing.exists():
        units = [line for line in listing.read_text().split() if line]
    else:
        units = re.findall(r'\{"([^"]+)", "[^"]+"\}', table.read_text())
    folders = table.parent / "CMakeFiles"
    return {unit: sorted((folders / f"{unit}.dir").rglob("*.o")) for unit in units}


def own_definitions(obj):
    """Inline (weak) definitions whose source line is a test .cpp file."""
    result = subprocess.run(["nm", "-C", "--defined-only", "-l", str(obj)],
                            capture_output=True, text=True, check=True).stdout
    found = {}
    for line in result.splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3 or parts[1] not in ("W", "V", "u"):
            continue
        symbol, _, where = parts[2].partition("\t")
        if not where or not re.search(r"/tests/.*\.cpp:\d+$", where):
            continue
        if symbol.startswith(SHARED_PREFIXES):
            continue
        found[symbol] = where
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = pathlib.Path(sys.argv[1])
    clashes = 0
    tables = sorted(build.rglob("tests_*_classes.cpp"))
    # A group compiled in one run cannot clash: only groups of two or more
    # units are read (most groups are one run).
    groups = [(table, tests) for table in tables if len(tests := test_objects(build, table)) > 1]
    # Reading line numbers is the slow part: every object at once.
    objects = [obj for _, tests in groups for objs in tests.values() for obj in objs]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        definitions = dict(zip(objects, pool.map(own_definitions, objects)))
    for table, tests in groups:
        seen = {}  # symbol -> (test, where)
        for test, objects in tests.items():
            for obj in objects:
                for symbol, where in definitions[obj].items():
                    other = seen.get(symbol)
                    if other and other[0] != test:
                        clashes += 1
                        print(f"{table.stem[:-len('_classes')]}: {symbol}\n  {other[1]} ({other[0]})\n  {where} ({test})")
                    else:
                        seen[symbol] = (test, where)
    if clashes:
        print(f"{clashes} name(s) defined by two tests of one executable: put them in an anonymous namespace "
              "or give them distinct names")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
