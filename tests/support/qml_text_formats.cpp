/*
 * Lists the bindings in QML source that would draw data through an element that reads markup. The
 * reader splits a text into objects, `check` applies the rules for each object's type, and
 * `isLiteral` decides whether a value is the program's own wording or data. Values are judged as
 * written, without evaluating QML, so a binding that is neither a literal nor a choice between
 * literals counts as data. An element missing its text is reported only at a file's or inline
 * component's root, where users may set it; ComboBox has a rule of its own.
 */
#include "support/qml_text_formats.h"

#include "support/qml_source_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

using QmlSource::Binding;
using QmlSource::Node;

namespace {

// ---- the rules ----------------------------------------------------------

bool isPlainFormat(const QString &value)
{
    // The whole value must be the enum name, with at most one qualifier: `Text.PlainText` passes,
    // while `rich ? Text.RichText : Text.PlainText` does not, since it may turn markup on.
    static const QRegularExpression plain(QStringLiteral("^(?:\\w+\\.)?PlainText\\z"));
    return plain.match(value).hasMatch();
}

// The controls whose style draws their text with a label that reads markup
// unless they bring a `contentItem` of their own.
const QSet<QString> &styleLabelled()
{
    // Names are compared with the last segment of a type, so `Controls.Button` is found as
    // `Button`. A control missing from this set falls through `check` with only the two
    // attached-binding tests at its end.
    static const QSet<QString> types{
        QStringLiteral("Button"),        QStringLiteral("ToolButton"),     QStringLiteral("RoundButton"),
        QStringLiteral("TabButton"),     QStringLiteral("DelayButton"),    QStringLiteral("ItemDelegate"),
        QStringLiteral("MenuItem"),      QStringLiteral("MenuBarItem"),    QStringLiteral("CheckBox"),
        QStringLiteral("RadioButton"),   QStringLiteral("Switch"),         QStringLiteral("CheckDelegate"),
        QStringLiteral("RadioDelegate"), QStringLiteral("SwitchDelegate"), QStringLiteral("SwipeDelegate"),
        QStringLiteral("ToolTip")};
    return types;
}

// The `display` of a button that draws no text.
bool iconOnly(const Node &node)
{
    const auto it = node.bindings.constFind(QStringLiteral("display"));
    return it != node.bindings.cend() && it->value.endsWith(QLatin1String("IconOnly"));
}

// Appends what one object gives rise to. The type rules exclude one another, but the tooltip and
// link tests run for every type, so one object can add several entries.
void check(const Node &node, const QString &file, QList<RichTextUse> &out)
{
    // Null means the object does not set the binding. The pointer leads into `node.bindings`,
    // which stays unchanged for the whole call.
    const auto binding = [&](const char *name) -> const Binding * {
        const auto it = node.bindings.constFind(QLatin1String(name));
        return it == node.bindings.cend() ? nullptr : &*it;
    };
    // Without a binding to point at, the entry takes the line the object starts on and says that
    // its users set the value.
    const auto add = [&](const QString &type, const Binding *shown) {
        out.append({file, shown ? shown->line : node.line, type,
                    shown ? shown->name + QStringLiteral(": ") + shown->value : QStringLiteral("(set by its users)")});
    };
    // What the element shows: data, or (at a file's root) whatever its users set.
    const auto showsData = [&](const Binding *shown) {
        // A missing binding counts as data at a root only: `Label {}` inside a page shows nothing,
        // but as a file's root it can be given any text from outside.
        return shown ? !QmlTextFormats::isLiteral(shown->value) : node.root;
    };

    const Binding *text = binding("text");
    const Binding *format = binding("textFormat");
    if (node.type == QLatin1String("Text") || node.type == QLatin1String("Label")) {
        if (!(format && isPlainFormat(format->value)) && showsData(text))
            add(node.type, text);
    } else if (node.type == QLatin1String("TextEdit") || node.type == QLatin1String("TextArea")) {
        // Plain unless told otherwise.
        if (format && !isPlainFormat(format->value) && showsData(text))
            add(node.type, text);
    } else if (styleLabelled().contains(node.type)) {
        // Either a `contentItem` or an icon-only display takes the style's label out of play, so
        // the text binding no longer matters here.
        if (!binding("contentItem") && !iconOnly(node) && showsData(text))
            add(node.type, text);
    } else if (node.type == QLatin1String("Action")) {
        // Drawn by the menu's or the button's label.
        if (text && !QmlTextFormats::isLiteral(text->value))
            add(node.type, text);
    } else if (node.type == QLatin1String("Dialog") || node.type == QLatin1String("GroupBox")) {
        // The title is drawn by a different part in each type, so a Dialog is let off by its own
        // `header` and a GroupBox by its own `label`.
        const Binding *title = binding("title");
        const char *drawnBy = node.type == QLatin1String("Dialog") ? "header" : "label";
        if (!binding(drawnBy) && showsData(title))
            add(node.type, title);
    } else if (node.type == QLatin1String("ComboBox")) {
        // The style's list rows are MenuItems.
        if (!binding("delegate"))
            add(node.type, binding("model"));
    }

    // The attached tooltip is drawn apart from the object's own text, so a plain `textFormat` on
    // the object does not let it off.
    if (const Binding *tip = binding("ToolTip.text"); tip && !QmlTextFormats::isLiteral(tip->value))
        add(QStringLiteral("ToolTip.text"), tip);
    if (const Binding *link = binding("onLinkActivated"))
        add(QStringLiteral("onLinkActivated"), link);
}

} // namespace

