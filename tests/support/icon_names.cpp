/*
 * Finds icon names by matching text with regular expressions, not by parsing the languages.
 * usedUnder() reads a tree, sends QML through usedInQml() and C++ through usedInCpp(), then keeps
 * one use per name. The QML side walks each line and tracks brace depth. The C++ side blanks the
 * comments, learns from declarations which field or argument carries an icon (a Shape), and looks
 * for literals at that position. Every find goes through addName(), which drops text that cannot
 * be an icon name.
 */
#include "support/icon_names.h"

#include "widgets/material_icons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

// Lets "arrow_back" through and stops "Envoyer", "a-b" and the empty string. With \z instead of $
// a trailing line break fails as well.
const QRegularExpression iconWord(QStringLiteral("^[a-z][a-z0-9_]*\\z"));

int lineAt(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

// Drops other texts silently, so callers can hand over each literal they find without checking it
// first.
void addName(QList<IconUse> &out, const QString &name, const QString &file, int line)
{
    if (iconWord.match(name).hasMatch())
        out.append({name, file, line});
}

// The literal texts of an expression, except those compared with something
// (`kind === "transfer" ? "send" : "add"` hands over "send" and "add").
QStringList literalsOf(const QString &expression)
{
    // Group 1 is filled when == or != stands right before the literal; for === the match starts at
    // its second character. Group 2 is the opening quote, which \2 wants again at the end, and
    // group 3 is the text. Literals holding a backslash or a quote of the other kind do not match.
    static const QRegularExpression literal(QStringLiteral("(==|!=)?\\s*(?:u8|u|L)?([\"'])([^\"'\\\\]*)\\2"));
    QStringList out;
    auto it = literal.globalMatch(expression);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty())
            out << m.captured(3);
    }
    return out;
}

// Case matters: "icon", "iconName", "leadingIcon" and "leadingIconName" count, "iconSize" does
// not. A plain "name" is left to usedInQml(), which knows the enclosing block.
bool isIconProperty(const QString &property)
{
    return property == QLatin1String("icon") || property.endsWith(QLatin1String("Icon"))
           || property.endsWith(QLatin1String("IconName")) || property == QLatin1String("iconName");
}

// The expression of a binding ends at the line's end, or at `;`, `}` or a
// comma outside brackets when the binding shares its line with others
// (`{ icon: "send", label: "Envoyer" }`).
QString bindingExpression(const QString &rest)
{
    // Only ( and [ add depth, and only the comma looks at it. From `pick("a", "b"), label: "x"`
    // the result is `pick("a", "b")`, since the first comma stands at depth 1. A `;` or `}` ends
    // the expression at any depth, though not inside quotes.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quote = c;
        else if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            --depth;
        else if (c == QLatin1Char(';') || c == QLatin1Char('}') || (c == QLatin1Char(',') && depth == 0))
            return rest.left(i);
    }
    return rest;
}

// ---- C++ ----------------------------------------------------------------

// Top-level pieces of an argument or initialiser list (no outer brackets).
QStringList splitTopLevel(QStringView list)
{
    // Commas inside quotes or brackets do not split: `"a, b", f(1, 2), x` gives three pieces.
    // Angle brackets count as well, so a parameter of type `QMap<int, int>` stays whole.
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (quoted) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[') || c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']') || c == QLatin1Char('>'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << list.mid(start, i - start).trimmed().toString();
            start = i + 1;
        }
    }
    // An empty list gives no pieces, but after a comma the last piece is kept even if empty.
    // Callers compare the number of pieces with a shape's arity, so this decides whether a row or
    // call fits.
    const QString last = list.mid(start).trimmed().toString();
    if (!last.isEmpty() || !parts.isEmpty())
        parts << last;
    return parts;
}

