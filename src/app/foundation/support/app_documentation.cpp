/*
 * Turns the built-in Markdown documents into data that the pages can show and search.
 * AppDocumentation::parse() makes the coarse cut into title, intro and sections.
 * DocumentationMarkdown::blocks() then cuts one text into typed blocks, and inlineHtml() turns the
 * text of a block into escaped rich text. DocumentationSection::matches() folds both sides of a
 * search the same way, and openLink() applies the same link test as inlineHtml() before it hands
 * an address to the launcher. Nothing here keeps state between calls beyond constant tables and
 * compiled patterns.
 */
#include "foundation/support/app_documentation.h"

#include "platform/url_launcher.h"
#include "foundation/shell/wallet_app.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

QString normalizeDocumentationText(const QString &text)
{
    // Lower case comes first because the table holds small letters only: "Œuvre" becomes "œuvre",
    // then "oeuvre". The result can be longer than the input, so a position in it is not a
    // position in the original text.
    QString folded = text.toLower();
    static const std::pair<QChar, const char *> table[] = {
        {u'à', "a"}, {u'â', "a"}, {u'ä', "a"}, {u'ç', "c"}, {u'é', "e"}, {u'è', "e"}, {u'ê', "e"}, {u'ë', "e"},
        {u'î', "i"}, {u'ï', "i"}, {u'ô', "o"}, {u'ö', "o"}, {u'ù', "u"}, {u'û', "u"}, {u'ü', "u"}, {u'œ', "oe"},
    };
    for (const auto &[from, to] : table)
        folded.replace(from, QLatin1String(to));
    return folded;
}

bool DocumentationSection::matches(const QString &query) const
{
    // The title and body are joined before folding, so a query may run over the end of the title
    // into the body. An empty query matches any section.
    return normalizeDocumentationText(title + u' ' + body).contains(normalizeDocumentationText(query));
}

AppDocumentation AppDocumentation::parse(const QString &text)
{
    AppDocumentation doc;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList intro;
    QStringList lines;
    std::optional<QString> open;
    bool code = false;
    // Stores the section being read, if there is one, and empties the line buffer for the next. It
    // must run before open takes a new title, and once more after the loop, or the last section
    // would be lost.
    const auto flush = [&] {
        if (open)
            doc.sections.append(DocumentationSection{*open, lines.join(u'\n').trimmed()});
        lines.clear();
    };
    for (const QString &line : normalized.split(u'\n')) {
        QStringView lead(line);
        while (!lead.isEmpty() && lead.front().isSpace())
            lead = lead.mid(1);
        // Indented fences count too. The flag flips before the heading tests, so a "# " or "## "
        // line inside a fence stays ordinary text of the intro or section.
        if (lead.startsWith(u"```"))
            code = !code;
        // Only the first non-empty "# " title ahead of any section is taken. A later one falls
        // through to the intro or the open section's body.
        if (!code && line.startsWith(u"# ") && doc.title.isEmpty() && !open) {
            doc.title = line.mid(2).trimmed();
        } else if (!code && line.startsWith(u"## ")) {
            flush();
            open = line.mid(3).trimmed();
        } else if (open) {
            lines.append(line);
        } else {
            intro.append(line);
        }
    }
    flush();
    doc.intro = intro.join(u'\n').trimmed();
    return doc;
}

