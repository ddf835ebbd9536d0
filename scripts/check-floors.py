#!/usr/bin/env python3
"""Fails on an arrow that points up the floors, or on a circle of the app's modules.

The code stands on floors, each knowing only the ones below it:

  the app's entry      src/app/*          (the library that links every floor)
  operators            src/app/operators/
  professional         src/app/professional/
  personal             src/app/personal/
  foundation           src/app/foundation/
  widgets              src/app/widgets/
  theme                src/app/theme/
  client               src/client/
  engine and platform  src/engine/, src/platform/

(src/sandbox and src/runner stand apart: no floor reaches them.)

Every C++ file (.h, .cpp, .ipp, ...) and every .qml and .js file on a floor
is read, and each of its arrows is mapped to the floor it reaches:
  - an `#include "..."` (or <...>) that names a file of the repository, found
    the way the build finds it: beside the file, under src/app, under src/;
  - a QML `import Zorvane.X` (or a JavaScript `.import`), the module of URI
    Zorvane.X being the folder whose CMakeLists.txt calls
    `zorvane_app_module(<folder> X ...)`;
  - a module's `DEPENDS zorvane_<folder>` in that call (what it links);
  - a module's QML file named by its address (`qrc:/qt/qml/Zorvane/X/...`),
    in C++ or QML: what is loaded by its address at run time.
An arrow to a higher floor fails, as does one into a folder apart. Arrows
within a floor are free, but the app's modules may not form a circle
(module A reaching B and B reaching A, directly or through others): each
circle is printed, with one arrow of each step.

Arrows and circles that are known and being taken away are listed in
scripts/check-floors-pending.txt, one a line:
  <file> -> <target>          (target: the file included, the URI imported,
                               the library named in DEPENDS, the address)
  circle: <module> <module>…  (the circle's modules, as paths under src/app)
A listed line that no longer matches anything fails too, so that the list
only shrinks.

Usage: check-floors.py [root]   (default: the repository of this script)
Exit status 1 when something was found, with one line per finding.
"""

import importlib.util
import os
import re
import sys
from collections import deque

_spec = importlib.util.spec_from_file_location(
    "check_door", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-door.py"))
_door = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_door)
# Comments blanked, line numbers and strings kept (an include names its
# header in a string, an address is one).
strip_comments = _door.strip_comments

# The floors from the top down: a name and the folders (under the root)
# that make it. The app's entry is src/app's own files, outside any folder.
FLOORS = (
    ("the app's entry", ()),
    ("operators", ("src/app/operators",)),
    ("professional", ("src/app/professional",)),
    ("personal", ("src/app/personal",)),
    ("foundation", ("src/app/foundation",)),
    ("widgets", ("src/app/widgets",)),
    ("theme", ("src/app/theme",)),
    ("client", ("src/client",)),
    ("engine and platform", ("src/engine", "src/platform")),
)
APART = ("src/sandbox", "src/runner")
APP = "src/app"
READ = ("src/app", "src/client", "src/engine", "src/platform")

CPP_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".cpp", ".cc", ".cxx", ".c", ".ipp", ".inl", ".inc", ".tpp")
QML_ENDINGS = (".qml", ".js", ".mjs")

