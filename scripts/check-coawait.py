#!/usr/bin/env python3
"""Rejects the statement forms that GCC 12 miscompiles around `co_await`.

GCC 12 destroys some temporaries twice in any statement that contains
`co_await`. This check fails on, in such a statement:
  (a) a lambda that captures anything by value ([=], [x], [x = ...], [*this]);
  (b) a braced initialiser of any kind (`co_await Awaiter{...}`,
      `f(Agg{...})`, `f({...})`, `co_return {...}`);
  (c) a conditional operator `?:` (its result may be a class object);
  (d) a parenthesised initialisation of one of this project's aggregates
      (`f(Agg(a, b))`: C++20 aggregate initialisation by parentheses).
The statement is the whole statement: a co_await nested in parentheses or
in a call puts everything after it in the same statement
(`f(co_await g()) ? A() : B()`).
It also fails on a default argument of a type declared in this project that
is an aggregate (`RequestOptions options = {}`, `RequestOptions = {}` on an
unnamed parameter, on a struct without constructor): a call that omits it
builds the aggregate inside the caller's statement. Give such a type a
user-provided constructor instead.
And on `co_return member;` of a class member (`co_return value_;`,
`co_return this->value;`): GCC 12 moves from the member. Copy it into a local
first.
And on awaiting a private signal (`qCoro(&timer, &QTimer::timeout)`): the
awaiter binds the signal's private tag to a null reference, which the
sanitizers report. Await the timer itself, or a signal of one's own.

The cure is always the same: name the value as a local variable before the
statement that holds the `co_await`.

Usage: check-coawait.py [folder-or-file ...]   (default: src tests)
       check-coawait.py --self-test             (the check's own cases)
Exit status 1 when something was found, with one line per finding.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx")

# Keywords after which a `{` opens a block rather than a braced list.
BLOCK_KEYWORDS = {"else", "do", "try", "mutable", "noexcept", "const", "override", "final", "constexpr"}
# Keywords after which a `{` is a braced list.
LIST_KEYWORDS = {"return", "co_return", "co_yield", "co_await", "throw", "case"}
STATEMENT_KEYWORDS = {"if", "while", "for", "switch", "catch"}

IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")


LEXEMES = re.compile(
    r"//[^\n]*"                                   # line comment
    r"|/\*.*?(?:\*/|\Z)"                          # block comment
    r"|\bR\"(?P<delim>[^(\s\\]{0,16})\(.*?\)(?P=delim)\""  # raw string
    r"|(?<![\w])'(?:[^'\\\n]|\\.)*'"           # character literal (not a digit separator)
    r"|\"(?:[^\"\\\n]|\\.)*\"",                  # string literal
    re.S,
)


def _blank(match):
    text = match.group(0)
    if text.startswith(("//", "/*")):
        return re.sub(r"[^\n]", " ", text)
    # Keep the quotes, blank what is between them.
    quote = text.index(text[-1]) if not text.startswith("R") else 1
    return text[: quote + 1] + re.sub(r"[^\n]", " ", text[quote + 1 : -1]) + text[-1]


_STRIPPED = {}


def strip_code(text):
    """Blanks comments and the contents of string and character literals,
    keeping every offset and line break, so that the scan sees code only."""
    cached = _STRIPPED.get(id(text))
    if cached is not None and cached[0] is text:
        return cached[1]
    code = LEXEMES.sub(_blank, text)
    _STRIPPED[id(text)] = (text, code)
    return code


def prev_token(code, pos):
    """The token that ends just before `pos` (skipping blanks), and its start."""
    j = pos - 1
    while j >= 0 and (code[j].isspace() or code[j] == "\\"):
        j -= 1
    if j < 0:
        return "", -1
    if code[j].isalnum() or code[j] == "_":
        k = j
        while k >= 0 and (code[k].isalnum() or code[k] == "_"):
            k -= 1
        return code[k + 1 : j + 1], k + 1
    if code[j] == ">" and j > 0 and code[j - 1] == "-":
        return "->", j - 1
    return code[j], j


_BRACKETS = {}


def matching(code, pos, opening, closing, step):
    """Index of the bracket that matches the one at `pos`, walking by `step`."""
    key = (opening, closing)
    pattern = _BRACKETS.get(key)
    if pattern is None:
        pattern = _BRACKETS[key] = re.compile("[" + re.escape(opening + closing) + "]")
    depth = 0
    if step > 0:
        for m in pattern.finditer(code, pos):
            depth += 1 if m.group(0) == opening else -1
            if depth == 0:
                return m.start()
        return -1
    i = pos
    while i >= 0:
        c = code[i]
        if c == opening:
            depth += 1
        elif c == closing:
            depth -= 1
            if depth == 0:
                return i
        i -= 1
    return -1


TRAILING_RETURN = re.compile(r"->\s*[\w:<>,\s*&]*$")


def brace_opens_block(code, pos):
    """True when the `{` at `pos` opens a block (a body), not a braced list."""
    token, start = prev_token(code, pos)
    if token == "{":
        return False  # `{{`: a nested braced list
    if token in ("", ";", "}", ")", "]", ":", "->"):
        # `if (...) {`, a function or lambda body, a label, a block.
        return True
    if TRAILING_RETURN.search(code[max(0, pos - 200) : pos]):
        return True  # `-> QCoro::Task<T> {`
    if IDENT.fullmatch(token):
        if token in BLOCK_KEYWORDS:
            return True
        if token in LIST_KEYWORDS:
            return False
        if token in ("namespace", "struct", "class", "enum", "union", "extern"):
            return True
        before, _ = prev_token(code, start)
        # `struct X {`, `class X {`, `namespace X {`, `enum X {`
        return before in ("struct", "class", "namespace", "enum", "union")
    return False


def statement_bounds(code, pos):
    """The span of the statement (or `if`/`for`/`while` condition) around the
    `co_await` at `pos`."""
    # Backwards.
    depth_paren = depth_brace = depth_bracket = 0
    i = pos - 1
    start = 0
    while i >= 0:
        c = code[i]
        if c == ")":
            depth_paren += 1
        elif c == "]":
            depth_bracket += 1
        elif c == "}":
            if depth_paren == 0 and depth_bracket == 0 and depth_brace == 0:
                # Closing brace of an earlier block or of a braced list in an
                # earlier part of the statement.
                open_at = matching(code, i, "}", "{", -1)
                if open_at < 0 or brace_opens_block(code, open_at):
                    start = i + 1
                    break
                i = open_at - 1
                continue
            depth_brace += 1
        elif c == "(":
            if depth_paren == 0:
                token, _ = prev_token(code, i)
                if token in STATEMENT_KEYWORDS:
                    start = i + 1
                    break
            else:
                depth_paren -= 1
        elif c == "[":
            if depth_bracket > 0:
                depth_bracket -= 1
        elif c == "{":
            if depth_brace == 0:
                if brace_opens_block(code, i):
                    start = i + 1
                    break
            else:
                depth_brace -= 1
        elif c == ";" and depth_paren == 0 and depth_brace == 0:
            start = i + 1
            break
        i -= 1
    # Forwards, from the statement's start: a co_await nested in parentheses
    # or in a call does not end the statement at the bracket that closes
    # around it (`f(co_await g()) ? A() : B()` is one statement).
    depth_paren = depth_brace = 0
    i = start
    end = len(code)
    while i < len(code):
        c = code[i]
        if c == "(":
            depth_paren += 1
        elif c == ")":
            if depth_paren == 0:
                end = i
                break
            depth_paren -= 1
        elif c == "{":
            if depth_paren == 0 and depth_brace == 0 and brace_opens_block(code, i) and code[start:i].strip().startswith(("else", "do")):
                end = i
                break
            depth_brace += 1
        elif c == "}":
            if depth_brace == 0:
                end = i
                break
            depth_brace -= 1
        elif c == ";" and depth_paren == 0 and depth_brace == 0:
            end = i + 1
            break
        i += 1
    return start, end


def lambda_at(code, pos, end):
    """When `[` at `pos` introduces a lambda, (captures, body_start, body_end)."""
    if code.startswith("[[", pos):
        return None
    token, _ = prev_token(code, pos)
    if token and (IDENT.fullmatch(token) and token not in LIST_KEYWORDS) or token in (")", "]", ">"):
        return None
    close = matching(code, pos, "[", "]", 1)
    if close < 0:
        return None
    captures = code[pos + 1 : close]
    j = close + 1
    n = len(code)
    while j < n and code[j].isspace():
        j += 1
    if j < n and code[j] == "<":
        j = matching(code, j, "<", ">", 1) + 1
    while j < n and code[j].isspace():
        j += 1
    if j < n and code[j] == "(":
        j = matching(code, j, "(", ")", 1) + 1
    body = code.find("{", j)
    if body < 0:
        return None
    between = code[j:body]
    if ";" in between or (between.strip() and not re.fullmatch(r"[\s\w:<>,&*\->()]*", between)):
        return None
    body_end = matching(code, body, "{", "}", 1)
    if body_end < 0:
        return None
    return captures, body, body_end


def by_value_captures(captures):
    items = []
    depth = 0
    current = ""
    for c in captures:
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        if c == "," and depth == 0:
            items.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        items.append(current.strip())
    bad = []
    for item in items:
        if item in ("&", "this"):
            continue
        if item.startswith("&"):
            continue
        bad.append(item)
    return bad


def line_of(code, pos):
    return code.count("\n", 0, pos) + 1


def aggregate_pattern(aggregates):
    """One expression that finds `Name(` for every aggregate name."""
    if not aggregates:
        return None
    names = sorted(aggregates, key=len, reverse=True)
    return re.compile(r"\b(" + "|".join(re.escape(name) for name in names) + r")\s*\(")


def scan_parenthesised_aggregates(code, start, end, findings, path, pattern):
    if pattern is None:
        return
    for m in pattern.finditer(code, start, end):
        if prev_token(code, m.start())[0] in (".", "->", "~"):
            continue  # a member function of the same name, a destructor
        close = matching(code, m.end() - 1, "(", ")", 1)
        if close < 0 or not code[m.end() : close].strip():
            continue  # `Agg()` value-initialises: no aggregate initialisation
        findings.append(
            (path, line_of(code, m.start()), "parenthesised aggregate initialisation %s(...) in a statement with co_await" % m.group(1))
        )


def scan_statement(code, start, end, findings, path, pattern=None):
    """Findings in one statement: its lambdas, braced lists, `?:` and
    parenthesised aggregates."""
    scan_parenthesised_aggregates(code, start, end, findings, path, pattern)
    i = start
    while i < end:
        c = code[i]
        if c == "[":
            lam = lambda_at(code, i, end)
            if lam:
                captures, body, body_end = lam
                bad = by_value_captures(captures)
                if bad:
                    findings.append(
                        (path, line_of(code, i), "lambda captures by value (%s) in a statement with co_await" % ", ".join(bad))
                    )
                i = body_end + 1
                continue
        elif c == "{":
            token, _ = prev_token(code, i)
            what = "co_return {...}" if token == "co_return" else ("%s{...}" % token if IDENT.fullmatch(token or "-") else "{...}")
            findings.append((path, line_of(code, i), "braced initialiser %s in a statement with co_await" % what))
            close = matching(code, i, "{", "}", 1)
            i = (close + 1) if close > 0 else i + 1
            continue
        elif c == "?":
            findings.append((path, line_of(code, i), "conditional operator ?: in a statement with co_await"))
        i += 1


def co_await_positions(code):
    for m in re.finditer(r"\bco_await\b", code):
        if prev_token(code, m.start())[0] == "operator":
            continue  # `operator co_await()`: a declaration, not an await
        yield m.start()


def co_return_brace_positions(code):
    for m in re.finditer(r"\bco_return\s*\{", code):
        yield m.start()


MACRO_DEFINITION = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)\((?:[^\n]*\\\n)*[^\n]*", re.M)


def awaiting_macros(files):
    """Function-like macros whose body holds a co_await: their arguments end
    up in a co_await statement."""
    names = set()
    for _, text in files:
        for m in MACRO_DEFINITION.finditer(strip_code(text)):
            if re.search(r"\bco_await\b", m.group(0)):
                names.add(m.group(1))
    return names


CO_RETURN_MEMBER = re.compile(r"\bco_return\s*(\(\s*)?(this\s*->\s*[A-Za-z_]\w*|[A-Za-z_]\w*_)\s*(?(1)\))\s*;")


def scan_co_return_members(code, findings, path):
    for m in CO_RETURN_MEMBER.finditer(code):
        member = re.sub(r"\s+", "", m.group(2))
        findings.append(
            (path, line_of(code, m.start()), "co_return of the class member %s: GCC 12 moves from it; copy it into a local first" % member)
        )


PRIVATE_SIGNAL_AWAIT = re.compile(r"\bqCoro\s*\([^;]*?,\s*&\s*QTimer\s*::\s*timeout\s*\)")


def scan_private_signal_awaits(code, findings, path):
    for m in PRIVATE_SIGNAL_AWAIT.finditer(code):
        findings.append(
            (path, line_of(code, m.start()),
             "awaits the private signal QTimer::timeout: await the timer itself, or a signal of its own")
        )


def scan_file(path, text, findings, macros=(), pattern=None):
    code = strip_code(text)
    scan_co_return_members(code, findings, path)
    scan_private_signal_awaits(code, findings, path)
    seen = set()
    for name in macros:
        for m in re.finditer(r"\b" + re.escape(name) + r"\s*\(", code):
            if re.match(r"[ \t]*#[ \t]*define\b", code[code.rfind("\n", 0, m.start()) + 1 : m.start()]):
                continue
            open_at = m.end() - 1
            close = matching(code, open_at, "(", ")", 1)
            if close > 0:
                scan_statement(code, open_at + 1, close, findings, path, pattern)
    for pos in list(co_await_positions(code)) + list(co_return_brace_positions(code)):
        start, end = statement_bounds(code, pos)
        if (start, end) in seen:
            continue
        seen.add((start, end))
        # A co_return of a braced list is a fault on its own, co_await or not.
        scan_statement(code, start, end, findings, path, pattern)


AGGREGATE_DECL = re.compile(r"\b(struct|class)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(:[^{;]*)?\{")


def aggregate_types(files):
    """Names of the project's structs and classes that declare no constructor
    and have no base class (a rough but safe reading of "aggregate")."""
    aggregates = {}
    with_constructor = set()
    for path, text in files:
        code = strip_code(text)
        for m in AGGREGATE_DECL.finditer(code):
            kind, name, bases = m.group(1), m.group(2), m.group(3)
            if prev_token(code, m.start())[0] == "enum":
                continue  # `enum class Mode {`: `Mode(1)` is a cast
            open_at = m.end() - 1
            close = matching(code, open_at, "{", "}", 1)
            if close < 0:
                continue
            body = code[open_at + 1 : close]
            if re.search(r"(?<![\w~])" + re.escape(name) + r"\s*\(", body) or "Q_OBJECT" in body or "Q_GADGET" in body:
                with_constructor.add(name)
                continue
            if re.search(r"\bvirtual\b", body) or (kind == "class" and re.search(r"\b(private|protected)\s*:", body)):
                with_constructor.add(name)
                continue
            if bases and re.search(r"\bQObject\b|\bstd::exception\b", bases):
                continue
            aggregates.setdefault(name, (path, line_of(code, m.start())))
    return {k: v for k, v in aggregates.items() if k not in with_constructor}


DEFAULT_BRACES = re.compile(r"=\s*(?:[A-Za-z_][\w:]*\s*)?\{\s*\}")
# The parameter before `= {}`: a type, maybe a reference, maybe a name.
PARAMETER = re.compile(r"(?:const\s+)?([A-Za-z_][\w:]*(?:<[^()]*>)?)\s*(?:&\s*)?(?:[A-Za-z_]\w*)?\s*$")


def scan_default_arguments(path, text, aggregates, findings):
    code = strip_code(text)
    for m in DEFAULT_BRACES.finditer(code):
        head = code[max(0, m.start() - 300) : m.start()]
        cut = max(head.rfind("("), head.rfind(","))
        if cut < 0:
            continue
        declared = head[cut + 1 :].strip()
        parameter = PARAMETER.match(declared + " ")
        if not parameter or parameter.group(1) in ("const", "return", "co_return"):
            continue
        type_name = re.sub(r"<.*", "", parameter.group(1)).split("::")[-1]
        if type_name not in aggregates:
            continue
        decl_path, decl_line = aggregates[type_name]
        findings.append(
            (
                path,
                line_of(code, m.start()),
                "default argument of aggregate type %s (declared %s:%d): give it a constructor" % (type_name, decl_path, decl_line),
            )
        )


def collect(paths):
    files = []
    for root in paths:
        if os.path.isfile(root):
            candidates = [root]
        else:
            candidates = []
            for folder, _, names in os.walk(root):
                candidates.extend(os.path.join(folder, name) for name in names)
        for candidate in sorted(candidates):
            if candidate.endswith(SOURCE_SUFFIXES):
                with open(candidate, encoding="utf-8", errors="replace") as handle:
                    files.append((candidate, handle.read()))
    return files


SELF_TEST_FAULTS = [
    ("co_await f([s]() { return s; });", "lambda"),
    ("co_await f([=]() { return s; });", "lambda"),
    ("co_await f([this, s]() { return s; });", "lambda"),
    ("co_await f([&a, t = std::move(s)]() { return t; });", "lambda"),
    ("co_await f([*this]() { return 1; });", "lambda"),
    ("co_await f(Agg{1, 2});", "braced"),
    ("co_await Awaiter{x};", "braced"),
    ("const auto r = co_await f({1, 2});", "braced"),
    ("co_await client.get(path, {}, options);", "braced"),
    ("co_return {a, b};", "braced"),
    ("co_return Pair{a, co_await b()};", "braced"),
    ("const auto v = OrderedJson::object({{key, co_await g()}});", "braced"),
    ("co_await f(c ? A() : B());", "conditional"),
    ("#define SEND(call) \\\n    r = co_await (call);\nSEND(post(path, Agg{1}))", "braced"),
    ("co_await save(t, u,\n    r.isString() ? std::optional<QString>(r) : std::nullopt);", "conditional"),
    ("if (co_await f(Agg{1})) {\n    g();\n}", "braced"),
    ("for (const auto &x : co_await f(c ? a : b)) {\n}", "conditional"),
    ("struct Options { int a = 0; };\nTask<> f(Options options = {});", "default argument"),
    ("struct Change { int a = 0; };\nX changed(const Change &change = {}) const;", "default argument"),
    # Everything after a co_await nested in parentheses or a call.
    ("const auto r = f(co_await g()) ? A() : B();", "conditional"),
    ("f(co_await g()) ? A() : B();", "conditional"),
    ("const bool ok = (co_await g()) > 0 && h(Agg{1});", "braced"),
    ("if ((co_await g()) > 0 && h(Agg{1})) {\n}", "braced"),
    ("const auto r = h(co_await g()) + k([s]() { return s; });", "lambda"),
    ("h(co_await g()).then([s]() { return s; });", "lambda"),
    ("x = Pair(co_await g(), c ? a : b);", "conditional"),
    # Parenthesised aggregate initialisation.
    ("struct Agg { QString a; QString b; };\nco_await f(Agg(a, b));", "parenthesised aggregate"),
    ("struct Agg { QString a; };\nconst auto r = h(co_await g()) + f(Agg(a));", "parenthesised aggregate"),
    ("struct Agg { QString a; };\nco_return Agg(co_await g());", "parenthesised aggregate"),
    ("struct Agg { QString a; };\nconst auto r = co_await f(ns::Agg(a));", "parenthesised aggregate"),
    # Aggregate defaults on unnamed parameters.
    ("struct Options { int a = 0; };\nTask<> f(Options = {});", "default argument"),
    ("struct Options { int a = 0; };\nTask<> f(int, const Options & = {});", "default argument"),
    ("struct Options { int a = 0; };\nTask<> f(const ns::Options & = Options{});", "default argument"),
    # co_return of a class member.
    ("co_return value_;", "class member"),
    ("co_return this->value;", "class member"),
    ("co_return this -> value;", "class member"),
    ("co_return (preferences_);", "class member"),
    # A private signal awaited.
    ("co_await qCoro(&ended, &QTimer::timeout);", "private signal"),
    ("co_await qCoro(timer.get(), & QTimer :: timeout);", "private signal"),
]

SELF_TEST_SOUND = [
    "co_await f(name, std::move(options));",
    "co_await OperationFeedbackKey::carry([]() -> QCoro::Task<> { co_return; }());",
    "co_await f([&]() { return Agg{1}; });",
    "co_await f([this, &s]() { return c ? s : t; });",
    "if ((co_await store.write(key, text)).ok()) {\n    Agg a{1, 2};\n    auto b = c ? A() : B();\n}",
    "const Agg a{1, 2};\nconst auto r = co_await f(a, v[0]);",
    "const QString s = c ? A() : B(); // co_await later\nco_await f(s);",
    "auto f = [s]() -> QCoro::Task<> { co_await g(); };",
    "const QString t = QStringLiteral(\"co_await {x} ? y\");",
    "for (const auto &x : co_await f()) {\n    use(Agg{x});\n}",
    "struct Options { Options() {} int a = 0; };\nTask<> f(Options options = {});",
    "co_return value;",
    "struct W { Awaiter operator co_await() { return Awaiter{this}; } };",
    "co_await f(1'000'000);",
    "else {\n    co_await f(x);\n}",
    # The statement ends where it ends, nested co_await or not.
    "const auto r = f(co_await g());\nconst auto s = c ? A() : B();",
    "if ((co_await g()) > 0) {\n    h(Agg{1});\n    auto t = c ? A() : B();\n}",
    "while (f(co_await g())) {\n    use([s]() { return s; });\n}",
    # Look-alikes of a parenthesised aggregate.
    "struct Agg { QString a; };\nco_await f(Agg());",
    "struct Agg { QString a; };\nco_await f(x.Agg(1), y->Agg(2));",
    "struct Agg { Agg(int v) : a(v) {} int a; };\nco_await f(Agg(1));",
    "struct Agg { QString a; };\nconst Agg a(x);\nco_await f(a);",
    "struct Agg { QString a; };\nco_await f(sizeof(Agg), std::optional<Agg>(a));",
    "struct Agg { QString a; };\nco_await f(MyAgg(1), Aggregate(2));",
    "enum class Mode { A, B };\nco_await f(Mode(1));",
    # Look-alikes of an aggregate default.
    "Task<> f(int = {});",
    "struct Options { int a = 0; };\nTask<> f(Options *options = {});",
    "struct Options { Options() = default; int a = 0; };\nTask<> f(const Options & = {});",
    # Look-alikes of a member co_return.
    "co_return value_.copy();",
    "co_return count_ + 1;",
    "co_return this->value.copy();",
    "co_return d_->value();",
    "co_return std::move(local);",
    # Look-alikes of a private signal awaited.
    "co_await frame;",
    "QObject::connect(&ended, &QTimer::timeout, &end, &End::reached);\nco_await qCoro(&end, &End::reached);",
]


def self_test():
    failures = 0
    for index, (sample, kind) in enumerate(SELF_TEST_FAULTS):
        found = []
        aggregates = aggregate_types([("fault%d" % index, sample)])
        scan_file("fault%d" % index, sample, found, awaiting_macros([("f", sample)]), aggregate_pattern(aggregates))
        scan_default_arguments("fault%d" % index, sample, aggregates, found)
        if not any(kind in message for _, _, message in found):
            print("self-test: missed a %s fault in: %s" % (kind, sample))
            failures += 1
    for index, sample in enumerate(SELF_TEST_SOUND):
        found = []
        aggregates = aggregate_types([("sound%d" % index, sample)])
        scan_file("sound%d" % index, sample, found, awaiting_macros([("f", sample)]), aggregate_pattern(aggregates))
        scan_default_arguments("sound%d" % index, sample, aggregates, found)
        if found:
            print("self-test: wrongly rejected: %s -> %s" % (sample, found))
            failures += 1
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    roots = argv[1:] or ["src", "tests"]
    files = collect(roots)
    findings = []
    # The aggregates are the project's: when only some files are checked,
    # their headers still say which names are aggregates.
    declaring = files
    project_src = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "src")
    checked = {os.path.abspath(path) for path, _ in files}
    if os.path.isdir(project_src):
        declaring = files + [f for f in collect([project_src]) if os.path.abspath(f[0]) not in checked]
    aggregates = aggregate_types(declaring)
    pattern = aggregate_pattern(aggregates)
    macros = awaiting_macros(declaring)
    for path, text in files:
        scan_file(path, text, findings, macros, pattern)
    for path, text in files:
        scan_default_arguments(path, text, aggregates, findings)
    for path, line, message in sorted(set(findings)):
        print("%s:%d: %s" % (path, line, message))
    if findings:
        print(
            "check-coawait: %d finding(s). GCC 12 destroys these temporaries twice: name the value as a local "
            "before the statement with co_await." % len(set(findings)),
            file=sys.stderr,
        )
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