namespace DocumentationMarkdown {

namespace {

QString leadingTrimmed(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    return line.mid(i);
}

bool startsOtherBlock(const QString &line)
{
    // The marker needs its space, so "-5 euros" or "*important*" at the start of a line does not
    // cut a paragraph.
    static const QRegularExpression marker(QStringLiteral("^([-*+] |[0-9]+[.)] )"));
    const QString lead = leadingTrimmed(line);
    return lead.startsWith(u'#') || marker.match(lead).hasMatch() || lead.startsWith(u'|') || lead.startsWith(u'>')
        || lead.startsWith(u"```");
}

QStringList cells(const QString &line)
{
    // One outer bar is dropped at each end, otherwise "| a | b |" would give an empty cell before
    // "a" and after "b". Empty cells in between are kept, so the columns stay aligned.
    QString t = line.trimmed();
    if (t.startsWith(u'|'))
        t.remove(0, 1);
    if (t.endsWith(u'|'))
        t.chop(1);
    QStringList out;
    for (const QString &piece : t.split(u'|'))
        out.append(piece.trimmed());
    return out;
}

QVariantMap block(const char *kind, const QString &text)
{
    return {{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("text"), text}};
}

} // namespace

// Tries the block kinds in a fixed order, with the paragraph as the fallback. Each pass of the
// loop moves i forward by at least one line, which is what ends it; a new branch must do the same.
QVariantList blocks(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral("^[-*_]{3,}$"));
    static const QRegularExpression delimiter(QStringLiteral("^\\s*\\|?\\s*:?-{3,}"));
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.+)$"));
    static const QRegularExpression item(QStringLiteral("^([-*+] |[0-9]+[.)] )(.+)$"));
    const QStringList lines = text.split(u'\n');
    QVariantList out;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || rule.match(line).hasMatch()) {
            ++i;
            continue;
        }
        if (line.startsWith(u"```")) {
            QStringList code;
            ++i;
            // Code lines are taken untrimmed to keep their indentation. A fence that is not closed
            // runs to the end of the text.
            while (i < lines.size() && !lines.at(i).trimmed().startsWith(u"```"))
                code.append(lines.at(i++));
            if (i < lines.size())
                ++i; // the closing fence
            out.append(block("code", code.join(u'\n')));
            continue;
        }
        // A line with bars is a table only when a delimiter row such as "| --- |" follows. Without
        // one it drops to the paragraph case.
        if (line.startsWith(u'|') && i + 1 < lines.size() && delimiter.match(lines.at(i + 1)).hasMatch()) {
            const QStringList header = cells(line);
            QVariantList rows;
            i += 2;
            while (i < lines.size() && lines.at(i).trimmed().startsWith(u'|')) {
                QStringList row = cells(lines.at(i++));
                // Short rows are filled with empty cells and long ones cut to the header's length.
                // The width loop below relies on this when it reads cell c of each row.
                while (row.size() < header.size())
                    row.append(QString());
                rows.append(QVariant(row.mid(0, header.size())));
            }
            // Each column as wide as its longest cell, between 100 and 260.
            QVariantList widths;
            for (qsizetype c = 0; c < header.size(); ++c) {
                qsizetype longest = header.at(c).size();
                for (const QVariant &row : rows)
                    longest = qMax(longest, row.toStringList().at(c).size());
                // For example, 5 characters give 56, raised to 100; 20 give 176; 40 give 336, cut
                // to 260.
                widths.append(qBound(100, int(longest) * 8 + 16, 260));
            }
            QVariantMap table = block("table", QString());
            table.insert(QStringLiteral("header"), header);
            table.insert(QStringLiteral("rows"), rows);
            table.insert(QStringLiteral("widths"), widths);
            out.append(table);
            continue;
        }
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            out.append(block("heading", m.captured(1)));
            ++i;
            continue;
        }
        if (const QRegularExpressionMatch m = item.match(line); m.hasMatch()) {
            const QString marker = m.captured(1).trimmed();
            QVariantMap entry = block("item", m.captured(2));
            // Numbered items keep their own marker, such as "2.", while "-", "*" and "+" all
            // become the same bullet.
            entry.insert(QStringLiteral("marker"), marker.front().isDigit() ? marker : QStringLiteral("•"));
            out.append(entry);
            ++i;
            continue;
        }
        if (line.startsWith(u"> ")) {
            out.append(block("quote", line.mid(2)));
            ++i;
            continue;
        }
        // The first line is taken without a test, so text that merely looks like another block,
        // such as "#word", still becomes a paragraph and the loop advances.
        QStringList paragraph{line};
        ++i;
        while (i < lines.size() && !lines.at(i).trimmed().isEmpty() && !startsOtherBlock(lines.at(i)))
            paragraph.append(lines.at(i++).trimmed());
        out.append(block("paragraph", paragraph.join(u' ')));
    }
    return out;
}

bool isActiveLink(const QString &target)
{
    // Strict mode refuses malformed addresses instead of repairing them. QUrl lowers the scheme,
    // so "HTTPS" passes, while "mailto:" or an address without a host does not.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

QString inlineHtml(const QString &text, bool bold, const QString &linkColor)
{
    // Groups: 1 bold, 2 code, 3 and 4 link label and target, 5 italic. Bold stands before italic
    // so that a double star is tried first. Spans do not nest: a star inside code stays a star.
    static const QRegularExpression span(
        QStringLiteral("\\*\\*([^*]+)\\*\\*|`([^`]+)`|\\[([^\\]]+)\\]\\(([^)]+)\\)|\\*([^*]+)\\*"));
    QString html;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = span.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Plain text between two spans, escaped like every other piece taken from the document.
        html += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        // capturedStart() is -1 for a group that took no part in the match, so exactly one branch
        // fits the alternative found.
        if (m.capturedStart(1) >= 0) {
            html += QStringLiteral("<span style=\"font-weight:800\">") + m.captured(1).toHtmlEscaped() + QStringLiteral("</span>");
        } else if (m.capturedStart(2) >= 0) {
            html += QStringLiteral("<span style=\"font-family:monospace\">") + m.captured(2).toHtmlEscaped()
                + QStringLiteral("</span>");
        } else if (m.capturedStart(3) >= 0) {
            const QString target = m.captured(4);
            if (isActiveLink(target)) {
                const QString href = QUrl(target, QUrl::StrictMode).toString(QUrl::FullyEncoded);
                html += QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\" style=\"color:")
                    + linkColor.toHtmlEscaped() + QStringLiteral(";text-decoration:underline\">")
                    + m.captured(3).toHtmlEscaped() + QStringLiteral("</a>");
            } else {
                // A link that fails the test keeps its label as plain text and loses its target.
                html += m.captured(3).toHtmlEscaped();
            }
        } else {
            html += QStringLiteral("<i>") + m.captured(5).toHtmlEscaped() + QStringLiteral("</i>");
        }
        at = m.capturedEnd();
    }
    html += text.mid(at).toHtmlEscaped();
    const QString weight = bold ? QStringLiteral("font-weight:700;") : QString();
    return QStringLiteral("<p style=\"margin:0;line-height:150%;") + weight + QStringLiteral("\">") + html
        + QStringLiteral("</p>");
}

} // namespace DocumentationMarkdown

bool DocumentationRules::openLink(const QString &target) const
{
    // The target is tested again here because QML can call this with any string, not just one that
    // inlineHtml() turned into a link.
    if (!DocumentationMarkdown::isActiveLink(target))
        return false;
    WalletApp *app = WalletApp::current();
    UrlLauncher *launcher = app ? app->urlLauncher() : nullptr;
    try {
        return launcher && launcher->openUrl(QUrl(target, QUrl::StrictMode));
    } catch (...) {
        return false;
    }
}