PENDING = "scripts/check-floors-pending.txt"

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*["<]([^">\n]+)[">]', re.M)
IMPORT = re.compile(r'^[ \t]*\.?import[ \t]+(Zorvane(?:\.\w+)+)\b', re.M)
ADDRESS = re.compile(r'qrc:/qt/qml/(Zorvane(?:/\w+)+)/\w+\.(?:qml|js|mjs)\b')
MODULE_CALL = re.compile(r'\bzorvane_app_module\s*\(([^)]*)\)', re.S)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def floor_of(relative):
    """The index in FLOORS of a path under the root, -1 for a folder apart,
    None for one on no floor."""
    for index, (_, folders) in enumerate(FLOORS):
        if any(relative.startswith(folder + "/") for folder in folders):
            return index
    if any(relative.startswith(folder + "/") for folder in APART):
        return -1
    if relative.startswith(APP + "/") and "/" not in relative[len(APP) + 1:]:
        return 0
    return None


class Modules:
    """The app's QML modules, read from their zorvane_app_module calls: each
    one's folder (under the root), URI and the libraries it depends on."""

    def __init__(self, root):
        self.by_folder = {}
        self.by_uri = {}
        self.by_target = {}
        self.depends = {}
        for folder, dirs, files in os.walk(os.path.join(root, APP)):
            dirs.sort()
            if "CMakeLists.txt" not in files:
                continue
            path = os.path.join(folder, "CMakeLists.txt")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = re.sub(r"#[^\n]*", "", f.read())
            relative = os.path.relpath(folder, root).replace(os.sep, "/")
            for call in MODULE_CALL.finditer(text):
                words = call.group(1).split()
                if len(words) < 2:
                    continue
                name, uri = words[0], "Zorvane." + words[1]
                self.by_folder[relative] = name
                self.by_uri[uri] = relative
                self.by_target["zorvane_" + name] = relative
                depends, reading = [], False
                for word in words[2:]:
                    if word in ("DEPENDS", "RESOURCES"):
                        reading = word == "DEPENDS"
                    elif reading:
                        depends.append(word)
                line = line_of(text, call.start())
                self.depends[relative] = (os.path.relpath(path, root).replace(os.sep, "/"), line, depends)

    def of(self, relative):
        """The module folder that holds a file, or None."""
        best = None
        for folder in self.by_folder:
            if relative.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
        return best


def resolve(root, relative, name):
    """The repository file an include names, as the build finds it, or None."""
    for base in (os.path.dirname(relative), APP, "src"):
        candidate = os.path.normpath(os.path.join(root, base, name))
        if os.path.isfile(candidate):
            found = os.path.relpath(candidate, root).replace(os.sep, "/")
            if not found.startswith(".."):
                return found
    return None


def arrows(root, modules):
    """Every arrow of the floors' files: (file, line, what it says, target,
    the target's path under the root or None for a URI's folder)."""
    found = []
    for top in READ:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                if name.endswith(CPP_ENDINGS):
                    with open(path, encoding="utf-8", errors="replace") as f:
                        text = strip_comments(f.read())
                    for match in INCLUDE.finditer(text):
                        target = resolve(root, relative, match.group(1))
                        if target:
                            found.append((relative, line_of(text, match.start()),
                                          f'includes "{match.group(1)}"', target, target))
                elif name.endswith(QML_ENDINGS):
                    with open(path, encoding="utf-8", errors="replace") as f:
                        text = strip_comments(f.read())
                    for match in IMPORT.finditer(text):
                        uri = match.group(1)
                        if uri in modules.by_uri:
                            found.append((relative, line_of(text, match.start()), f"imports {uri}",
                                          uri, modules.by_uri[uri] + "/"))
                else:
                    continue
                for match in ADDRESS.finditer(text):
                    uri = match.group(1).replace("/", ".")
                    if uri in modules.by_uri:
                        found.append((relative, line_of(text, match.start()), f"loads {match.group(0)}",
                                      match.group(0), modules.by_uri[uri] + "/"))
    for folder, (cmake, line, depends) in sorted(modules.depends.items()):
        for target in depends:
            if target in modules.by_target:
                found.append((cmake, line, f"depends on {target}", target, modules.by_target[target] + "/"))
    return found


def read_pending(root):
    """The pending lines: {(file, target) or ("circle", members): line number}."""
    pending = {}
    path = os.path.join(root, PENDING)
    if not os.path.isfile(path):
        return pending
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            if text.startswith("circle:"):
                pending[("circle", tuple(sorted(text[len("circle:"):].split())))] = number
            elif "->" in text:
                source, target = (part.strip() for part in text.split("->", 1))
                pending[(source, target)] = number
            else:
                pending[("unreadable", text)] = number
    return pending


def circles(edges):
    """The strongly connected groups of more than one module (Tarjan)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(start):
        # Iterative, so that a deep chain of modules does not reach the
        # interpreter's limit of recursion.
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

    for node in nodes:
        if node not in index:
            visit(node)
    return sorted(groups)


def shortest_cycle(start, members, edges):
    """A shortest way from `start` back to itself within `members`."""
    inside = set(members)
    previous = {}
    queue = deque([start])
    while queue:
        node = queue.popleft()
        for child in sorted(edges.get(node, ())):
            if child not in inside:
                continue
            if child == start:
                path = [node]
                while path[-1] != start:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if child not in previous:
                previous[child] = node
                queue.append(child)
    return [start]


def findings(root):
    root = os.path.abspath(root)
    modules = Modules(root)
    pending = read_pending(root)
    used = set()
    found = []
    names = " → ".join(name for name, _ in FLOORS[1:])
    # Module arrows: {from: {to: first (file, line, what)}}.
    edges = {}
    for source, line, what, target, target_path in arrows(root, modules):
        here = floor_of(source)
        there = floor_of(target_path)
        if here is None:
            found.append(f"{source}: on no floor (add its folder to FLOORS in scripts/check-floors.py)")
            continue
        # A floor apart is -1: below every floor's index, it is refused too.
        if there is not None and there < here:
            key = (source, target)
            if key in pending:
                used.add(key)
            elif there == -1:
                found.append(f"{source}:{line}: {what}, in a folder that stands apart from the floors")
            else:
                found.append(f"{source}:{line}: {what}: the floor {FLOORS[there][0]} stands above "
                             f"{FLOORS[here][0]}")
        a, b = modules.of(source), modules.of(target_path)
        if a and b and a != b:
            edges.setdefault(a, {}).setdefault(b, (source, line, what))
    app = APP + "/"
    for group in circles(edges):
        shown = tuple(member[len(app):] for member in group)
        key = ("circle", tuple(sorted(shown)))
        if key in pending:
            used.add(key)
            continue
        cycle = shortest_cycle(group[0], group, edges)
        steps = []
        for a, b in zip(cycle, cycle[1:]):
            source, line, what = edges[a][b]
            steps.append(f"  {a[len(app):]} → {b[len(app):]}: {source}:{line}: {what}")
        found.append(f"a circle of {len(group)} modules: {' '.join(shown)}\n" + "\n".join(steps))
    if any(": the floor " in line for line in found):
        found.append(f"(an arrow points down the floors only: {names})")
    for key, number in sorted(pending.items(), key=lambda item: item[1]):
        if key in used:
            continue
        if key[0] == "unreadable":
            found.append(f"{PENDING}:{number}: not a line of the list (<file> -> <target>, or circle: <modules>)")
        elif key[0] == "circle":
            found.append(f"{PENDING}:{number}: circle: {' '.join(key[1])}: listed but no longer found "
                         "(take the line off the list, or list the circle as it is now)")
        else:
            found.append(f"{PENDING}:{number}: {key[0]} -> {key[1]}: listed but no longer found "
                         "(take the line off the list)")
    return found


REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

if __name__ == "__main__":
    found = findings(sys.argv[1] if len(sys.argv) > 1 else REPOSITORY)
    if found:
        print("\n".join(found))
    sys.exit(1 if found else 0)
