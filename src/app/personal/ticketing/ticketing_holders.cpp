// The ticketing module gives the contacts page the reader of the events the
// signed-in person organises, offered to share with a contact.

#include "foundation/shell/wallet_app.h"
#include "personal/contacts/contact_slots.h"
#include "personal/ticketing/ticketing_service.h"

void zorvaneProvideHolders_ticketing(WalletApp &app);

namespace {

QCoro::Task<QList<OrderedJson>> organisedEvents(HttpClient &client, QString actor)
{
    const TicketingService events(client);
    QCoro::Task<QList<OrderedJson>> reading = events.mine(actor, 0);
    co_return co_await std::move(reading);
}

} // namespace

void zorvaneProvideHolders_ticketing(WalletApp &)
{
    ContactSlots::setOrganisedEvents(&organisedEvents);
}
