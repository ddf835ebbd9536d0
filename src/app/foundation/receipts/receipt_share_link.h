#pragma once

// The mail link that shares a receipt: a new message with the subject and
// the receipt text as its body, both encoded as query values, nothing else.

#include <QString>
#include <QUrl>

#include <optional>

namespace ReceiptShareLink {

// Mail programs and the system's link handling cut longer links.
inline constexpr int maximumLength = 2000;

// Nothing when the link would be longer than maximumLength.
std::optional<QUrl> mailLink(const QString &subject, const QString &body);

} // namespace ReceiptShareLink
