#!/usr/bin/env python3
"""Fails on every way around the wallet client's one door in the app's code.

The app (src/app) reaches the wallet service only through what the client
library hands it: a reader (WalletReader) and one door for writes
(WriteDoor), which keys every write from the client's one store of keys.
This check fails on a file of the app that:
  (a) names the test access of the HTTP client (`HttpClientTestAccess`):
      the friend is a name, so a file declaring its own would reach the
      client's private sends;
  (b) derives from the client's send base or names its send path or its
      pass (`WalletServiceBase` as a base, `ClientPart`, `sendClassified`,
      `sendKeyed`);
  (c) reaches the session's bearer or its store (`getToken`, `SessionStore`,
      `session_store.h`, `memoryToken`, `memoryRefreshToken`,
      `refreshCredential`);
  (d) sends through the transport's own hooks (`.fetch(`/`->fetch(` on a
      transport, `sendAny`, `add…Hook`), or holds a network manager or a raw
      socket of its own (`QNetworkAccessManager`, `QNetworkReply`,
      `QTcpSocket`, `QSslSocket`, `QUdpSocket`);
  (e) opens a class's private part (`#define private`, `#define protected`,
      `#define class struct`);
  (f) draws an idempotency key of its own (`newIdempotencyKey(`,
      `FinancialFundingService::newIdempotencyKey(`, a request store's or
      a page's `newKey()`) or writes the `Idempotency-Key` header: the
      door's store keys every intent, and a page that records its request
      before it leaves names the key the door hands it
      (`WriteDoor::keyFor`, the financial journal's `FinancialIntentKeying`).
      (A notice's name, `PageToldOutcome::newKey(family)`, is no request
      key.)
  (g) draws from a secure random source (`QRandomGenerator::system()`,
      `::global()`, `::securelySeeded()`): in the app that is a key of its
      own (a seeded generator for a picture's layout is no key).
  (h) makes a name with the preprocessor (`##`), includes a header named
      by a macro, or climbs out of its folder in an include (`..`): what it
      reaches cannot be read here;
  (i) includes a private header of the client library (the HTTP client's
      own part, the operations' send path, its session store, its
      transport, the journal's storage), by any path;
  (j) defines a class the client library befriends (`friend class X` in
      src/client: the HTTP client's own part, the send path, the
      operation areas, …);
  (k) explicitly instantiates a template (the standard way to reach a
      private member through a template argument), or takes the address of
      a private or protected member of the client's classes;
  (l) takes the QML engine's network manager or replaces its factory
      (`networkAccessManager()`, `setNetworkAccessManagerFactory`);
  (m) sends from QML (`XMLHttpRequest` in a .qml or .js file).
Every file under src/app is read, whatever its name ends with (a helper
`.ipp` or `.inc` too), and every file it includes outside the client, the
platform and the engine; QML and JavaScript files get rule (m).
Files that did (d), (f) or (g) before the rule are listed below with why;
the list only shrinks: a listed file that no longer needs its
entry fails too, so that the entry goes with the last use.

Usage: check-door.py [root]        (default: the repository of this script)
       check-door.py --self-test    (the check's own cases)
Exit status 1 when something was found, with one line per finding.
"""

import os
import re
import sys
import tempfile

# Each rule: its label, the words one of which a file must hold for the
# rule's pattern to be looked for (a quick test, most files hold none), and
# the pattern.
RULES = [
    ("test access named in the app", ("HttpClientTestAccess",), re.compile(r"\bHttpClientTestAccess\b")),
    ("the client's send base used by the app", ("WalletServiceBase", "ClientPart", "sendClassified", "sendKeyed"),
     re.compile(r"\b(?:public|protected|private|virtual)\s+WalletServiceBase\b(?!\s*::)"
                r"|\b(?:class|struct)\s+\w+(?:\s+final)?\s*:\s*WalletServiceBase\b(?!\s*::)"
                r"|\bClientPart\b|\bsendClassified\b|\bsendKeyed\b")),
    ("the session's bearer or store reached by the app",
     ("getToken", "SessionStore", "session_store.h", "memoryToken", "memoryRefreshToken", "refreshCredential"),
     re.compile(r"\bgetToken\s*\(|\bSessionStore\b|session_store\.h|\bmemoryToken\b|\bmemoryRefreshToken\b|\brefreshCredential\b")),
    ("a send around the client's hooks", ("sendAny", "Hook", "fetch"),
     re.compile(r"\bsendAny\s*\(|\badd(?:Request|Response|Error)Hook\s*\(|[Tt]ransport_?(?:\(\))?\s*(?:\.|->)\s*fetch\s*\(")),
    ("a network manager or socket of the app's own",
     ("QNetworkAccessManager", "QNetworkReply", "QTcpSocket", "QSslSocket", "QUdpSocket"),
     re.compile(r"\bQNetworkAccessManager\b|\bQNetworkReply\b|\bQTcpSocket\b|\bQSslSocket\b|\bQUdpSocket\b")),
    ("a class's private part opened", ("define",), re.compile(r"#\s*define\s+(?:private|protected|class)\b")),
    ("an idempotency key drawn by the app", ("newIdempotencyKey", "newKey", "Idempotency-Key"),
     re.compile(r"\bnewIdempotencyKey\s*\(|\bnewKey\s*\(\s*\)|\"Idempotency-Key\"|QByteArrayLiteral\(\"Idempotency-Key\"\)")),
    ("a key drawn by the app from a secure random source", ("QRandomGenerator",),
     re.compile(r"\bQRandomGenerator(?:64)?\s*::\s*(?:system|global|securelySeeded)\b")),
]

