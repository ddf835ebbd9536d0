/*
 * Checks a whole reference text against the format its kind calls for, with regular expressions
 * built once on first use.
 */
#include "foundation/shell/publication_reference.h"

#include <QRegularExpression>

namespace PublicationReference {

namespace {

bool isHexReferenceKind(const QString &kind)
{
    return kind == u"cagnotte" || kind == u"ticket_event";
}

} // namespace

bool matches(const QString &kind, const QString &reference)
{
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-f0-9]{8}(?:-[a-f0-9]{4}){3}-[a-f0-9]{12}")));
    // A kind that isHexReferenceKind does not list, even an empty one, is held to the UUID form.
    return (isHexReferenceKind(kind) ? hex : uuid).match(reference).hasMatch();
}

} // namespace PublicationReference