// The text of a piece that is one string literal, in any of the spellings
// the code uses; nothing otherwise.
std::optional<QString> literalPiece(const QString &piece)
{
    // Anchored at both ends: `QStringLiteral("send")` and `u"send"` give send, while `"a" + b`
    // gives nothing. An empty literal gives an empty string, which addName() drops later.
    static const QRegularExpression form(QStringLiteral(
        "^(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QStringView|QString|QString::fromLatin1|"
        "QString::fromUtf8|QString::fromUtf16)\\s*\\(\\s*)?(?:u8|u|L)?\"([^\"\\\\]*)\"\\s*\\)?\\z"));
    const QRegularExpressionMatch m = form.match(piece);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// The closing bracket matching the opening one at `open`.
qsizetype closing(const QString &text, qsizetype open)
{
    // Takes `(` or `{` only; whatever is not `(` is closed by `}`. Just this one kind is counted,
    // other brackets and quoted text being passed over, and -1 means the text ended before the
    // bracket closed. Callers skip such a match.
    const QChar o = text.at(open);
    const QChar c = o == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('}');
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('\\'))
                ++i;
            else if (ch == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"'))
            quoted = true;
        else if (ch == o)
            ++depth;
        else if (ch == c && --depth == 0)
            return i;
    }
    return -1;
}

QString withoutComments(const QString &text)
{
    static const QRegularExpression comments(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString out = text;
    auto it = comments.globalMatch(text);
    // Kept last first, so a replacement cannot move the offsets of those still to come.
    QList<QRegularExpressionMatch> found;
    while (it.hasNext())
        found.prepend(it.next());
    // Blank the comments out, keeping the line breaks so lines still count.
    for (const QRegularExpressionMatch &m : std::as_const(found)) {
        // The blank is as long as the comment, so an offset in the result is the same offset in
        // the original text, and lineAt() can run on the blanked code.
        QString blank = m.captured(0);
        for (QChar &ch : blank) {
            if (ch != QLatin1Char('\n'))
                ch = QLatin1Char(' ');
        }
        out.replace(m.capturedStart(), m.capturedLength(), blank);
    }
    return out;
}

// A shape that carries an icon name: `arity` pieces, the name at `index`.
struct Shape {
    QString typeName; // the struct, function or constructor
    int arity = 0;
    int index = 0;
    bool call = false; // a function: its calls; else brace rows
    bool alsoRows = false; // a constructor: also brace rows
};

// Collects one Shape per icon position, so a struct with two icon fields gives two shapes with the
// same arity. For `struct Row { QString icon; QString label; };` the result is Row with arity 2
// and index 0.
QList<Shape> shapesIn(const QString &code)
{
    QList<Shape> shapes;
    // Struct tables.
    static const QRegularExpression structForm(QStringLiteral("\\bstruct\\s+(\\w+)\\s*\\{([^{}]*)\\}\\s*;"));
    auto structs = structForm.globalMatch(code);
    while (structs.hasNext()) {
        const QRegularExpressionMatch m = structs.next();
        QStringList fields;
        for (const QString &declaration : m.captured(2).split(QLatin1Char(';'))) {
            QString d = declaration.trimmed();
            if (d.isEmpty())
                continue;
            // A default value is cut off before the name is taken, and an array suffix is allowed
            // after it: `int sizes[2] = x` gives sizes.
            d = d.section(QLatin1Char('='), 0, 0).trimmed();
            static const QRegularExpression lastWord(QStringLiteral("(\\w+)\\s*(\\[[^\\]]*\\])?\\z"));
            fields << lastWord.match(d).captured(1);
        }
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).contains(QLatin1String("icon"), Qt::CaseInsensitive))
                shapes.append({m.captured(1), int(fields.size()), i, false, false});
        }
    }
    // Functions, constructors and lambdas with an icon parameter.
    static const QRegularExpression functionForm(
        QStringLiteral("\\b(\\w+)\\s*(?:=\\s*\\[[^\\]]*\\]\\s*)?\\(([^()]*\\b\\w*[iI]con\\w*\\b[^()]*)\\)"));
    auto functions = functionForm.globalMatch(code);
    while (functions.hasNext()) {
        const QRegularExpressionMatch m = functions.next();
        const QStringList parameters = splitTopLevel(m.captured(2));
        for (int i = 0; i < parameters.size(); ++i) {
            // A declaration: a type and a name, the name holding "icon".
            static const QRegularExpression parameterForm(QStringLiteral("^[\\w:<>&*\\s]+[\\s&*](\\w*[iI]con\\w*)\\s*(=.*)?\\z"));
            // This pattern also meets plain calls such as `setIcon(icon)`. Asking for a type
            // before the name keeps them out, and so does refusing a piece with a quote in it.
            const QRegularExpressionMatch p = parameterForm.match(parameters.at(i));
            if (p.hasMatch() && !parameters.at(i).contains(QLatin1Char('"'))) {
                const QString name = m.captured(1);
                // An upper-case first letter is taken to mean a constructor, whose type can also
                // be filled from brace rows.
                const bool constructor = !name.isEmpty() && name.at(0).isUpper();
                shapes.append({name, int(parameters.size()), i, true, constructor});
            }
        }
    }
    return shapes;
}

