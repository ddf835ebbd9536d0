// What the network page reads from its state: the labels, the lists of
// places, requests and sendings, and the receipt shown.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state_internal.h"

// ---- reading ----------------------------------------------------------------------------

QString CabineNetworkScreenState::statusLabel(const QString &word)
{
    // Built once, on the first call. A word that is not in the table, the empty one included, gets
    // the neutral label and is not shown raw.
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending"), QStringLiteral("En attente")},
        {QStringLiteral("confirmed"), QStringLiteral("Espèces confirmées")},
        {QStringLiteral("unavailable"), QStringLiteral("Indisponible")},
        {QStringLiteral("funded"), QStringLiteral("Financé")},
        {QStringLiteral("expired"), QStringLiteral("Expiré")},
        {QStringLiteral("payout_claimed"), QStringLiteral("Remise prise en charge")},
        {QStringLiteral("paid"), QStringLiteral("Remis")},
        {QStringLiteral("refund_ready"), QStringLiteral("À restituer à l’origine")},
        {QStringLiteral("refund_claimed"), QStringLiteral("Restitution prise en charge")},
        {QStringLiteral("refunded"), QStringLiteral("Restitué")},
    };
    return labels.value(word, QStringLiteral("État à vérifier"));
}

QStringList CabineNetworkScreenState::actionsOf(const OrderedJson &transfer)
{
    // The side, the state and the claimant decide together, and any side other than "origin"
    // counts as the arrival side. A funded sending at its origin, issued by this user, gives
    // reveal and claim_refund; the same sending at the arrival side gives claim alone.
    const bool origin = textOf(transfer, u"side") == u"origin";
    const QString state = textOf(transfer, u"state");
    const bool claimedByMe = isTrue(transfer, u"claimed_by_me");
    QStringList actions;
    if (!origin && state == u"funded")
        actions.append(QStringLiteral("claim"));
    if (origin && state == u"funded" && isTrue(transfer, u"issued_by_me"))
        actions.append(QStringLiteral("reveal"));
    // A restitution can be started from three states, so the origin need not wait for the sending
    // to expire.
    if (origin && (state == u"funded" || state == u"expired" || state == u"refund_ready"))
        actions.append(QStringLiteral("claim_refund"));
    if (!origin && state == u"payout_claimed" && claimedByMe)
        actions.append(QStringLiteral("pay"));
    if (origin && state == u"refund_claimed" && claimedByMe)
        actions.append(QStringLiteral("refund"));
    // Release is for someone other than the claimant. The claimant gets pay or refund in the same
    // states, so release never stands beside either of them.
    if (!claimedByMe && ((!origin && state == u"payout_claimed") || (origin && state == u"refund_claimed")))
        actions.append(QStringLiteral("release"));
    return actions;
}

QString CabineNetworkScreenState::validityText(const QString &expiresAt)
{
    const std::optional<QDateTime> when = ConfirmedReceipt::parseDate(expiresAt);
    // A date that cannot be read is shown as received, so the line still tells the reader
    // something.
    if (!when || !when->isValid())
        return expiresAt;
    return Formatter::formatKinshasaDateTime(*when);
}

std::optional<ConfirmedReceipt> CabineNetworkScreenState::transferReceipt(const OrderedJson &transfer)
{
    if (!transfer.isObject())
        return std::nullopt;
    const QString state = textOf(transfer, u"state");
    // Only a settled sending has a receipt. One that is merely taken in charge gives nothing, and
    // the handover step relies on that to fall back on a receipt built from its review.
    const bool confirmed = state == u"paid" || state == u"refunded";
    if (!confirmed)
        return std::nullopt;
    const std::optional<QDateTime> date = ConfirmedReceipt::parseDate(transfer.value(u"settled_at"));
    const std::vector<OrderedJson> references{transfer.value(u"transfer_id")};
    const bool back = state == u"refunded";
    const QString title = back ? QStringLiteral("Restitution de transfert en cabine")
                               : QStringLiteral("Retrait de transfert en cabine");
    // Handed over, the recipient gets the amount sent from the cash of the
    // point of arrival; given back, the sender gets all he paid (the fee
    // included) from the point of departure. No fee is taken at the desk.
    const OrderedJson *total = outcome_members::member(transfer, u"total_cash");
    // With amount 100 and total_cash 103, a paid sending gives a receipt of 100 and a refunded one
    // gives 103. A refunded row with total_cash missing or null falls back on amount.
    const OrderedJson amount = back && total && !total->isNull() ? *total : transfer.value(u"amount");
    ConfirmedReceiptExtras extras;
    extras.fee = OrderedJson(QStringLiteral("0"));
    // With the fee at 0, the total debited has to equal the amount or the figures on the receipt
    // would not add up.
    extras.totalDebited = amount;
    const QString place = textOf(transfer, back ? u"origin_name" : u"destination_name").trimmed();
    // A blank name leaves the member unset, so the receipt never shows "Caisse de " with nothing
    // after it.
    if (!place.isEmpty())
        extras.payer = QStringLiteral("Caisse de ") + place;
    const QString person = textOf(transfer, back ? u"sender_name" : u"recipient_name").trimmed();
    if (!person.isEmpty())
        extras.payee = person;
    return ConfirmedReceipt::create(amount, confirmed, transfer.value(u"currency"), date, references, title, extras);
}

const OrderedJson *CabineNetworkScreenState::originRow() const
{
    const int index = cabineNetworkIndexOf(origins_, originId_);
    // The pointer leads into origins_ and is valid only until that list is replaced, as
    // refreshBody does. Use it at once and do not hold it across a co_await.
    return index >= 0 ? &origins_[std::size_t(index)] : nullptr;
}