PREPROCESSOR_RULES = [
    ("a name made by the preprocessor", ("##",), re.compile(r"##")),
    ("a header named by a macro", ("include",), re.compile(r"#\s*include\s+(?![\"<])\S+")),
    ("an include that climbs out of its folder", ("..",), re.compile(r"#\s*include\s*[\"<][^\">]*\.\.[/\\][^\">]*[\">]")),
    ("an explicit instantiation", ("template",), re.compile(r"(?<![.>:\w])template\s+(?!<)(?=[\w:])")),
    ("the QML engine's network manager reached by the app",
     ("networkAccessManager", "NetworkAccessManagerFactory"),
     re.compile(r"\bnetworkAccessManager\s*\(|\bsetNetworkAccessManagerFactory\b|\bQQmlNetworkAccessManagerFactory\b")),
]

QML_RULES = [
    ("a request sent from QML", ("XMLHttpRequest",), re.compile(r"\bXMLHttpRequest\b")),
]

# The client's headers that the app may not include (as in
# cmake/Zorvane.cmake, ZORVANE_CLIENT_PRIVATE_HEADERS).
PRIVATE_HEADERS = ("core/session_store.h", "core/http_transport.h", "core/http_client_private.h",
                   "wallet/wallet_send_path.h", "intents/secure_financial_intent_storage.h")

# The client's classes whose private and protected members send, or hold
# the session: their addresses are the app's no more than the members.
GUARDED_CLASSES = ("HttpClient", "HttpClientPrivate", "HttpTransport", "WalletServiceBase", "WalletSendPath",
                   "SessionStore", "UnsettledItems")

# Files under src/app that are data, not code: neither compiled nor included.
DATA_ENDINGS = (".json", ".map", ".svg", ".png", ".jpg", ".jpeg", ".webp", ".ttf", ".otf", ".md", ".txt",
                ".cmake", ".qrc", ".ts", ".csv")

# Uses kept from before the rule, by file and rule, with why; none is left:
# the door draws every form of key a route names.
KNOWN = {}

SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".inl")


# A comment, or a string literal (which may hold "//" or "/*").
LEXEMES = re.compile(r'//[^\n]*|/\*.*?(?:\*/|\Z)|"(?:[^"\\]|\\.)*"', re.S)


def strip_comments(text):
    """The text without its comments and string contents kept apart: comments
    become blanks (line numbers stay), strings stay (a header's name is one)."""
    def blank(match):
        lexeme = match.group(0)
        return lexeme if lexeme.startswith('"') else "\n" * lexeme.count("\n")
    return LEXEMES.sub(blank, text)


def strip_strings(text):
    """The text of strip_comments with the contents of its string literals
    blanked: a "##" or a "template" in a text names nothing."""
    return re.sub(r'"(?:[^"\\\n]|\\.)*"', lambda m: '""', text)


def client_friends(root):
    """The classes src/client befriends, by name."""
    names = set()
    for folder, _, files in os.walk(os.path.join(root, "src", "client")):
        for name in files:
            if name.endswith(SOURCE_ENDINGS):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    names.update(re.findall(r"\bfriend\s+(?:class|struct)\s+(\w+)\s*;", f.read()))
    return names


