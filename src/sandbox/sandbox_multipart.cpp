/*
 * Splits a multipart/form-data body into named parts held in memory and looks them up by name.
 * SandboxForm::parse() walks the body from one boundary delimiter to the next and gives nullopt
 * for the whole form as soon as one part is malformed, so a caller never sees half a form. The
 * picture helpers work on a part's data alone: isFormPicture() must accept the bytes before
 * formPictureType() names their type.
 */
#include "sandbox_multipart.h"

namespace {

constexpr qsizetype maxBoundary = 200;
constexpr qsizetype maxParts = 32;

// `key` must be given in lower case, since only the header's side is lowered. From `form-data;
// name="photo"` the key "name" gives photo without its quotes; a piece without "=" is passed over,
// and an absent parameter gives an empty array.
QByteArray headerParameter(const QByteArray &header, const QByteArray &key)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0 || piece.left(equals).trimmed().toLower() != key)
            continue;
        QByteArray value = piece.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

const SandboxFormPart *SandboxForm::part(QByteArrayView name) const
{
    // The pointer returned aims into `parts`, so it holds only while the form lives and its list
    // is unchanged.
    for (const SandboxFormPart &one : parts) {
        if (one.name == name)
            return &one;
    }
    return nullptr;
}

QString SandboxForm::text(QByteArrayView name) const
{
    const SandboxFormPart *one = part(name);
    return one ? QString::fromUtf8(one->data) : QString();
}

std::optional<SandboxForm> SandboxForm::parse(const QByteArray &contentType, const QByteArray &body)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty() || boundary.size() > maxBoundary)
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter))
        return std::nullopt;
    SandboxForm form;
    qsizetype at = 0;
    for (;;) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            return form;
        // The closing "--" is tested first, so a form of exactly 32 parts passes and a 33rd part
        // refuses it.
        if (body.mid(start, 2) != "\r\n" || form.parts.size() >= maxParts)
            return std::nullopt;
        start += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", start);
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        // When the first blank line lies beyond the next delimiter, it belongs to a later part:
        // this one has no end of headers.
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            return std::nullopt;
        SandboxFormPart part;
        bool named = false;
        for (const QByteArray &line : body.mid(start, headersEnd - start).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                if (!value.toLower().startsWith("form-data"))
                    return std::nullopt;
                part.name = headerParameter(value, "name");
                part.fileName = headerParameter(value, "filename");
                named = !part.name.isEmpty();
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        if (!named)
            return std::nullopt;
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        form.parts.append(part);
        // Skips the CR LF before the delimiter, so `at` points at its first dash again, as it does
        // on the first round.
        at = next + 2;
    }
}

bool isFormPicture(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)) || bytes.startsWith(QByteArray("\xff\xd8\xff", 3));
}

// Tells only the two accepted kinds apart: bytes that do not start with 0x89 are called JPEG,
// whatever they are.
QByteArray formPictureType(const QByteArray &bytes)
{
    return bytes.startsWith('\x89') ? QByteArray("image/png") : QByteArray("image/jpeg");
}
