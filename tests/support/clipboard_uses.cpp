/*
 * Reads source text with regular expressions and reports the matches, each with its file, its line
 * and a name for where it sits. The folder walk hands QML files to one scanner and the C++ sources
 * and headers to the other. Both scanners first blank out comments without changing the text's
 * length, so an offset found in the blanked text still gives the right line. Nothing is kept
 * between calls except the compiled patterns.
 */
#include "support/clipboard_uses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// Line numbers start at 1: the count of breaks before the offset is 0 on the first line, hence the
// added one.
int lineAt(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

// Comments blanked out, line breaks kept.
QString withoutComments(const QString &text)
{
    // The dot has to match line breaks for block comments that span lines, which is why the `//`
    // branch says `[^\n]*`: a dot there would run on to the end of the text.
    static const QRegularExpression comments(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString out = text;
    auto it = comments.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // "http://" inside a string is no comment.
        const QStringView before = QStringView(text).mid(0, m.capturedStart());
        const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
        if (before.mid(lineStart).count(QLatin1Char('"')) % 2 == 1)
            continue;
        // Overwritten with spaces, not removed: the match offsets come from `text` and are used on
        // `out`, and callers count lines in the result.
        for (qsizetype k = m.capturedStart(); k < m.capturedEnd(); ++k) {
            if (out.at(k) != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
        }
    }
    return out;
}

// The function whose definition encloses `offset`: the last definition that
// starts a line before it (`void Class::name(…)`, `QString name(…)`).
QString enclosingFunction(const QString &code, qsizetype offset)
{
    // Methods defined in a class body are indented; statements are not definitions.
    static const QRegularExpression definition(
        QStringLiteral("^\\s*[A-Za-z_][\\w:<>,*& ]*?\\b((?:\\w+::)*~?\\w+)\\s*\\([^;{]*\\)[^;{]*\\{"),
        QRegularExpression::MultilineOption);
    // `else if (x) {` has the shape of a definition named `if`, so the captured name and the
    // line's first word are both checked against these.
    static const QStringList statements{QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                        QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return")};
    QString name;
    auto it = definition.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Matches arrive in text order, so the first one past the offset ends the search and
        // `name` holds the last definition before it.
        if (m.capturedStart() > offset)
            break;
        const QString found = m.captured(1);
        const QString firstWord = m.captured(0).trimmed().section(QRegularExpression(QStringLiteral("[^\\w]")), 0, 0);
        if (!statements.contains(found) && !statements.contains(firstWord))
            name = found;
    }
    return name.isEmpty() ? QStringLiteral("(file scope)") : name;
}

} // namespace

QList<ClipboardUse> ClipboardUses::inCpp(const QString &text, const QString &file)
{
    static const QRegularExpression use(QStringLiteral(
        "\\b(?:QGuiApplication|QApplication)::clipboard\\s*\\(|\\bqG?u?i?App->clipboard\\s*\\(|"
        "\\bReceiptPlatform::clipboard\\s*\\(|\\bQClipboard\\s*::\\s*(?:setText|setMimeData)\\b"));
    const QString code = withoutComments(text);
    QList<ClipboardUse> out;
    auto it = use.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.append({file, lineAt(code, m.capturedStart()), enclosingFunction(code, m.capturedStart())});
    }
    return out;
}

QList<ClipboardUse> ClipboardUses::inQml(const QString &text, const QString &file)
{
    // Only calls with empty parentheses count, so `copy(x)` is no match. The dotted receiver is
    // captured whole and becomes part of the use's name.
    static const QRegularExpression use(QStringLiteral("([\\w.]*)\\.(copy|cut)\\s*\\(\\s*\\)"));
    const QString code = withoutComments(text);
    QList<ClipboardUse> out;
    auto it = use.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.append({file, lineAt(code, m.capturedStart()), m.captured(0).remove(QLatin1Char(' '))});
    }
    // A read-only text control showing a code or a secret: a click and a
    // Ctrl+C (or a drag, through the X11 primary selection) copy it as plain
    // text. Named "TextEdit <its text binding>".
    static const QRegularExpression control(
        QStringLiteral("\\b(TextEdit|TextField|TextInput|TextArea|ZorvaneTextField|ZorvaneTextArea|ZorvaneSelectableText)\\s*\\{"));
    static const QRegularExpression readOnly(QStringLiteral("\\breadOnly\\s*:\\s*true\\b"));
    // `text` must open the block or follow a line break, `;` or `{`, and its value ends at the
    // line's end or a `;`. From `readOnly: true; text: root.code` it takes `root.code`.
    static const QRegularExpression textBinding(QStringLiteral("(?:^|[\\n;{])\\s*text\\s*:\\s*([^\\n;]*)"));
    static const QRegularExpression secretWord(QStringLiteral("code|secret|pickup|token|phrase|otp|password"),
                                               QRegularExpression::CaseInsensitiveOption);
    auto controls = control.globalMatch(code);
    while (controls.hasNext()) {
        const QRegularExpressionMatch m = controls.next();
        int depth = 0;
        // Starts on the control's own opening brace, so depth is 1 before anything inside is read.
        // For `{ a { } }` it goes 1, 2, 1, 0 and stops at the outer brace. If the block is never
        // closed, it runs to the end of the text.
        qsizetype end = m.capturedEnd() - 1;
        for (; end < code.size(); ++end) {
            if (code.at(end) == u'{')
                ++depth;
            else if (code.at(end) == u'}' && --depth == 0)
                break;
        }
        const QString block = code.mid(m.capturedEnd(), end - m.capturedEnd());
        // The shared selectable text is read-only by construction.
        if (m.captured(1) != u"ZorvaneSelectableText" && !readOnly.match(block).hasMatch())
            continue;
        const QRegularExpressionMatch bound = textBinding.match(block);
        if (!bound.hasMatch() || !secretWord.match(bound.captured(1)).hasMatch())
            continue;
        out.append({file, lineAt(code, m.capturedStart()), m.captured(1) + u' ' + bound.captured(1).trimmed()});
    }
    return out;
}

QList<ClipboardUse> ClipboardUses::under(const QString &folder)
{
    const QDir root(folder);
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The directory iterator promises no order; sorting keeps the reported uses in the same order
    // from run to run.
    files.sort();
    QList<ClipboardUse> out;
    for (const QString &path : std::as_const(files)) {
        // The exclusion looks at the file name alone, so a folder with that name does not hide the
        // files in it.
        const QString name = QFileInfo(path).fileName();
        if (name.contains(QLatin1String("secret_clipboard")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString relative = root.relativeFilePath(path);
        out += name.endsWith(QLatin1String(".qml")) ? inQml(text, relative) : inCpp(text, relative);
    }
    return out;
}