def guarded_members(root):
    """The private and protected member names of GUARDED_CLASSES, by class."""
    members = {}
    for folder, _, files in os.walk(os.path.join(root, "src", "client")):
        for name in files:
            if not name.endswith(".h"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = strip_comments(f.read())
            for cls in GUARDED_CLASSES:
                start = re.search(r"\b(?:class|struct)\s+" + cls + r"\b[^;{]*\{", text)
                if not start:
                    continue
                depth, i, access, names = 1, start.end(), "private", set()
                body_start = i
                while i < len(text) and depth:
                    c = text[i]
                    if c == "{":
                        depth += 1
                    elif c == "}":
                        depth -= 1
                    i += 1
                body = text[body_start:i - 1]
                # Only the class's own level: nested bodies blanked.
                flat, level = [], 0
                for c in body:
                    if c == "{":
                        level += 1
                    if level == 0:
                        flat.append(c)
                    if c == "}":
                        level -= 1
                for part in re.split(r"\b(public|protected|private)\s*(?:Q_SLOTS|Q_SIGNALS)?\s*:", "".join(flat)):
                    if part in ("public", "protected", "private"):
                        access = part
                    elif access != "public":
                        names.update(re.findall(r"(\w+)\s*(?:\(|;|=|\[)", part))
                members.setdefault(cls, set()).update(names - {"const", "override", "default", "delete", "noexcept"})
    return members


def include_targets(path, text, root):
    """The files `path` includes that exist, by the app's include roots."""
    folder = os.path.dirname(path)
    src = os.path.join(root, "src")
    found = []
    for match in re.finditer(r'#\s*include\s*["<]([^">]+)[">]', text):
        name = match.group(1)
        for base in (folder, src, os.path.join(src, "app")):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                found.append((match, name, candidate))
                break
    return found


def findings(root):
    root = os.path.abspath(root)
    app = os.path.join(root, "src", "app")
    client = os.path.join(root, "src", "client")
    shared = [os.path.join(root, "src", folder) for folder in ("client", "platform", "engine")]
    friends = client_friends(root)
    guarded = guarded_members(root)
    friend_rule = None
    if friends:
        friend_rule = re.compile(r"\b(?:class|struct)\s+(?:" + "|".join(sorted(friends)) + r")\b(?:\s+final)?\s*[:{]")
    member_rules = [
        re.compile(r"&\s*(?:::\s*)?" + cls + r"\s*::\s*(?:" + "|".join(sorted(names)) + r")\b")
        for cls, names in guarded.items() if names]
    found = []
    used = set()
    queue = []
    for folder, _, files in os.walk(app):
        for name in sorted(files):
            if name == "CMakeLists.txt" or name.endswith(DATA_ENDINGS):
                continue
            queue.append(os.path.join(folder, name))
    seen = set()

    def report(relative, text, label, match):
        if (relative, label) in KNOWN:
            used.add((relative, label))
            return
        line = text.count("\n", 0, match.start()) + 1
        found.append(f"{relative}:{line}: {label}: {match.group(0).strip()}")

    while queue:
        path = os.path.normpath(queue.pop(0))
        if path in seen:
            continue
        seen.add(path)
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        if path.endswith((".qml", ".js", ".mjs")):
            text = strip_comments(raw)
            for label, hints, pattern in QML_RULES:
                if any(hint in text for hint in hints):
                    for match in pattern.finditer(text):
                        report(relative, text, label, match)
            continue
        text = strip_comments(raw)
        bare = strip_strings(text)
        for label, hints, pattern in RULES:
            if not any(hint in text for hint in hints):
                continue
            for match in pattern.finditer(text):
                report(relative, text, label, match)
        for label, hints, pattern in PREPROCESSOR_RULES:
            # An include names its header in a string; the other rules
            # read the code around the strings.
            subject = text if "include" in pattern.pattern else bare
            if not any(hint in subject for hint in hints):
                continue
            for match in pattern.finditer(subject):
                report(relative, text, label, match)
        if friend_rule:
            for match in friend_rule.finditer(bare):
                report(relative, text, "a class the client befriends defined by the app", match)
        for rule in member_rules:
            for match in rule.finditer(bare):
                report(relative, text, "a private member of the client's reached by its address", match)
        for match, name, target in include_targets(path, text, root):
            if target.startswith(client + os.sep):
                inside = os.path.relpath(target, client).replace(os.sep, "/")
                if inside in PRIVATE_HEADERS:
                    report(relative, text, "a private header of the client included", match)
                continue
            if any(target.startswith(folder + os.sep) for folder in shared):
                continue
            # Anything else it includes (a helper of any ending, a file
            # outside src/app) is read as the app's own.
            queue.append(target)
    for relative, label in sorted(set(KNOWN) - used):
        found.append(f"{relative}: listed as a known use of '{label}' it no longer has: take it off the list")
    return found


def self_test():
    cases = {
        "test access": "struct HttpClientTestAccess { };\n",
        "send base": "class Mine : public WalletServiceBase { };\n",
        "client part": "auto p = WalletServiceBase::ClientPart();\n",
        "send path": "auto t = WalletServiceBase::sendClassified(http, m, p, b, o, u);\n",
        "bearer": "auto token = co_await client.getToken();\n",
        "session store": "#include \"client/core/session_store.h\"\n",
        "memory token": "auto t = http.session().memoryToken();\n",
        "transport hooks": "transport_->fetch(request);\n",
        "transport send": "transport.sendAny(request);\n",
        "hook": "transport->addRequestHook(hook);\n",
        "network manager": "auto *m = new QNetworkAccessManager(this);\n",
        "socket": "QTcpSocket socket;\n",
        "private opened": "#define private public\n",
        "key drawn": "const QString key = newIdempotencyKey();\n",
        "request store key": "key = records.newKey();\n",
        "request store key named": "const QString key = PendingRequestStore::newKey();\n",
        "key header": "setHeader(h, QByteArrayLiteral(\"Idempotency-Key\"), k);\n",
        "random key": "const quint32 r = QRandomGenerator::system()->generate();\n",
        "pasted name": "#define JOIN(a, b) a##b\nstruct JOIN(HttpClientTest, Access) { };\n",
        "macro include": "#define STORE \"client/core/session_store.h\"\n#include STORE\n",
        "climbing include": "#include \"../../client/core/http_client.h\"\n",
        "private header": "#include \"client/intents/secure_financial_intent_storage.h\"\n",
        "befriended part": "class HttpClientPrivate { public: static void steal(HttpClient &); };\n",
        "befriended send path": "struct WalletSendPath { };\n",
        "befriended operations": "struct FinancialIntentOperations final : QObject { };\n",
        "explicit instantiation": "template struct Steal<&Tag::member>;\n",
        "private member address": "auto part = &HttpClient::d_;\n",
        "engine manager": "auto *m = engine.networkAccessManager();\n",
        "engine factory": "engine->setNetworkAccessManagerFactory(&mine);\n",
        "helper file": ("#include \"mine.ipp\"\n", "mine.ipp", "auto t = co_await client.getToken();\n"),
        "qml request": ("", "Mine.qml", "Item { Component.onCompleted: { var r = new XMLHttpRequest() } }\n"),
    }
    clean = ("// HttpClientTestAccess and getToken() in a comment name nothing\n"
             "QCoro::Task<WriteOutcome> w = WriteDoor::post(http, path, body);\n"
             "QCoro::Task<HttpResponse> r = WalletReader::get(http, path);\n"
             "const QString told = PageToldOutcome::newKey(u\"family\");\n"
             "QRandomGenerator layout{quint32(seed)};\n"
             "QObject::connect(&http, &HttpClient::sessionEpochChanged, this, [] {});\n"
             "const QString title = QStringLiteral(\"## Sources\");\n"
             "auto r = object.template value<int>();\n"
             "class WalletReaderView;\n")
    failures = []

    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    def tree(text):
        root = tempfile.mkdtemp(prefix="door-check-")
        folder = os.path.join(root, "src", "app", "personal", "mine")
        os.makedirs(folder)
        # The client's headers, for its friends and its guarded members.
        client = os.path.join(root, "src", "client")
        for source_folder, _, files in os.walk(os.path.join(here, "src", "client")):
            for name in files:
                if name.endswith(".h"):
                    target = os.path.join(client, os.path.relpath(os.path.join(source_folder, name),
                                                                  os.path.join(here, "src", "client")))
                    os.makedirs(os.path.dirname(target), exist_ok=True)
                    with open(os.path.join(source_folder, name), encoding="utf-8") as src, \
                            open(target, "w", encoding="utf-8") as out:
                        out.write(src.read())
        if isinstance(text, tuple):
            text, other, other_text = text
            with open(os.path.join(folder, other), "w", encoding="utf-8") as f:
                f.write(other_text)
        with open(os.path.join(folder, "mine.cpp"), "w", encoding="utf-8") as f:
            f.write(text)
        return root

    global KNOWN
    kept = KNOWN
    KNOWN = set()
    try:
        for name, text in cases.items():
            if not findings(tree(text)):
                failures.append(f"not found: {name}")
        if findings(tree(clean)):
            failures.append("clean file reported: " + "; ".join(findings(tree(clean))))
        # A listed use that is gone is reported.
        root = tree(clean)
        KNOWN = {("src/app/personal/mine/mine.cpp", "an idempotency key drawn by the app")}
        if not findings(root):
            failures.append("a stale known entry was not reported")
    finally:
        KNOWN = kept
    for failure in failures:
        print(failure)
    print("self-test: " + ("failed" if failures else "ok"))
    return 1 if failures else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = findings(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
