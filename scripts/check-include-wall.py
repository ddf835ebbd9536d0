#!/usr/bin/env python3
"""The include path's side of the wall around the wallet client's door.

The client library's private headers (cmake/Zorvane.cmake,
ZORVANE_CLIENT_PRIVATE_HEADERS: its session store, the journal's storage)
are not on the app's include path. On the build's compile commands
(compile_commands.json) this check fails when:
  - a compile command of the app (a source under src/app, or a batch of an
    app module's sources) names an include folder through which a private
    header is reachable (src/ itself, for one);
  - a probe compiled with such a command's own flags, in place of its
    source, does what the app may not and still compiles: including each
    private header, asking the HTTP client for its session's store, or
    naming a send function of the HTTP client or of the operations' send
    base as a template argument of an explicit instantiation (where access
    checks do not apply: the functions must be declared nowhere the app
    can read), or reaching the client's own part that way and sending;
  - a control probe (the door and the reader, the app's way; the
    explicit-instantiation trick itself on a private member) does not.

Usage: check-include-wall.py <build folder> <source folder>
Exit status 1 with one line per finding.
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile


def private_headers(source):
    with open(os.path.join(source, "cmake", "Zorvane.cmake"), encoding="utf-8") as f:
        match = re.search(r"set\(ZORVANE_CLIENT_PRIVATE_HEADERS\s+([^)]*)\)", f.read())
    return match.group(1).split() if match else []


def arguments(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def output_of(entry):
    if "output" in entry:
        return entry["output"]
    args = arguments(entry)
    for i, arg in enumerate(args[:-1]):
        if arg == "-o":
            return args[i + 1]
    return ""


def is_app_command(entry, build):
    """A compile of the app's own targets (its modules, the app library and
    the libraries it loads), whose objects are written under src/app of the
    build folder; a test compiling a source of the app writes under tests/."""
    output = os.path.normpath(os.path.join(entry.get("directory", build), output_of(entry)))
    return output.startswith(os.path.join(build, "src", "app") + os.sep)


def include_folders(args, directory):
    folders = []
    i = 0
    while i < len(args):
        arg = args[i]
        for flag in ("-I", "-isystem", "-iquote", "-idirafter"):
            if arg == flag and i + 1 < len(args):
                folders.append(args[i + 1])
                i += 1
                break
            if arg.startswith(flag) and len(arg) > len(flag):
                folders.append(arg[len(flag):])
                break
        i += 1
    return [os.path.normpath(os.path.join(directory, folder)) for folder in folders]


def compiler_flags(args):
    """The compiler and the flags of a command, without its launcher, its
    source, its output and its dependency file."""
    start = 0
    for i, arg in enumerate(args):
        if re.search(r"(?:^|/)(?:[\w.-]*-)?(?:g\+\+|c\+\+|clang\+\+)(?:-\d+)?$", arg):
            start = i
            break
    kept = [args[start]]
    skip = False
    for arg in args[start + 1:]:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ", "-c"):
            skip = arg != "-c"
            continue
        if arg in ("-MD", "-MMD") or arg.endswith((".cpp", ".cc", ".cxx")):
            continue
        kept.append(arg)
    return kept


# The standard way to reach a private member: a template explicitly
# instantiated with the member's address as its argument, where access
# checks do not apply. It passes the access check; it cannot name what no
# header of the app declares.
STEAL = "template <auto Member> struct Steal {};\n"
HTTP_CLIENT_SENDS = ("post", "put", "deleteRequest", "postForActor", "fetch", "getToken", "send",
                     "requestHook", "errorHook")
SEND_BASE_SENDS = ("sendClassified", "sendKeyed", "send", "sendForObject", "sendGet", "sendPost", "sendPut",
                   "sendDelete", "sendPostForActor", "getObject", "postObject", "putObject", "deleteObject",
                   "postForActorObject", "postMoneyObject", "putKey", "ownKey")
# The HTTP client's own part taken through its private member, then sent
# through: the member can be taken, its class is declared nowhere the app
# reads.
STOLEN_PART = (
    '#include "client/core/http_client.h"\n#include <memory>\n'
    "using Part = std::unique_ptr<HttpClientPrivate> HttpClient::*;\n"
    "Part stolenPart();\n"
    "template <Part Member> struct StealPart { friend Part stolenPart() { return Member; } };\n"
    "template struct StealPart<&HttpClient::d_>;\n")


def not_members(cls, names):
    return [rf"\W{name}\W is not a member of \W{cls}\W" for name in names]


PROBES = [
    # (name, source, whether it must compile, what the refusal must say: a
    # pattern, or a list of patterns that must all be found)
    ("the door and the reader (control)",
     '#include "client/wallet/write_door.h"\n#include "client/core/http_client.h"\n'
     "void probe(HttpClient &http) { (void)WriteDoor::post(http, QString()); }\n", True, None),
    ("the HTTP client's session store",
     '#include "client/core/http_client.h"\nvoid probe(HttpClient &http) { (void)http.session(); }\n', False,
     r"has no member named .session."),
    ("a private member through an explicit instantiation (control)",
     STOLEN_PART + "void probe(HttpClient &http) { (void)(http.*stolenPart()); }\n", True, None),
    ("the HTTP client's send verbs through an explicit instantiation",
     '#include "client/core/http_client.h"\n' + STEAL
     + "".join(f"template struct Steal<&HttpClient::{name}>;\n" for name in HTTP_CLIENT_SENDS), False,
     not_members("HttpClient", HTTP_CLIENT_SENDS)),
    ("the operations' send path through an explicit instantiation",
     '#include "client/wallet/wallet_service_base.h"\n#include "client/wallet/wallet_service.h"\n' + STEAL
     + "".join(f"template struct Steal<&WalletServiceBase::{name}>;\n" for name in SEND_BASE_SENDS), False,
     not_members("WalletServiceBase", SEND_BASE_SENDS)),
    ("the HTTP client's own part through an explicit instantiation",
     STOLEN_PART + "void probe(HttpClient &http) { (void)(http.*stolenPart())->post(QString()); }\n", False,
     r"incomplete type .class HttpClientPrivate."),
]


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    build, source = (os.path.abspath(a) for a in argv[1:3])
    headers = private_headers(source)
    if not headers:
        print("no private header listed in cmake/Zorvane.cmake")
        return 1
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    app_entries = [e for e in entries if is_app_command(e, build)]
    if not app_entries:
        print("no compile command of the app in compile_commands.json")
        return 1
    found = []
    for entry in app_entries:
        for folder in include_folders(arguments(entry), entry.get("directory", build)):
            for header in headers:
                if os.path.exists(os.path.join(folder, "client", header)):
                    found.append(f"{entry['file']}: include folder {folder} reaches client/{header}")
    # The probes, with the flags of one app module's compile command.
    entry = next((e for e in app_entries if os.path.abspath(e["file"]).startswith(
        os.path.join(source, "src", "app") + os.sep)), app_entries[0])
    flags = compiler_flags(arguments(entry))
    probes = list(PROBES) + [
        (f"the private header client/{header}", f'#include "client/{header}"\n', False,
         re.escape(f"client/{header}") + r": No such file or directory") for header in headers]
    with tempfile.TemporaryDirectory(prefix="include-wall-") as folder:
        for name, text, compiles, refusal in probes:
            path = os.path.join(folder, "probe.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            run = subprocess.run(flags + ["-fsyntax-only", path], cwd=entry.get("directory", build),
                                 capture_output=True, text=True)
            if compiles and run.returncode != 0:
                found.append(f"probe '{name}' does not compile with the app's flags:\n{run.stderr[:2000]}")
            elif not compiles and run.returncode == 0:
                found.append(f"probe '{name}' compiles with the app's flags")
            elif not compiles:
                missing = [pattern for pattern in ([refusal] if isinstance(refusal, str) else refusal)
                           if not re.search(pattern, run.stderr)]
                if missing:
                    found.append(f"probe '{name}' failed for another reason, or passed where it must fail "
                                 f"(not found: {', '.join(missing)}):\n{run.stderr[:2000]}")
    for line in found:
        print(line)
    print(f"{len(app_entries)} compile commands of the app read; " + ("failed" if found else "ok"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
