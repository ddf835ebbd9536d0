#pragma once

// Readers of the links that can open a page of the application: the
// invitation links of collection pots and ticketed events, and merchant
// checkout links. Each accepts the application's own scheme
// ("zorvane://app/..."), an https link on the official web host (no port or
// port 443) and a bare path, never with user information, a query or a
// fragment.

#include <QString>
#include <QStringView>

#include <optional>

class QUrl;

namespace CagnotteLinks {
// The invitation token (64 hexadecimal characters) in lower case.
std::optional<QString> tokenFrom(QStringView text);
// "/cagnottes/invite/" followed by the token in lower case.
std::optional<QString> destination(QStringView text);
// Exactly 64 hexadecimal characters, nothing around them.
bool validToken(QStringView token);
// The collection's public web page on the official web host, token in
// lower case; none for a token validToken refuses.
std::optional<QString> publicPage(QStringView token);
// The messaging service's click-to-chat link that shares the invitation:
// one `text` parameter holding "Participez à la cagnotte Zorvane « title » :
// " and the public page. None for a bad token.
std::optional<QString> whatsApp(const QString &title, QStringView token);
// What publicPage and whatsApp say of a bad token.
inline const QString invalidLinkText = QStringLiteral("Lien de cagnotte invalide.");
} // namespace CagnotteLinks

namespace TicketingLinks {
// The event invitation token (64 hexadecimal characters) in lower case.
std::optional<QString> tokenFrom(QStringView text);
// "/ticket-events/invite/" followed by the token in lower case.
std::optional<QString> destination(QStringView text);
// The token, in lower case, of a private event ticket
// "ZORVANE:TICKET:V1:<64 hexadecimal digits>" (prefix in upper case only).
std::optional<QString> ticketToken(QStringView text);
// The same for a transport boarding code "ZORVANE:TRANSPORT:V1:<token>".
std::optional<QString> boardingToken(QStringView text);
// Exactly 64 hexadecimal characters, nothing around them.
bool validToken(QStringView token);
// The event's public web page on the official web host, token in lower
// case; none for a token validToken refuses.
std::optional<QString> publicPage(QStringView token);
// "ZORVANE:TICKET:V1:" and the ticket token in lower case; none for a bad
// token.
std::optional<QString> ticketQr(QStringView ticketToken);
// The messaging service's click-to-chat link that shares the event: one
// `text` parameter holding "Billetterie Zorvane « title » : " and the
// public page. None for a bad token.
std::optional<QString> whatsApp(const QString &title, QStringView token);
// What publicPage and whatsApp say of a bad token, and ticketQr of a bad
// ticket token.
inline const QString invalidLinkText = QStringLiteral("Lien d’événement invalide.");
inline const QString invalidTicketText = QStringLiteral("Billet invalide.");
} // namespace TicketingLinks

namespace CheckoutLinks {
// Whether a path is one of the checkout pages: "/checkout", "/zorvane/checkout"
// or a path below either.
bool isCheckoutPath(QStringView path);
// "/checkout/" followed by the payment code in upper case.
std::optional<QString> destination(const QUrl &location);
// The same route for a payment code typed by a person: the trimmed text
// must be the bare code ("MP" and 10 or 12 hexadecimal digits, any letter
// case), never a link.
std::optional<QString> manualDestination(QStringView text);
} // namespace CheckoutLinks
