// What the event page shows: the event, its categories, orders, staff and
// payouts, the share link, the sheet's buttons, and a ticket opened.

#include "personal/ticketing/ticket_event_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/ticketing/ticketing_texts.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/ticketing/ticket_event_fields.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QSet>
#include <QTimer>

using namespace TicketEventFields;

// Starts from the event's card and adds what the page shows beyond it; a key that the card already
// has is replaced. Without an event the map is empty, so a reader has to cope with missing keys.
QVariantMap TicketEventScreenState::view() const
{
    if (!event_)
        return {};
    const OrderedJson &event = *event_;
    QVariantMap view = TicketingTexts::eventCard(event);
    view.insert(QStringLiteral("description"), textOf(event, u"description"));
    // A control opening that is absent or null falls back to the start of the event, so the line
    // has a date in both cases.
    const OrderedJson *opens = event.find(u"checkin_opens_at");
    view.insert(QStringLiteral("opensLine"),
                (transport_ ? QStringLiteral("Début de validité") : QStringLiteral("Ouverture du contrôle"))
                    + QStringLiteral(" : ") + ticketDate(opens && !opens->isNull() ? *opens : event.value(u"starts_at"))
                    + QStringLiteral(" (Kinshasa)"));
    const QString organizer = textOf(event, u"organizer_display_name");
    view.insert(QStringLiteral("organizerLine"),
                (transport_ ? QStringLiteral("Compte de versement : ") : QStringLiteral("Organisateur : "))
                    + (organizer.isEmpty() ? QStringLiteral("Compte Zorvane identifié") : organizer));
    view.insert(QStringLiteral("staffConsent"), isTrue(event, u"staff_consent_required"));
    view.insert(QStringLiteral("terms"), TicketingTexts::terms(event));
    view.insert(QStringLiteral("owner"), isTrue(event, u"is_owner"));
    view.insert(QStringLiteral("canScan"), isTrue(event, u"can_scan"));
    // What counts is that the key is present, not its value: a paid_amount of zero or null still
    // shows the panel, while an event sent without it shows none.
    view.insert(QStringLiteral("hasPanel"), event.find(u"paid_amount") != nullptr);
    view.insert(QStringLiteral("currency"), textOf(event, u"currency"));
    view.insert(QStringLiteral("paidAmount"), textOf(event, u"paid_amount"));
    view.insert(QStringLiteral("payableAmount"), textOf(event, u"payable_amount"));
    view.insert(QStringLiteral("protectedAmount"), textOf(event, u"protected_amount"));
    const OrderedJson *payout = event.find(u"payout");
    // The line is filled only when payout is an object; an absent or null payout gives an empty
    // text.
    view.insert(QStringLiteral("payoutLine"), payout && payout->isObject()
                                                  ? QStringLiteral("Recettes versées · ") + textOf(*payout, u"operation_id")
                                                  : QString());
    QString heading = textOf(event, u"title");
    if (heading.isEmpty())
        heading = transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement");
    view.insert(QStringLiteral("heading"), heading);
    return view;
}

