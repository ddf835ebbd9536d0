/*
 * Supplies the two links that PublicLinkShareState asks for, the public page and the WhatsApp
 * message, both built by TicketingLinks from the share token.
 */
#include "personal/ticketing/ticket_share_state.h"

#include "foundation/shell/launch_links.h"

TicketShareState::TicketShareState(QObject *parent)
    : PublicLinkShareState(parent)
{
}

std::optional<QString> TicketShareState::page(QStringView token) const
{
    return TicketingLinks::publicPage(token);
}

std::optional<QString> TicketShareState::chat(const QString &title, QStringView token) const
{
    return TicketingLinks::whatsApp(title, token);
}