// The rows of tables declared of the shape's type: `Row rows[] = {…}`,
// `constexpr Row one = {…}`, `QList<Type> all{…}`.
void rowsOf(const QString &code, const Shape &shape, const QString &file, QList<IconUse> &out)
{
    // Built anew for each shape because the type name is part of it; the name is escaped so that
    // it is matched literally. The optional `>` lets the type stand inside a template such as
    // QList.
    const QRegularExpression declaration(
        QStringLiteral("\\b%1\\s*>?\\s+(?:const\\s+)?\\w+\\s*(?:\\[[^\\]]*\\])?\\s*=?\\s*\\{")
            .arg(QRegularExpression::escape(shape.typeName)));
    // Matches innermost braces only. A table gives each of its rows, and a single `Row one =
    // {"send", "Send"}` gives itself, because the region includes the outer braces.
    static const QRegularExpression row(QStringLiteral("\\{([^{}]*)\\}"));
    auto tables = declaration.globalMatch(code);
    while (tables.hasNext()) {
        const QRegularExpressionMatch table = tables.next();
        const qsizetype open = table.capturedEnd() - 1;
        const qsizetype close = closing(code, open);
        if (close < 0)
            continue;
        const QString region = code.mid(open, close - open + 1);
        auto rows = row.globalMatch(region);
        while (rows.hasNext()) {
            const QRegularExpressionMatch m = rows.next();
            const QStringList pieces = splitTopLevel(m.captured(1));
            // A row must fill every field, or the index might point at something else. A semicolon
            // means statements, not an initialiser.
            if (pieces.size() != shape.arity || m.captured(1).contains(QLatin1Char(';')))
                continue;
            // The row's start is relative to the region, which begins at `open`, so the two are
            // added to get its place in the code.
            if (const std::optional<QString> name = literalPiece(pieces.at(shape.index)))
                addName(out, *name, file, lineAt(code, open + m.capturedStart()));
        }
    }
}

void callsOf(const QString &code, const Shape &shape, const QString &file, QList<IconUse> &out)
{
    // This finds the function's own declaration too, but its parameters are no literals and add
    // nothing.
    const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(QRegularExpression::escape(shape.typeName)));
    auto calls = call.globalMatch(code);
    while (calls.hasNext()) {
        const QRegularExpressionMatch m = calls.next();
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = closing(code, open);
        if (close < 0)
            continue;
        const QStringList pieces = splitTopLevel(QStringView(code).mid(open + 1, close - open - 1));
        // Trailing arguments may be left to their defaults, so a call can be shorter than the
        // arity as long as it reaches the icon: with arity 3 and index 1, calls of 2 or 3
        // arguments are read.
        if (pieces.size() < shape.index + 1 || pieces.size() > shape.arity)
            continue;
        if (const std::optional<QString> name = literalPiece(pieces.at(shape.index)))
            addName(out, *name, file, lineAt(code, m.capturedStart()));
    }
}

