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


def findings(root):
    app = os.path.join(root, "src", "app")
    found = []
    used = set()
    for folder, _, files in os.walk(app):
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = strip_comments(f.read())
            for label, hints, pattern in RULES:
                if not any(hint in text for hint in hints):
                    continue
                for match in pattern.finditer(text):
                    if (relative, label) in KNOWN:
                        used.add((relative, label))
                        continue
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{relative}:{line}: {label}: {match.group(0).strip()}")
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
    }
    clean = ("// HttpClientTestAccess and getToken() in a comment name nothing\n"
             "QCoro::Task<WriteOutcome> w = WriteDoor::post(http, path, body);\n"
             "QCoro::Task<HttpResponse> r = WalletReader::get(http, path);\n"
             "const QString told = PageToldOutcome::newKey(u\"family\");\n"
             "QRandomGenerator layout{quint32(seed)};\n")
    failures = []

    def tree(text):
        root = tempfile.mkdtemp(prefix="door-check-")
        folder = os.path.join(root, "src", "app", "personal", "mine")
        os.makedirs(folder)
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
