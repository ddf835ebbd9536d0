#pragma once

// The texts every ticketing page shares: the label of a status word, the
// terms of an event, and what an event card shows.

#include <QString>
#include <QVariantMap>

class OrderedJson;

namespace TicketingTexts {
// The French label of a status word, compared exactly; "État à vérifier"
// for anything else, an absent value included.
QString status(const OrderedJson &value);
// An order's state: a held order of a cancelled event waits for its refund,
// its funds are no longer reserved for the event.
QString orderStatus(const OrderedJson &order, bool eventCancelled);
// The event's own terms, else the ticketing's general terms.
QString terms(const OrderedJson &event);
// What an event card shows: title, place, period, transport line, state and
// currency.
QVariantMap eventCard(const OrderedJson &event);
// What an order row shows: title and the category and status lines.
QVariantMap orderRow(const OrderedJson &order);
} // namespace TicketingTexts
