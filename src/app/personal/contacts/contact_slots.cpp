#include "contact_slots.h"

namespace {

QUrl &qrIdentityCardUrl()
{
    static QUrl url;
    return url;
}

ContactSlots::EventsReader &organisedEventsReader()
{
    static ContactSlots::EventsReader reader = nullptr;
    return reader;
}

} // namespace

ContactSlots::ContactSlots(QObject *parent)
    : QObject(parent)
{
}

QUrl ContactSlots::qrIdentityCard()
{
    return qrIdentityCardUrl();
}

void ContactSlots::setQrIdentityCard(const QUrl &url)
{
    qrIdentityCardUrl() = url;
}

ContactSlots::EventsReader ContactSlots::organisedEvents()
{
    return organisedEventsReader();
}

void ContactSlots::setOrganisedEvents(EventsReader reader)
{
    organisedEventsReader() = reader;
}
