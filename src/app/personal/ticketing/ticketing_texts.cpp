/*
 * Turns service records into the French text the ticketing pages show. eventCard and orderRow
 * build the maps read by QML, taking most fields through textOf, which makes absent values empty,
 * and states through the shared label table. Nothing is kept between calls and nothing here throws
 * on its own account: a state that isn't recognised gets a cautious label.
 */
#include "personal/ticketing/ticketing_texts.h"

#include "client/json/ordered_json.h"
#include "foundation/shell/money_input.h"

namespace TicketingTexts {

namespace {

struct StatusLabel {
    const char16_t *word;
    const char16_t *label;
};

// Several words share a label. The match is exact and case-sensitive, so "Paid" would not find
// "paid".
const StatusLabel statusLabels[] = {
    {u"open", u"Vente ouverte"},          {u"published", u"Vente ouverte"},
    {u"active", u"Vente ouverte"},        {u"cancelled", u"Événement annulé"},
    {u"refundable", u"Événement annulé"}, {u"completed", u"Recettes versées"},
    {u"paid", u"Recettes versées"},       {u"valid", u"Billet disponible"},
    {u"issued", u"Billet disponible"},    {u"used", u"Entrée déjà validée"},
    {u"checked_in", u"Entrée déjà validée"}, {u"refunded", u"Remboursé"},
    {u"held", u"Fonds réservés"},
};

// Missing and null both give an empty string, so callers test only for emptiness.
QString textOf(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

} // namespace

QString status(const OrderedJson &value)
{
    // A value that isn't a string, or a word outside the table, falls through to "État à vérifier"
    // and never passes for a valid state.
    if (value.isString()) {
        const QString word = value.toString();
        for (const StatusLabel &row : statusLabels) {
            if (word == QStringView(row.word))
                return QString::fromUtf16(row.label);
        }
    }
    return QStringLiteral("État à vérifier");
}

QString orderStatus(const OrderedJson &order, bool eventCancelled)
{
    const OrderedJson state = order.value(u"status");
    // Only held money changes its wording when the event is cancelled. An order already "refunded"
    // still reads "Remboursé" from the table.
    if (eventCancelled && state.isString() && state.toString() == u"held")
        return QStringLiteral("Remboursement disponible");
    return status(state);
}

QString terms(const OrderedJson &event)
{
    const OrderedJson *own = event.find(u"terms_text");
    // The event's own terms win as soon as the value isn't null, even if the text is empty.
    if (own && !own->isNull())
        return own->scalarText();
    return QStringLiteral(
        "Frais Zorvane : 0. Les fonds restent réservés jusqu’à la fin de l’événement. Une annulation avant le début "
        "ouvre le remboursement de chaque commande vers le compte d’origine. Aucun transfert de billet n’est proposé "
        "dans cette version. Chaque QR ne peut être validé qu’une seule fois par le serveur.");
}

QVariantMap eventCard(const OrderedJson &event)
{
    QVariantMap card;
    card.insert(QStringLiteral("eventId"), textOf(event, u"event_id"));
    card.insert(QStringLiteral("title"), textOf(event, u"title"));
    QString place = textOf(event, u"venue");
    const QString city = textOf(event, u"city");
    // The separator comes with the city: "Stade" and "Goma" give "Stade · Goma", while a venue
    // alone stays "Stade".
    if (!city.isEmpty())
        place += QStringLiteral(" · ") + city;
    card.insert(QStringLiteral("place"), place);
    card.insert(QStringLiteral("period"), QStringLiteral("Du ") + ticketDate(event.value(u"starts_at"))
                                              + QStringLiteral(" au ") + ticketDate(event.value(u"ends_at"))
                                              + QStringLiteral(" (Kinshasa)"));
    const OrderedJson *mode = event.find(u"transport_mode");
    // The key's presence adds the line, whatever its value. Any mode other than "subscription"
    // reads as a single ticket.
    if (mode) {
        const bool subscription = mode->isString() && mode->toString() == u"subscription";
        card.insert(QStringLiteral("transportLine"),
                    textOf(event, u"operator_name") + QStringLiteral(" · ")
                        + (subscription ? QStringLiteral("Abonnement") : QStringLiteral("Titre à l’unité")));
    }
    const OrderedJson *salesOpen = event.find(u"sales_open");
    // Only an explicit false closes sales; a missing or non-boolean value changes nothing.
    const bool salesClosed = salesOpen && salesOpen->isBool() && !salesOpen->toBool();
    const OrderedJson state = event.value(u"status");
    // Closed sales replace the label of "active" alone, so a cancelled event still reads
    // "Événement annulé".
    card.insert(QStringLiteral("state"), state.isString() && state.toString() == u"active" && salesClosed
                                             ? QStringLiteral("Vente terminée")
                                             : status(state));
    card.insert(QStringLiteral("currencyLine"),
                QStringLiteral("Devise : ") + textOf(event, u"currency") + QStringLiteral(" · Frais Zorvane : 0"));
    return card;
}

QVariantMap orderRow(const OrderedJson &order)
{
    QString title = textOf(order, u"event_title");
    // The plain title is used when the order carries no event title.
    if (title.isEmpty())
        title = textOf(order, u"title");
    return QVariantMap{
        {QStringLiteral("eventId"), textOf(order, u"event_id")},
        {QStringLiteral("title"), title},
        // The order of a cancelled event reads as its refund, not as money
        // still reserved for the organiser.
        {QStringLiteral("subtitle"),
         textOf(order, u"category_name") + u'\n'
             + orderStatus(order, textOf(order, u"event_status") == u"cancelled"
                                      || textOf(order, u"event_status") == u"refundable")},
    };
}

} // namespace TicketingTexts
