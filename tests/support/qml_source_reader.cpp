/*
 * Turns QML text into a flat list of objects with their bindings, by a light scan rather than a
 * full grammar. The text is first copied with comments and string contents masked at unchanged
 * offsets; `Reader` then finds the structure in the masked copy and cuts binding values from the
 * copy that still has its strings. `readObject` and `readValue` call each other for nested
 * objects, each taking an offset and returning the one where reading goes on. An object joins the
 * list when its end is reached, so children come before their parent.
 */
#include "support/qml_source_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

using QmlSource::Binding;
using QmlSource::Node;

namespace {

// ---- reading ------------------------------------------------------------

// Two copies of the text at the same offsets: comments blanked in both
// (line breaks kept), and in `code` the insides of strings too, so that
// brackets and colons are read only where they are code.
struct Texts {
    QString orig;
    QString code;
};

// Each character is replaced by exactly one other and line breaks stay, so an offset or line
// number found in one copy holds in the other and in the file. The value `"a;b"` reads `"xxx"` in
// `code`: the quotes remain, but the semicolon can no longer end the expression.
Texts prepared(const QString &text)
{
    Texts t{text, text};
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype from, qsizetype to, bool both) {
        for (qsizetype k = from; k < to; ++k) {
            if (text.at(k) == QLatin1Char('\n'))
                continue;
            t.code[k] = QLatin1Char(both ? ' ' : 'x');
            if (both)
                t.orig[k] = QLatin1Char(' ');
        }
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype to = end < 0 ? n : end;
            blank(i, to, true);
            i = to;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype to = end < 0 ? n : end + 2;
            blank(i, to, true);
            i = to;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            qsizetype k = i + 1;
            while (k < n && text.at(k) != c) {
                // A backslash takes the next character with it, so `\"` does not close the string.
                // An unclosed single or double quote stops at the line break, which keeps the
                // damage to one line; a backtick string may span lines.
                if (text.at(k) == QLatin1Char('\\'))
                    ++k;
                else if (c != QLatin1Char('`') && text.at(k) == QLatin1Char('\n'))
                    break;
                ++k;
            }
            // A backslash as the last character of the text pushes `k` to n + 1, hence the bound.
            blank(i + 1, qMin(k, n), false);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return t;
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Scans one text, once: `read` appends to `nodes_` and never empties it. The methods that take an
// offset accept `n_`, the end of the text, and those that search return it when they find nothing.
class Reader
{
public:
    explicit Reader(const QString &text)
        : t_(prepared(text))
        , code_(t_.code)
        , n_(code_.size())
    {
    }

    QList<Node> read()
    {
        qsizetype i = 0;
        while (i < n_) {
            i = skipSpace(i);
            if (i >= n_)
                break;
            const qsizetype wordEnd = identEnd(i);
            const QString word = code_.mid(i, wordEnd - i);
            // These lines are dropped whole, so that module names are not tried as types.
            if (word == QLatin1String("import") || word == QLatin1String("pragma")) {
                i = lineEnd(i);
                continue;
            }
            QString type;
            qsizetype brace = -1;
            if (objectAt(i, &type, &brace)) {
                i = readObject(type, lineAt(i), true, brace);
                continue;
            }
            ++i;
        }
        return nodes_;
    }

private:
    int lineAt(qsizetype offset) const
    {
        return int(QStringView(code_).left(offset).count(QLatin1Char('\n'))) + 1;
    }

    qsizetype skipSpace(qsizetype i) const
    {
        while (i < n_ && code_.at(i).isSpace())
            ++i;
        return i;
    }

    qsizetype skipBlanks(qsizetype i) const // spaces, not line breaks
    {
        while (i < n_ && code_.at(i).isSpace() && code_.at(i) != QLatin1Char('\n'))
            ++i;
        return i;
    }

    qsizetype lineEnd(qsizetype i) const
    {
        const qsizetype end = code_.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n_ : end;
    }

    // A dotted name: `Layout.fillWidth`, `QQC2.Label`.
    qsizetype identEnd(qsizetype i) const
    {
        // Returning `i` unchanged means that no name starts here; callers test for that.
        if (i >= n_ || !isIdentStart(code_.at(i)))
            return i;
        qsizetype k = i;
        while (k < n_) {
            while (k < n_ && isIdentChar(code_.at(k)))
                ++k;
            // A dot belongs to the name only when another name follows it directly, so `a.b` is
            // one word while `a.` ends before the dot.
            if (k + 1 < n_ && code_.at(k) == QLatin1Char('.') && isIdentStart(code_.at(k + 1)))
                ++k;
            else
                break;
        }
        return k;
    }

    // `Type {` or `Type on property {`, the type's last segment capitalised.
    bool objectAt(qsizetype i, QString *type, qsizetype *brace) const
    {
        const qsizetype end = identEnd(i);
        if (end == i)
            return false;
        const QString word = code_.mid(i, end - i);
        // Only the last segment decides: `QQC2.Label {` is an object of type `Label`, while `font
        // {` is refused here and left to the group case in `readObject`. `type` and `brace` are
        // written on success only.
        const QString last = word.section(QLatin1Char('.'), -1);
        if (last.isEmpty() || !last.at(0).isUpper())
            return false;
        qsizetype k = skipSpace(end);
        // For `NumberAnimation on x {` this steps over `on`, then over `x`, to reach the brace;
        // the property's name is not kept.
        if (code_.mid(k, 3) == QLatin1String("on ")) {
            k = skipSpace(identEnd(skipSpace(k + 2)));
        }
        if (k >= n_ || code_.at(k) != QLatin1Char('{'))
            return false;
        *type = last;
        *brace = k;
        return true;
    }

    // Just past the bracket matching the one at `open`.
    qsizetype balancedEnd(qsizetype open) const
    {
        // The three kinds of bracket share one depth, and `open` must be at an opening one. For `{
        // f(a[0]) }` the depth goes 1, 2, 3, 2, 1, 0, and the result is the offset after the last
        // brace. Without a match the rest of the text is taken.
        int depth = 0;
        for (qsizetype k = open; k < n_; ++k) {
            const QChar c = code_.at(k);
            if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
                ++depth;
            else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth == 0)
                return k + 1;
        }
        return n_;
    }

    // An expression ends at `;`, at a closing bracket it did not open, or at
    // a line break unless the line ends with an operator or the next one
    // starts with one.
    qsizetype expressionEnd(qsizetype i) const
    {
        static const QString continuing = QStringLiteral("?:+-*/%&|=,.(<>!");
        static const QString leading = QStringLiteral("?:+-*/%&|.");
        int depth = 0;
        for (qsizetype k = i; k < n_; ++k) {
            const QChar c = code_.at(k);
            if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
                // The closing bracket belongs to the enclosing object or list, so it is left for
                // the caller to read.
                if (depth == 0)
                    return k;
                --depth;
            } else if (depth == 0 && c == QLatin1Char(';')) {
                // Line breaks and semicolons count only at depth 0, so a call's arguments or a
                // function's body may hold both.
                return k;
            } else if (depth == 0 && c == QLatin1Char('\n')) {
                // Steps back over blanks, which include a masked comment: in `a + // why` the last
                // character seen is `+`, and the expression goes on to the next line.
                qsizetype before = k - 1;
                while (before > i && code_.at(before).isSpace())
                    --before;
                if (before >= i && continuing.contains(code_.at(before)))
                    continue;
                // Blank lines and comment lines are passed over too, so a `? 1 : 2` below a
                // comment still belongs to the value above it.
                const qsizetype next = skipSpace(k);
                if (next < n_ && leading.contains(code_.at(next)))
                    continue;
                return k;
            }
        }
        return n_;
    }

