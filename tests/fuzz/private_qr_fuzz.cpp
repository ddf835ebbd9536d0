// Fuzz target of the private QR texts that the ticketing, transport, gift
// card and badge pages read: "ZORVANE:TICKET:V1:", "ZORVANE:TRANSPORT:V1:",
// "ZORVANE:GIFT:V1:" and a 64-digit token, "ZORVANE:STAFF:V1:" and 100
// characters. A read token is the lower-case token of the text, the code
// written from it reads back, one text is one kind only, and the QR grammar
// that the scanner sheet uses reads the same kind and token.

#include "fuzz_rules.h"

#include "foundation/shell/launch_links.h"
#include "foundation/scanner/qr_code_forms.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QString>

#include <cstdint>

namespace {

using FuzzRules::isLowerHexToken;
using FuzzRules::require;

// The token spelled in the text after its prefix, trimmed, in lower case.
QString tokenOfText(const QString &input, QStringView prefix)
{
    return input.trimmed().mid(prefix.size()).toLower();
}

void checkToken(const std::optional<QString> &token, QStringView prefix, QStringView kind,
                std::optional<QString> (*read)(QStringView), const QString &input)
{
    const QString trimmed = input.trimmed();
    if (!token) {
        // Only the exact upper-case prefix and a whole token are read.
        require(!(trimmed.startsWith(prefix) && isLowerHexToken(tokenOfText(input, prefix))),
                "a complete code is read", input);
        return;
    }
    require(isLowerHexToken(*token), "a read token is 64 lower-case hexadecimal digits", input);
    require(trimmed.startsWith(prefix), "the prefix is in upper case", input);
    require(*token == tokenOfText(input, prefix), "the token is the text's own", input);
    const QString written = prefix.toString() + *token;
    require(read(written) == token, "the code written from the token reads back", input);
    require(read(prefix.toString() + token->toUpper()) == token, "the token reads in any letter case", input);
    require(read(QStringLiteral("\t ") + input + QStringLiteral("\n")) == token, "padding reads the same", input);
    require(!read(written + u'0') && !read(written.chopped(1)), "a token has 64 digits exactly", input);

    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(input);
    require(payload && payload->type() == kind && payload->value() == *token,
            "the QR grammar reads the same kind and token", input);
}

void checkText(const QString &input)
{
    const std::optional<QString> ticket = TicketingLinks::ticketToken(input);
    const std::optional<QString> boarding = TicketingLinks::boardingToken(input);
    const std::optional<QString> gift = GiftCardQr::tokenFrom(input);
    const bool badge = ProfessionalBadgeQr::isValid(input);
    require(int(ticket.has_value()) + int(boarding.has_value()) + int(gift.has_value()) + int(badge) <= 1,
            "a code is of one kind only", input);

    checkToken(ticket, u"ZORVANE:TICKET:V1:", u"ticket", TicketingLinks::ticketToken, input);
    checkToken(boarding, u"ZORVANE:TRANSPORT:V1:", u"transport_boarding", TicketingLinks::boardingToken, input);
    checkToken(gift, u"ZORVANE:GIFT:V1:", u"gift_card", GiftCardQr::tokenFrom, input);

    // A ticket's code is written from its token alone.
    const std::optional<QString> written = TicketingLinks::ticketQr(input);
    require(written.has_value() == TicketingLinks::validToken(input), "a ticket code for a valid token only", input);
    if (written)
        require(TicketingLinks::ticketToken(*written) == input.toLower(), "a written ticket code reads back", input);
    if (ticket)
        require(TicketingLinks::ticketQr(*ticket) == QStringLiteral("ZORVANE:TICKET:V1:") + *ticket,
                "a read ticket is written the same", input);

    // The gift page asks the service only for a gift code that the scanner
    // read as one: its value put back behind the prefix reads again.
    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(input);
    if (payload && payload->type() == u"gift_card")
        require(GiftCardQr::tokenFrom(QStringLiteral("ZORVANE:GIFT:V1:") + payload->value()) == payload->value(),
                "a scanned gift card reads again", input);
    if (gift)
        require(GiftCardQr::isGiftCode(input), "a gift code has the gift namespace", input);
    if (GiftCardQr::isGiftCode(input) && !gift)
        require(!payload || payload->type() != u"gift_card", "an incomplete gift code is no gift card", input);

    // A badge is the whole text, never trimmed, and always in its namespace.
    if (badge) {
        require(ProfessionalBadgeQr::hasNamespace(input), "a badge has the badge namespace", input);
        require(input.size() == 117 && input == input.trimmed(), "a badge is 117 characters", input);
        require(payload && payload->type() == u"staff_badge" && payload->value() == input,
                "the QR grammar reads a badge", input);
    }
    if (ProfessionalBadgeQr::hasNamespace(input))
        require(payload && payload->type() == u"staff_badge", "the badge namespace is always a badge", input);
}

} // namespace

ZORVANE_FUZZ_TEXT_TARGET(checkText)
