/*
 * Accepts or refuses proof images and the references typed from them. A path goes through
 * readFile(), which bounds the size on disk and again in memory, then hands the bytes to read(),
 * where the first failing test of emptiness, size and signature picks the message. Image refusals
 * are thrown as FundingProofError, while the two reference checks return a bool and leave the
 * wording to the caller.
 */
#include "personal/deposit/funding_proof.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString unreadableProof = QStringLiteral("Le justificatif ne peut pas être lu.");
const QString tooLarge = QStringLiteral("Choisissez une image de 5 Mo maximum.");
const QString notAnImage = QStringLiteral("Le justificatif doit être une image JPEG ou PNG.");

bool startsWith(const QByteArray &bytes, QByteArrayView prefix)
{
    // first() needs at least that many bytes, so the length is tested before it: a two-byte file
    // fails the JPEG prefix here.
    return bytes.size() >= prefix.size() && QByteArrayView(bytes).first(prefix.size()) == prefix;
}

bool isAsciiAlnum(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

namespace FundingProof {

FundingProofFile read(const QString &name, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw FundingProofError(unreadableProof);
    if (bytes.size() > FundingProofFile::maxBytes)
        throw FundingProofError(tooLarge);
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpeg("\xff\xd8\xff", 3);
    if (!startsWith(bytes, png) && !startsWith(bytes, jpeg))
        throw FundingProofError(notAnImage);
    return FundingProofFile(name, bytes);
}

FundingProofFile readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw FundingProofError(unreadableProof);
    // A file that is too large is refused without reading it into memory.
    if (info.size() > FundingProofFile::maxBytes)
        throw FundingProofError(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FundingProofError(unreadableProof);
    // One byte more than allowed tells a file that grew since.
    const QByteArray bytes = file.read(FundingProofFile::maxBytes + 1);
    // A read that fails midway can still return bytes, so the error state is asked as well: a
    // truncated image would otherwise pass read() on its signature alone.
    if (file.error() != QFileDevice::NoError)
        throw FundingProofError(unreadableProof);
    return read(info.fileName(), bytes);
}

bool fundingReferenceIsValid(QStringView text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9 ._:/#-]{7,159}")));
    const QString trimmed = text.trimmed().toString();
    if (!pattern.match(trimmed).hasMatch())
        return false;
    int alnum = 0;
    for (const QChar c : trimmed)
        alnum += isAsciiAlnum(c) ? 1 : 0;
    // The pattern also takes separators after the first character, so "A-------" gets this far
    // with one letter and is refused here, whereas "AB-123456" counts exactly eight.
    return alnum >= 8;
}

bool bankTicketReferenceIsValid(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty() || trimmed.size() > 160)
        return false;
    bool onlySeparators = true;
    for (const QChar c : trimmed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (!c.isSpace() && !QStringView(u"._:/#-").contains(c))
            onlySeparators = false;
    }
    if (onlySeparators)
        return false;
    static const QStringList placeholders = {
        QStringLiteral("n/a"),  QStringLiteral("na"),     QStringLiteral("none"),
        QStringLiteral("null"), QStringLiteral("aucun"),  QStringLiteral("sans référence"),
        QStringLiteral("sans reference"), QStringLiteral("inconnu"), QStringLiteral("test"),
        QStringLiteral("cash"), QStringLiteral("ticket"), QStringLiteral("receipt"),
    };
    // The whole text is compared, ignoring case: "Ticket" is refused but "ticket 42" is accepted.
    return !placeholders.contains(trimmed.toLower());
}

} // namespace FundingProof