    // The value after a binding's colon; returns where reading goes on.
    qsizetype readValue(Node &node, const QString &name, qsizetype i, int line)
    {
        i = skipSpace(i);
        QString type;
        qsizetype brace = -1;
        // An object as value is stored under the binding as its type name alone; its contents
        // become a node of their own. `background: Rectangle { radius: 4 }` gives the value
        // `Rectangle` and a separate node that holds `radius`.
        if (objectAt(i, &type, &brace)) {
            node.bindings.insert(name, {name, type, line});
            return readObject(type, lineAt(i), false, brace);
        }
        if (i < n_ && code_.at(i) == QLatin1Char('[')) {
            // A list counts as one of objects by its first element: `[Transition {}, Transition
            // {}]` is stored as `[Transition` and gives two nodes. A list that starts otherwise,
            // such as `[1, 2]`, falls through and is kept as text.
            const qsizetype first = skipSpace(i + 1);
            if (objectAt(first, &type, &brace)) {
                node.bindings.insert(name, {name, QStringLiteral("[") + type, line});
                qsizetype k = first;
                while (k < n_) {
                    k = skipSpace(k);
                    if (k >= n_)
                        break;
                    if (code_.at(k) == QLatin1Char(']'))
                        return k + 1;
                    if (code_.at(k) == QLatin1Char(',')) {
                        ++k;
                        continue;
                    }
                    if (objectAt(k, &type, &brace))
                        k = readObject(type, lineAt(k), false, brace);
                    else
                        ++k;
                }
                return k;
            }
        }
        // A block ends at its matching brace, whatever its line breaks; any other value follows
        // the expression rules. The ends are found in `code_`, but the text is cut from `orig`,
        // where strings are intact and comments are spaces.
        const qsizetype end = (i < n_ && code_.at(i) == QLatin1Char('{')) ? balancedEnd(i) : expressionEnd(i);
        node.bindings.insert(name, {name, t_.orig.mid(i, end - i).trimmed(), line});
        return end;
    }

