/*
 * Decides whether a contact intent still applies, refusing an id that is no UUID.
 */
#include "contacts/chat_contact_intent.h"

#include "contacts/contact_intents.h"
#include "contacts/contact_rows.h"

bool ChatContactIntent::matches(const AuthProvider *auth) const
{
    return contactSessionMatches(auth, actor, generation) && ContactRows::isUuid(contactUserId)
        && contactUserId != actor;
}
