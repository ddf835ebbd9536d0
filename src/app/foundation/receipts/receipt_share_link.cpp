#include "foundation/receipts/receipt_share_link.h"

namespace ReceiptShareLink {

std::optional<QUrl> mailLink(const QString &subject, const QString &body)
{
    // Line breaks travel as CR LF, as mail bodies carry them; every byte
    // outside the unreserved set is percent-encoded, so no value can add a
    // header or end the query early.
    QString lines = body;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray encoded = QByteArrayLiteral("mailto:?subject=") + QUrl::toPercentEncoding(subject)
        + QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(lines);
    if (encoded.size() > maximumLength)
        return std::nullopt;
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace ReceiptShareLink