    // Reads the object whose `{` is at `brace`; returns the offset past its `}`.
    qsizetype readObject(const QString &type, int line, bool root, qsizetype brace)
    {
        Node node;
        node.type = type;
        node.line = line;
        node.root = root;
        qsizetype i = brace + 1;
        // Every pass must move `i` forward, or the loop would not end; text that fits no case is
        // stepped over by one character or one word.
        while (i < n_) {
            i = skipSpace(i);
            if (i >= n_)
                break;
            const QChar c = code_.at(i);
            if (c == QLatin1Char('}')) {
                ++i;
                break;
            }
            if (c == QLatin1Char(';') || c == QLatin1Char(',')) {
                ++i;
                continue;
            }
            const qsizetype wordEnd = identEnd(i);
            if (wordEnd == i) {
                ++i;
                continue;
            }
            const QString word = code_.mid(i, wordEnd - i);
            const int wordLine = lineAt(i);
            if (word == QLatin1String("property") || word == QLatin1String("readonly")
                || word == QLatin1String("required") || word == QLatin1String("default")) {
                // `property <type> name[: value]`: the name is the last word
                // before the colon on the line.
                const qsizetype eol = lineEnd(i);
                // The search stays on this line and stops at `;` or `}`, so a property without a
                // value does not take the colon of a later binding. In `readonly property int n:
                // 3` the text before the colon ends in `n`, which becomes the binding's name.
                qsizetype colon = -1;
                for (qsizetype k = wordEnd; k < eol; ++k) {
                    if (code_.at(k) == QLatin1Char(':')) {
                        colon = k;
                        break;
                    }
                    if (code_.at(k) == QLatin1Char(';') || code_.at(k) == QLatin1Char('}'))
                        break;
                }
                // Declared without a value: there is nothing to bind, so the declaration is passed
                // over.
                if (colon < 0) {
                    i = expressionEnd(wordEnd);
                    continue;
                }
                static const QRegularExpression lastWord(QStringLiteral("(\\w+)\\s*\\z"));
                const QString name = lastWord.match(code_.mid(i, colon - i)).captured(1);
                i = readValue(node, name, colon + 1, wordLine);
                continue;
            }
            if (word == QLatin1String("signal")) {
                i = expressionEnd(wordEnd);
                continue;
            }
            if (word == QLatin1String("function") || word == QLatin1String("enum")) {
                // Bodies are skipped whole, so statements in a function are not taken for bindings
                // or child objects.
                const qsizetype open = code_.indexOf(QLatin1Char('{'), wordEnd);
                i = open < 0 ? n_ : balancedEnd(open);
                continue;
            }
            if (word == QLatin1String("component")) {
                const qsizetype colon = code_.indexOf(QLatin1Char(':'), wordEnd);
                QString inlineType;
                qsizetype open = -1;
                // An inline component counts as a root of its own: `component Tag: Label {}` gives
                // a `Label` node with `root` set, and its line is that of `Label`.
                const qsizetype at = colon < 0 ? n_ : skipSpace(colon + 1);
                if (colon >= 0 && objectAt(at, &inlineType, &open))
                    i = readObject(inlineType, lineAt(at), true, open);
                else
                    i = wordEnd;
                continue;
            }
            QString childType;
            qsizetype open = -1;
            if (objectAt(i, &childType, &open)) {
                i = readObject(childType, wordLine, false, open);
                continue;
            }
            // The colon must be on the same line as the name. A dotted name stays whole, so
            // `font.bold: true` is stored under `font.bold`.
            const qsizetype after = skipBlanks(wordEnd);
            if (after < n_ && code_.at(after) == QLatin1Char(':')) {
                i = readValue(node, word, after + 1, wordLine);
                continue;
            }
            // The group becomes a node with an empty type, so its `bold` is not among the bindings
            // of the object around it.
            if (after < n_ && code_.at(after) == QLatin1Char('{')) {
                // A group: `font { bold: true }`.
                i = readObject(QString(), wordLine, false, after);
                continue;
            }
            i = wordEnd;
        }
        // Reached also when the text ends before the closing brace, so a cut-off object is still
        // listed with what was read.
        nodes_.append(node);
        return i;
    }

    // The order of these members matters: `code_` refers into `t_`, and `n_` is taken from
    // `code_`, so each must be initialised after the one it uses.
    Texts t_;
    const QString &code_;
    qsizetype n_;
    QList<Node> nodes_;
};

} // namespace

QList<Node> QmlSource::objects(const QString &text)
{
    return Reader(text).read();
}

QStringList QmlSource::filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting makes results the same from run to run.
    files.sort();
    return files;
}