QVariantList CabineNetworkScreenState::origins() const
{
    return cabineNetworkPlaces(origins_);
}

int CabineNetworkScreenState::originIndex() const
{
    // Gives -1 when no origin is chosen or when the chosen one is not in the list.
    return cabineNetworkIndexOf(origins_, originId_);
}

QVariantList CabineNetworkScreenState::destinations() const
{
    return cabineNetworkPlaces(destinations_);
}

int CabineNetworkScreenState::destinationIndex() const
{
    return cabineNetworkIndexOf(destinations_, destinationId_);
}

QVariantList CabineNetworkScreenState::requests() const
{
    // The entries keep the order of requests_, because the position of an entry is the index that
    // answerRequest takes. Sorting or filtering here would answer the wrong request.
    QVariantList list;
    for (const OrderedJson &row : requests_) {
        const QString state = textOf(row, u"state");
        list.append(QVariantMap{
            {QStringLiteral("line"), financialMoneyText(cabineNetworkShown(row, u"amount"), cabineNetworkShown(row, u"currency"))
                                         + QStringLiteral(" · ") + cabineNetworkShown(row, u"location_name")},
            {QStringLiteral("stateLabel"), statusLabel(state)},
            // Who asked, when the service names him.
            {QStringLiteral("requester"), textOf(row, u"customer_name").isEmpty()
                                              ? QString()
                                              : QStringLiteral("Demandé par ") + textOf(row, u"customer_name")},
            {QStringLiteral("pending"), state == u"pending"}});
    }
    return list;
}

QVariantList CabineNetworkScreenState::transfers() const
{
    QVariantList list;
    for (const OrderedJson &row : transfers_) {
        QVariantList actions;
        // While the transfers are stale the rows stay visible but carry no action, which matches
        // the check in transferAction. As in the list of requests, the order must stay that of
        // transfers_.
        for (const QString &action : transfersStale_ ? QStringList() : actionsOf(row))
            actions.append(QVariantMap{{QStringLiteral("action"), action},
                                       {QStringLiteral("label"), cabineNetworkActionLabel(action)}});
        // Built once per row, so hasReceipt and receipt cannot disagree.
        const std::optional<ConfirmedReceipt> receipt = transferReceipt(row);
        list.append(QVariantMap{
            {QStringLiteral("title"), cabineNetworkShown(row, u"recipient_name") + QStringLiteral(" · ")
                                          + financialMoneyText(cabineNetworkShown(row, u"amount"),
                                                               cabineNetworkShown(row, u"currency"))},
            {QStringLiteral("route"), cabineNetworkShown(row, u"origin_name") + QStringLiteral(" → ")
                                          + cabineNetworkShown(row, u"destination_name") + QStringLiteral(" · ")
                                          + statusLabel(textOf(row, u"state"))},
            // The short form a person reads out, never the whole id.
            {QStringLiteral("reference"), QStringLiteral("Réf. ") + DisplayLabels::shortReference(cabineNetworkShown(row, u"transfer_id"))},
            {QStringLiteral("hasReceipt"), receipt.has_value()},
            {QStringLiteral("receipt"), receipt ? QVariant::fromValue(*receipt) : QVariant()},
            {QStringLiteral("actions"), actions}});
    }
    return list;
}

QString CabineNetworkScreenState::receiptTitle() const
{
    if (!receipt_)
        return QString();
    return statusLabel(textOf(*receipt_, u"state")) + QStringLiteral(" · ")
        + financialMoneyText(cabineNetworkShown(*receipt_, u"amount"), cabineNetworkShown(*receipt_, u"currency"));
}

QString CabineNetworkScreenState::receiptReference() const
{
    return receipt_ ? QStringLiteral("Référence ") + DisplayLabels::shortReference(cabineNetworkShown(*receipt_, u"transfer_id"))
                    : QString();
}

QString CabineNetworkScreenState::pickupCode() const
{
    if (!receipt_)
        return QString();
    const OrderedJson *code = receipt_->find(u"pickup_code");
    // Only a string counts as a code. A missing member, a null or a number gives empty text, and
    // the pickup and validity lines then disappear with it.
    return code && code->isString() ? code->toString() : QString();
}

QString CabineNetworkScreenState::pickupLine() const
{
    // A code that is not empty also proves that receipt_ is set, which is why it can be
    // dereferenced below without another test.
    if (pickupCode().isEmpty())
        return QString();
    return QStringLiteral("Code réservé au destinataire, point ") + cabineNetworkShown(*receipt_, u"destination_name")
        + u'.';
}

QString CabineNetworkScreenState::validityLine() const
{
    if (pickupCode().isEmpty())
        return QString();
    const OrderedJson *expires = receipt_->find(u"expires_at");
    // Without a readable expiry the whole line is left out, so the code can still be shown without
    // a claim about its validity.
    if (!expires || !expires->isString())
        return QString();
    return QStringLiteral("Valable jusqu’au ") + validityText(expires->toString()) + u'.';
}

ConfirmedReceipt CabineNetworkScreenState::confirmedReceipt() const
{
    if (!receipt_)
        return ConfirmedReceipt();
    // A default receipt stands both for no receipt card at all and for a card whose sending is not
    // yet settled.
    return transferReceipt(*receipt_).value_or(ConfirmedReceipt());
}

bool CabineNetworkScreenState::rowCurrent(int index) const
{
    // The lower bound is tested as well as the upper one, since an index of -1 means no row.
    return current() && index >= 0 && index < int(transfers_.size());
}