void iconFunctionReturns(const QString &code, const QString &file, QList<IconUse> &out)
{
    // The opening brace at the end limits this to definitions; a call such as `kindIcon(x);` has
    // none.
    static const QRegularExpression definition(
        QStringLiteral("\\b(\\w*Icon)\\s*\\([^()]*\\)\\s*(?:const\\s*)?\\{"));
    auto it = definition.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = closing(code, open);
        if (close < 0)
            continue;
        const QString body = code.mid(open, close - open);
        // Only returned literals count, not those elsewhere in the body. `return kind == "out" ?
        // "send" : "add";` gives send and add, as literalsOf() leaves out the compared one.
        static const QRegularExpression returns(QStringLiteral("\\breturn\\b([^;]*);"));
        auto r = returns.globalMatch(body);
        while (r.hasNext()) {
            const QRegularExpressionMatch statement = r.next();
            for (const QString &name : literalsOf(statement.captured(1)))
                addName(out, name, file, lineAt(code, open + statement.capturedStart()));
        }
    }
}

void iconMapEntries(const QString &code, const QString &file, QList<IconUse> &out)
{
    // Matches a pair whose key is exactly "icon", written `{"icon", "send"}` or `insert("icon",
    // "send")`, either text optionally wrapped in a string type. The one group is the value.
    static const QRegularExpression entry(QStringLiteral(
        "(?:\\{|insert\\s*\\()\\s*(?:QStringLiteral\\s*\\(\\s*|QLatin1String\\s*\\(\\s*)?\"icon\"\\s*\\)?\\s*,\\s*"
        "(?:(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\\s*\\(\\s*)?(?:u8|u)?\"([^\"\\\\]*)\""));
    auto it = entry.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        addName(out, m.captured(1), file, lineAt(code, m.capturedStart()));
    }
}

QList<IconUse> distinct(QList<IconUse> uses)
{
    // The map sorts by name, and only the first use of a name goes in, so the order of the input
    // decides which place is reported.
    QMap<QString, IconUse> first;
    for (const IconUse &use : uses) {
        if (!first.contains(use.name))
            first.insert(use.name, use);
    }
    return first.values();
}

} // namespace

QList<IconUse> IconNames::usedInQml(const QString &text, const QString &file)
{
    QList<IconUse> out;
    static const QRegularExpression binding(QStringLiteral("(?:property\\s+[\\w<>]+\\s+)?\\b([A-Za-z_]\\w*)\\s*:\\s*"));
    static const QRegularExpression iconBlock(QStringLiteral("\\bZorvaneIcon\\s*\\{"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Both this list and the depth carry over from line to line, as blocks usually span several.
    QList<int> iconDepths; // brace depths of the open ZorvaneIcon blocks
    int depth = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).section(QStringLiteral("//"), 0, 0);
        // Walk the line: blocks open and close, bindings start after `{`, `;`
        // or the line's start.
        qsizetype i = 0;
        // Each round handles whichever comes first, a binding or a brace, and moves i past it. In
        // `ZorvaneIcon { name: "send" }` the brace opens depth 1 and is noted, name is then read
        // at depth 1, and the closing brace removes the note.
        while (i <= line.size()) {
            const QRegularExpressionMatch block = iconBlock.match(line, i);
            const QRegularExpressionMatch bind = binding.match(line, i);
            const qsizetype nextBrace = [&] {
                qsizetype at = -1;
                for (qsizetype k = i; k < line.size(); ++k) {
                    if (line.at(k) == QLatin1Char('{') || line.at(k) == QLatin1Char('}')) {
                        at = k;
                        break;
                    }
                }
                return at;
            }();
            if (bind.hasMatch() && (nextBrace < 0 || bind.capturedStart() < nextBrace)
                && (!block.hasMatch() || bind.capturedStart() < block.capturedStart())) {
                const QString property = bind.captured(1);
                const QString expression = bindingExpression(line.mid(bind.capturedEnd()));
                // A name counts only directly inside the icon block: with the block at depth 1, a
                // name in an object nested in it stands at depth 2 and is ignored.
                const bool iconName = (property == QLatin1String("name") && !iconDepths.isEmpty()
                                       && iconDepths.last() == depth)
                                      || isIconProperty(property);
                if (iconName) {
                    for (const QString &name : literalsOf(expression))
                        addName(out, name, file, n + 1);
                    // Continues at the character that ended the expression, so a closing brace
                    // there is still counted.
                    i = bind.capturedEnd() + expression.size();
                } else {
                    // Its value may hold objects with icons of their own.
                    i = bind.capturedEnd();
                }
                continue;
            }
            if (nextBrace < 0)
                break;
            if (line.at(nextBrace) == QLatin1Char('{')) {
                ++depth;
                // The block's match ends with its brace, which tells this brace apart from that of
                // another type earlier on the line.
                if (block.hasMatch() && block.capturedEnd() - 1 == nextBrace)
                    iconDepths.append(depth);
            } else {
                // The stored depth is the one inside the block, so it has to be compared before
                // the depth goes down.
                if (!iconDepths.isEmpty() && iconDepths.last() == depth)
                    iconDepths.removeLast();
                --depth;
            }
            i = nextBrace + 1;
        }
    }
    return out;
}

