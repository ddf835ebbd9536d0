#!/usr/bin/env python3
"""The app library binds its references to its own data when it is linked
(src/app/CMakeLists.txt). That holds only while no program that links it
keeps a copy of its data of its own (a copy relocation): the program would
then read and write its copy while the library uses the original. Fails,
naming the program and the symbols, when an executable of the build folder
that needs the app library copies one of the library's symbols.

check-app-data-not-copied.py BUILD_FOLDER
"""

import os
import subprocess
import sys


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], capture_output=True, text=True, check=False).stdout


def is_elf_executable(path):
    if not os.path.isfile(path) or not os.access(path, os.X_OK) or path.endswith(".so"):
        return False
    with open(path, "rb") as handle:
        return handle.read(4) == b"\x7fELF"


def defined_symbols(library):
    names = set()
    for line in readelf("--dyn-syms", library).splitlines():
        fields = line.split()
        # Num: Value Size Type Bind Vis Ndx Name
        if len(fields) >= 8 and fields[0].endswith(":") and fields[6] != "UND":
            names.add(fields[7].split("@")[0])
    return names


def copied_symbols(program):
    copied = []
    for line in readelf("-r", program).splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[2].endswith("_COPY"):
            copied.append(fields[4].split("@")[0])
    return copied


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    library = os.path.join(build, "bin", "data", "app.so")
    if not os.path.isfile(library):
        print(f"check-app-data-not-copied: no app library at {library}", file=sys.stderr)
        return 2
    own = defined_symbols(library)
    checked = 0
    faults = []
    for folder in ("bin", "tests", "benchmarks"):
        for parent, _, files in os.walk(os.path.join(build, folder)):
            for name in files:
                program = os.path.join(parent, name)
                if not is_elf_executable(program):
                    continue
                if "[app.so]" not in readelf("-d", program):
                    continue
                checked += 1
                mine = sorted(symbol for symbol in copied_symbols(program) if symbol in own)
                if mine:
                    faults.append(f"{os.path.relpath(program, build)} copies {', '.join(mine[:10])}"
                                  + (f" and {len(mine) - 10} more" if len(mine) > 10 else ""))
    if checked == 0:
        print("check-app-data-not-copied: no program of the build links the app library", file=sys.stderr)
        return 1
    for fault in faults:
        print(f"check-app-data-not-copied: {fault} (build it position independent: -fPIC)", file=sys.stderr)
    if faults:
        return 1
    print(f"check-app-data-not-copied: {checked} programs link the app library, none copies its data")
    return 0


if __name__ == "__main__":
    sys.exit(main())
