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
} // namespace CagnotteLinks

namespace TicketingLinks {
// The event invitation token (64 hexadecimal characters) in lower case.
std::optional<QString> tokenFrom(QStringView text);
// "/ticket-events/invite/" followed by the token in lower case.
std::optional<QString> destination(QStringView text);
} // namespace TicketingLinks

namespace CheckoutLinks {
// Whether a path is one of the checkout pages: "/checkout", "/zorvane/checkout"
// or a path below either.
bool isCheckoutPath(QStringView path);
// "/checkout/" followed by the payment code in upper case.
std::optional<QString> destination(const QUrl &location);
} // namespace CheckoutLinks