// One use can be listed more than once, for example when a function is declared both here and in
// one of the other texts. usedUnder() removes the repeats.
QList<IconUse> IconNames::usedInCpp(const QString &text, const QString &file, const QStringList &otherTexts)
{
    const QString code = withoutComments(text);
    QList<IconUse> out;
    QList<Shape> shapes = shapesIn(code);
    for (const QString &other : otherTexts) {
        for (const Shape &shape : shapesIn(withoutComments(other))) {
            // From the other texts only functions and constructors are taken, and only if their
            // name occurs in this code, which spares needless searches.
            if (shape.call && code.contains(shape.typeName))
                shapes.append(shape);
        }
    }
    for (const Shape &shape : std::as_const(shapes)) {
        // Struct shapes are looked for in rows, functions in calls, and constructors in both.
        if (!shape.call || shape.alsoRows)
            rowsOf(code, shape, file, out);
        if (shape.call)
            callsOf(code, shape, file, out);
    }
    iconFunctionReturns(code, file, out);
    iconMapEntries(code, file, out);
    return out;
}

QList<IconUse> IconNames::usedUnder(const QString &folder)
{
    const QDir root(folder);
    // Keyed by relative path and sorted, so the reported places do not depend on the order in
    // which the folder is listed. Sources and headers share a map because headers are looked up in
    // it below.
    QMap<QString, QString> qml, cpp;
    QDirIterator it(folder, {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is left out without a message.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        (path.endsWith(QLatin1String(".qml")) ? qml : cpp).insert(root.relativeFilePath(path), text);
    }
    QList<IconUse> uses;
    // QML goes first, so a name used in both languages is reported at its place in QML.
    for (auto q = qml.cbegin(); q != qml.cend(); ++q)
        uses += usedInQml(q.value(), q.key());
    // A header declares the constructors its source's tables call.
    for (auto c = cpp.cbegin(); c != cpp.cend(); ++c) {
        QStringList headers;
        static const QRegularExpression include(QStringLiteral("#include\\s+\"([^\"]+\\.h)\""));
        auto inc = include.globalMatch(c.value());
        while (inc.hasNext()) {
            // Includes are matched by file name alone, whatever folder they name, so several
            // headers of that name are all passed on. Headers included by those headers are not
            // followed.
            const QString name = QFileInfo(inc.next().captured(1)).fileName();
            for (auto h = cpp.cbegin(); h != cpp.cend(); ++h) {
                // The slash keeps `row.h` from matching `table_row.h`; the second test is for a
                // header directly in the folder.
                if (h.key().endsWith(QLatin1Char('/') + name) || h.key() == name)
                    headers << h.value();
            }
        }
        uses += usedInCpp(c.value(), c.key(), headers);
    }
    return distinct(uses);
}

// Keeps the order of the uses and gives an empty list when all of them resolve. An entry reads
// like `send (pages/Home.qml:12)`.
QStringList IconNames::withoutGlyph(const QList<IconUse> &uses)
{
    QStringList missing;
    for (const IconUse &use : uses) {
        if (!MaterialIcons::resolves(use.name))
            missing << QStringLiteral("%1 (%2:%3)").arg(use.name, use.file).arg(use.line);
    }
    return missing;
}
