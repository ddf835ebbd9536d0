/*
 * Recognises private QR codes at two levels: a prefix test that ignores ASCII case tells which
 * kind a text claims to be, and an anchored pattern checks the complete form. The first is looser,
 * so "zorvane:gift:abc" passes isGiftCode although tokenFrom gives nothing for it.
 */
#include "qr_code_forms.h"

#include <QRegularExpression>

namespace QrText {

QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return out;
}

bool startsWithAsciiInsensitive(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        // Only the text's letter was lowered: with the prefix "A", neither "a" nor "A" would
        // match.
        if (c != prefix[i].unicode())
            return false;
    }
    return true;
}

} // namespace QrText

namespace {

std::optional<QString> hexToken(QStringView text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Group 1 holds the digits without the prefix; lowering them gives one token for a code
    // written in either case.
    return match.captured(1).toLower();
}

} // namespace

namespace ProfessionalBadgeQr {

bool hasNamespace(QStringView text)
{
    return QrText::startsWithAsciiInsensitive(text.trimmed(), u"zorvane:staff:");
}

bool isValid(QStringView text)
{
    static const QRegularExpression badge(
        QRegularExpression::anchoredPattern(QStringLiteral("ZORVANE:STAFF:V1:[A-Za-z0-9_-]{100}")));
    // Matched untrimmed, so a space around the code makes it invalid although hasNamespace accepts
    // it.
    return badge.match(text).hasMatch();
}

} // namespace ProfessionalBadgeQr

namespace GiftCardQr {

std::optional<QString> tokenFrom(QStringView text)
{
    static const QRegularExpression gift(
        QRegularExpression::anchoredPattern(QStringLiteral("ZORVANE:GIFT:V1:([a-fA-F0-9]{64})")));
    return hexToken(text, gift);
}

bool isGiftCode(QStringView text)
{
    return QrText::startsWithAsciiInsensitive(text.trimmed(), u"zorvane:gift:");
}

} // namespace GiftCardQr
