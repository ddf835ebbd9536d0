/*
 * Checks the contact handed to the chat page and converts between invitations, public links and
 * message text. An intent is judged in two independent ways: `matches` looks at the session and
 * the contact, `isValid` only at what is carried. Both `invitation` and `fromText` lower the id's
 * case, so a payload written from one reads back as an equal value.
 */
#include "personal/contacts/chat_contact_intent.h"

#include "personal/contacts/contact_intents.h"
#include "personal/contacts/contact_rows.h"
#include "foundation/shell/launch_links.h"

bool ChatContactIntent::matches(const AuthProvider *auth) const
{
    return contactSessionMatches(auth, actor, generation) && ContactRows::isUuid(contactUserId)
        && contactUserId != actor;
}

bool ChatContactIntent::isUuid(QStringView text)
{
    return text.size() == 36 && ContactRows::isUuid(text);
}

std::optional<ChatInvitation> ChatContactIntent::invitation() const
{
    // An intent with both ids set yields no invitation, whichever of them is valid.
    if (!tontineId.isEmpty() && groupPurchaseId.isEmpty() && isUuid(tontineId))
        return ChatInvitation{ChatInvitation::Kind::tontine, tontineId.toLower()};
    if (!groupPurchaseId.isEmpty() && tontineId.isEmpty() && isUuid(groupPurchaseId))
        return ChatInvitation{ChatInvitation::Kind::groupPurchase, groupPurchaseId.toLower()};
    return std::nullopt;
}

bool ChatContactIntent::isValid() const
{
    if (tontineId.isEmpty() && groupPurchaseId.isEmpty())
        return draftText.isEmpty() || publicShareFromText(draftText).has_value();
    // A draft may not accompany an invitation, even when the draft is itself a valid public link.
    if (!draftText.isEmpty())
        return false;
    return invitation().has_value();
}

std::optional<ChatPublicShare> ChatContactIntent::publicShareFromText(QStringView text)
{
    if (const std::optional<QString> token = CagnotteLinks::tokenFrom(text)) {
        const std::optional<QString> page = CagnotteLinks::publicPage(*token);
        const std::optional<QString> route = CagnotteLinks::destination(text);
        // The page rebuilt from the token must equal the whole text, so a link with words or
        // spaces around it gives no card.
        if (page && route && text == *page)
            return ChatPublicShare{*route, QStringLiteral("Voir la cagnotte")};
    }
    if (const std::optional<QString> token = TicketingLinks::tokenFrom(text)) {
        const std::optional<QString> page = TicketingLinks::publicPage(*token);
        const std::optional<QString> route = TicketingLinks::destination(text);
        if (page && route && text == *page)
            return ChatPublicShare{*route, QStringLiteral("Voir la billetterie")};
    }
    return std::nullopt;
}

QString ChatInvitation::prefixOf(Kind kind)
{
    return kind == Kind::tontine ? QStringLiteral("ZORVANE:TONTINE:") : QStringLiteral("ZORVANE:GROUP_PURCHASE:");
}

QString ChatInvitation::labelOf(Kind kind)
{
    return kind == Kind::tontine ? QStringLiteral("Invitation à une tontine")
                                 : QStringLiteral("Invitation à un achat groupé");
}

std::optional<ChatInvitation> ChatInvitation::fromText(QStringView text)
{
    for (const Kind kind : {Kind::tontine, Kind::groupPurchase}) {
        const QString prefix = prefixOf(kind);
        // The exact length, 16 + 36 = 52 characters for a tontine and 23 + 36 = 59 for a group
        // purchase, also keeps the `first` and `sliced` below within the text.
        if (text.size() != prefix.size() + 36)
            continue;
        // The prefix is accepted in either letter case, though `payload` writes it in capitals.
        if (!text.first(prefix.size()).toString().toUpper().startsWith(prefix))
            continue;
        const QStringView id = text.sliced(prefix.size());
        if (ChatContactIntent::isUuid(id))
            return ChatInvitation{kind, id.toString().toLower()};
    }
    return std::nullopt;
}