QVariantList TicketEventScreenState::categories() const
{
    QVariantList list;
    if (!event_)
        return list;
    const QString currency = textOf(*event_, u"currency");
    // A cancelled event sells nothing more: its categories show no places.
    const QString status = textOf(*event_, u"status");
    // Both statuses count as cancelled. orders() and actions() apply the same test, and the three
    // have to agree, or the sheet could offer a refund beside categories that still show places.
    const bool cancelled = status == u"cancelled" || status == u"refundable";
    for (const OrderedJson &category : mapsOf(*event_, u"categories")) {
        const QString remaining = textOf(category, u"remaining");
        // An unknown remainder shows a dash, while a real zero is kept: "0" gives "0 place(s)
        // disponible(s)", an empty text gives "— place(s) disponible(s)".
        const QString places = cancelled
            ? QStringLiteral("Événement annulé")
            : (remaining.isEmpty() ? QStringLiteral("—") : remaining) + QStringLiteral(" place(s) disponible(s)");
        list.append(QVariantMap{
            {QStringLiteral("name"), textOf(category, u"name")},
            {QStringLiteral("line"), financialMoneyText(textOf(category, u"price"), currency) + QStringLiteral(" · ") + places},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::orders() const
{
    QVariantList list;
    // Orders can be listed without an event: the status is then empty and no order is offered for
    // refund.
    const QString status = event_ ? textOf(*event_, u"status") : QString();
    const bool cancelled = status == u"cancelled" || status == u"refundable";
    for (const OrderedJson &order : orders_) {
        QStringList lines;
        lines << financialMoneyText(textOf(order, u"amount"), textOf(order, u"currency"))
              << QStringLiteral("État : ") + TicketingTexts::orderStatus(order, cancelled)
              << QStringLiteral("Compte d’origine : ") + textOf(order, u"source_account_label") + QStringLiteral(" · ")
                     + ZorvaneAccountNumber::format(textOf(order, u"source_account_number"))
              << QStringLiteral("Référence achat : ") + ConfirmedReceipt::readableReference(textOf(order, u"operation_id"));
        if (order.find(u"refund_operation_id") && !textOf(order, u"refund_operation_id").isEmpty())
            lines << QStringLiteral("Remboursement : ") + ConfirmedReceipt::readableReference(textOf(order, u"refund_operation_id"));
        const bool held = textOf(order, u"status") == u"held";
        // Joins the two halves kept by the money operations: toldAt() says that the last step was
        // a refund, refundedId_ says of which order. After a purchase or a payout it is false for
        // the whole list, even though refundedId_ keeps its value.
        const bool refundHere = toldAt() == AtRefund && refundedId_ == textOf(order, u"order_id");
        // The flag of the service is not enough: an order that is no longer held has no funds to
        // reconfirm, so it gets neither the text nor the button.
        const bool reconfirm = held && isTrue(order, u"consent_required");
        if (reconfirm)
            lines << QStringLiteral("Les fonds restent réservés. Après une protection ou récupération de votre compte, "
                                    "reconfirmez cette commande sans nouvel achat.");
        QStringList tickets;
        for (const OrderedJson &ticket : mapsOf(order, u"tickets")) {
            // This status is the ticket's and hides the event's status of the same name. For
            // transport, a value other than "valid" or "used" reads as unavailable.
            const QString status = textOf(ticket, u"status");
            tickets << (transport_ ? QStringLiteral("QR d’embarquement · ")
                                         + (status == u"valid" ? QStringLiteral("Disponible")
                                            : status == u"used" ? QStringLiteral("Utilisé")
                                                                : QStringLiteral("Indisponible"))
                                   : QStringLiteral("Mon billet · ") + TicketingTexts::status(ticket.value(u"status")));
        }
        list.append(QVariantMap{
            {QStringLiteral("orderId"), textOf(order, u"order_id")},
            {QStringLiteral("title"), textOf(order, u"category_name") + QStringLiteral(" · ") + textOf(order, u"quantity")
                                          + QStringLiteral(" billet(s)")},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("reconfirm"), reconfirm},
            {QStringLiteral("refundable"), held && cancelled},
            {QStringLiteral("toldHere"), refundHere},
            // The last refund was asked here: the button keeps the keys
            // however the sheet's own business ends.
            {QStringLiteral("refundKeepsKeys"), refundHere},
            {QStringLiteral("tickets"), tickets},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::staff() const
{
    QVariantList list;
    for (const OrderedJson &mandate : staff_) {
        // The masked number is looked for under two keys, the second being used when the first is
        // empty.
        QString masked = textOf(mandate, u"account_masked");
        if (masked.isEmpty())
            masked = textOf(mandate, u"account_number_masked");
        const QString name = textOf(mandate, u"display_name");
        // The consent is tested before the activity, so a mandate that is active but waits for a
        // new consent reads as to be reassigned. Its "active" entry below still says true.
        const QString state = isTrue(mandate, u"consent_required")
            ? QStringLiteral("À réattribuer après protection du compte organisateur")
            : isTrue(mandate, u"is_active") ? QStringLiteral("Actif") : QStringLiteral("Révoqué");
        list.append(QVariantMap{
            {QStringLiteral("title"), name.isEmpty() ? QStringLiteral("Compte Zorvane identifié") : name},
            {QStringLiteral("subtitle"), masked + QStringLiteral(" · ") + state},
            {QStringLiteral("mandateId"), textOf(mandate, u"mandate_id")},
            {QStringLiteral("active"), isTrue(mandate, u"is_active")},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::payouts() const
{
    return variants(payouts_);
}

// Gives the token read out of the event's link, not the link itself. No event, or a link from
// which no token can be read, gives an empty text.
QString TicketEventScreenState::shareToken() const
{
    return event_ ? TicketingLinks::tokenFrom(textOf(*event_, u"share_url")).value_or(QString()) : QString();
}

// The empty token is returned after the notice too, so the caller has to take it as nothing to
// share.
QString TicketEventScreenState::share()
{
    const QString token = shareToken();
    if (token.isEmpty())
        guard_->showNotice(unverifiableShareText);
    return token;
}

// What the buttons of the sheet show and allow.

QVariantMap TicketEventScreenState::actions() const
{
    // Separate keys say whether a button is shown and whether it can be pressed: "buy" follows the
    // sign-in, "buyEnabled" the state of the event. Without an event the map stops at "share" and
    // "signIn", and the other keys are missing.
    QVariantMap actions;
    const bool signedIn = guard_->signedIn();
    actions.insert(QStringLiteral("share"), !transport_);
    actions.insert(QStringLiteral("signIn"), !signedIn);
    if (!event_)
        return actions;
    const OrderedJson &event = *event_;
    const bool allowed = canAct();
    const QString status = textOf(event, u"status");
    const bool cancelled = status == u"cancelled" || status == u"refundable";
    // The device's clock decides, and it is read at each call: the answers do not change by
    // themselves when the start or the end passes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<QDateTime> starts = ConfirmedReceipt::parseDate(event.value(u"starts_at"));
    const std::optional<QDateTime> ends = ConfirmedReceipt::parseDate(event.value(u"ends_at"));
    // For an event from 18:00 to 22:00, the owner can cancel at 17:59, can do neither from 18:00
    // to 21:59, and can ask the payout from 22:00 exactly. A date that cannot be read makes its
    // test false, so the action that depends on it is not offered.
    const bool notStarted = starts && *starts > now;
    const bool ended = ends && *ends <= now;
    const bool owner = isTrue(event, u"is_owner");
    actions.insert(QStringLiteral("buy"), signedIn);
    actions.insert(QStringLiteral("buyText"),
                   !transport_ ? QStringLiteral("Acheter des billets")
                   : textOf(event, u"transport_mode") == u"subscription" ? QStringLiteral("Acheter l’abonnement")
                                                                         : QStringLiteral("Acheter un titre"));
    actions.insert(QStringLiteral("buyEnabled"), allowed && isTrue(event, u"sales_open") && !cancelled
                                                     && status != u"paid" && status != u"completed");
    actions.insert(QStringLiteral("scan"), isTrue(event, u"can_scan"));
    actions.insert(QStringLiteral("scanText"), transport_ ? QStringLiteral("Contrôler un embarquement")
                                                          : QStringLiteral("Contrôler un billet"));
    actions.insert(QStringLiteral("scanEnabled"), allowed && !cancelled);
    actions.insert(QStringLiteral("owner"), owner);
    actions.insert(QStringLiteral("cancel"), owner && notStarted && !cancelled);
    actions.insert(QStringLiteral("payout"), owner && ended && !cancelled && status != u"paid");
    // A payable amount that is absent does not block the payout button, and the quote then settles
    // the matter. One that is present has to be accepted by financialAmountInput, a null being
    // passed as an empty text.
    const OrderedJson *payable = event.find(u"payable_amount");
    actions.insert(QStringLiteral("payoutEnabled"),
                   allowed && (!payable || financialAmountInput(payable->isNull() ? QString() : payable->scalarText())));
    actions.insert(QStringLiteral("allowed"), allowed);
    return actions;
}

// Opens one ticket in the dialog that suits it: the boarding one for transport, the private one
// otherwise. An unknown order, a missing event or a signed-out session is ignored without a
// message.
void TicketEventScreenState::showTicket(const QString &orderId, int ticketIndex)
{
    const std::optional<OrderedJson> order = ownOrder(orderId);
    if (!order || !event_ || !guard_->signedIn())
        return;
    const QList<OrderedJson> tickets = mapsOf(*order, u"tickets");
    // The index is the position in the order's ticket list, the same that orders() follows. The
    // list may have changed since it was drawn, so an index outside it is ignored.
    if (ticketIndex < 0 || ticketIndex >= tickets.size())
        return;
    MoneyDialogSession session{guard_->actorIdText(), guard_->userType()};
    // A copy: the fields added below stay out of the page's own orders.
    OrderedJson ticket = tickets.at(ticketIndex);
    if (transport_) {
        boarding_->show(service_.get(), std::move(session), *event_, std::move(ticket));
        return;
    }
    // The private dialog receives the ticket alone, without the event, so what it needs of the
    // event and the order is written into the ticket first. The boarding dialog gets the event as
    // its own argument.
    ticket.set(QStringLiteral("event_id"), event_->value(u"event_id"));
    ticket.set(QStringLiteral("event_title"), event_->value(u"title"));
    ticket.set(QStringLiteral("category_name"), order->value(u"category_name"));
    for (QStringView key : {QStringView(u"starts_at"), QStringView(u"ends_at"), QStringView(u"venue")}) {
        // Copied only if the event has the key, so a missing venue stays missing in the ticket
        // instead of becoming an empty entry.
        if (const OrderedJson *value = event_->find(key))
            ticket.set(key.toString(), *value);
    }
    private_->show(std::move(session), std::move(ticket));
}
