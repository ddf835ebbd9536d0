#pragma once

// The built-in documents (the training manual and the release notes) as
// titled lists of sections, the accent-folding comparison their search
// uses, and the small Markdown subset they are written in, read line by line
// in one forward pass.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Lower case, French accents folded (à â ä → a, ç → c, é è ê ë → e, î ï → i,
// ô ö → o, ù û ü → u, œ → oe); nothing else changes.
QString normalizeDocumentationText(const QString &text);

struct DocumentationSection {
    QString title;
    QString body;
    // The folded title, a space and the body hold the folded query.
    bool matches(const QString &query) const;
};

struct AppDocumentation {
    QString title;
    QString intro;
    QList<DocumentationSection> sections;

    // "# " gives the title (once, before any section), "## " opens a
    // section, fenced code is left alone; never fails.
    static AppDocumentation parse(const QString &text);
};

namespace DocumentationMarkdown {

// The blocks of a text, in order: {kind: "code" | "table" | "heading" |
// "item" | "quote" | "paragraph", text, marker (items), header and rows
// (tables: lists of cell texts)}.
QVariantList blocks(const QString &text);
// One block's inline Markdown as rich text: everything the text holds is
// escaped, so no markup comes from it; bold, code, italic and http(s) links
// only.
QString inlineHtml(const QString &text, bool bold, const QString &linkColor);
// An http or https address with a host.
bool isActiveLink(const QString &target);

} // namespace DocumentationMarkdown

// What the Markdown component reads from C++.
class DocumentationRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantList blocks(const QString &text) const { return DocumentationMarkdown::blocks(text); }
    Q_INVOKABLE QString inlineHtml(const QString &text, bool bold, const QString &linkColor) const
    {
        return DocumentationMarkdown::inlineHtml(text, bold, linkColor);
    }
    // Hands an http(s) link to the URL opener; false when it is no such
    // link or the opener failed.
    Q_INVOKABLE bool openLink(const QString &target) const;
};