namespace {

// `cond ? a : b` split into its two results, at the top level only.
std::optional<std::pair<QString, QString>> ternaryResults(const QString &expression)
{
    // `depth` counts open brackets and `nested` counts inner conditionals still waiting for their
    // colon; `question` stays at the first top-level `?`.
    int depth = 0;
    int nested = 0;
    qsizetype question = -1;
    QChar quote;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        // Inside a string nothing but its closing quote counts, so the `?` and `:` in `"Sure? Yes:
        // no"` split nothing. A backslash skips the next character, which keeps an escaped quote
        // from ending the string.
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        const QChar next = i + 1 < expression.size() ? expression.at(i + 1) : QChar();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char('?')) {
            if (next == QLatin1Char('?') || next == QLatin1Char('.')) {
                ++i;
                continue;
            }
            if (question < 0)
                question = i;
            else
                ++nested;
        } else if (depth == 0 && c == QLatin1Char(':') && question >= 0) {
            // In `a ? b ? "1" : "2" : "3"` the first colon closes the inner choice, and the second
            // splits the whole into `b ? "1" : "2"` and `"3"`.
            if (nested > 0) {
                --nested;
                continue;
            }
            return std::make_pair(expression.mid(question + 1, i - question - 1), expression.mid(i + 1));
        }
    }
    return std::nullopt;
}

} // namespace

bool QmlTextFormats::isLiteral(const QString &expression)
{
    // Outer brackets and blanks go first, so `("a")` is judged as `"a"`.
    QString e = expression.trimmed();
    while (e.startsWith(QLatin1Char('(')) && e.endsWith(QLatin1Char(')')) && !e.startsWith(QLatin1String("qsTr")))
        e = e.mid(1, e.size() - 2).trimmed();
    // A choice between texts of the program's own is its own text.
    if (const auto results = ternaryResults(e))
        return isLiteral(results->first) && isLiteral(results->second);
    // The match runs to the very end, so `"Rent: " + name` and `qsTr("%1").arg(name)` are data. A
    // backquoted string passes only without `$`, which could begin an inserted value.
    static const QRegularExpression literal(QStringLiteral(
        "^(?:qsTr\\s*\\(\\s*)?(?:\"(?:[^\"\\\\\\n]|\\\\.)*\"|'(?:[^'\\\\\\n]|\\\\.)*'|`[^`$]*`)\\s*\\)?\\z"));
    if (!literal.match(e).hasMatch())
        return false;
    // `qsTr(` and `)` go together.
    return e.startsWith(QLatin1String("qsTr")) == e.endsWith(QLatin1Char(')'));
}

QList<RichTextUse> QmlTextFormats::richDataInQml(const QString &text, const QString &file)
{
    QList<RichTextUse> out;
    for (const Node &node : QmlSource::objects(text))
        check(node, file, out);
    // Objects arrive children first, so entries are put back into line order. The order of two
    // entries on the same line is not fixed.
    std::sort(out.begin(), out.end(), [](const RichTextUse &a, const RichTextUse &b) {
        return a.line < b.line;
    });
    return out;
}

QList<RichTextUse> QmlTextFormats::richDataUnder(const QString &folder)
{
    const QDir root(folder);
    QList<RichTextUse> out;
    for (const QString &path : QmlSource::filesUnder(folder)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Entries are ordered by line within each file, and the files follow the sorted order of
        // `filesUnder`.
        out += richDataInQml(QString::fromUtf8(f.readAll()), root.relativeFilePath(path));
    }
    return out;
}
