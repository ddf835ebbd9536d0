/*
 * Turns the amounts and payout rows handed in by the page into display texts and cards. The
 * setters store raw values and emit the one shared changed(); the texts and cards are then
 * computed from those values at each read, with nothing cached. Values pass through JSON first, so
 * amounts and row fields are read by the same scalar-text rule.
 */
#include "foundation/groupfinance/reserved_payout_panel_state.h"

#include "client/json/ordered_json.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

#include <QJsonValue>

namespace {

// A QML value as the service's JSON (texts stay texts; a number keeps its
// shortest exact text).
OrderedJson jsonOf(const QVariant &value)
{
    return OrderedJson::fromQJson(QJsonValue::fromVariant(value));
}

QString text(const OrderedJson &row, QStringView key)
{
    return row.value(key).scalarText();
}

} // namespace

ReservedPayoutPanelState::ReservedPayoutPanelState(QObject *parent)
    : QObject(parent)
{
}

void ReservedPayoutPanelState::setCurrency(const QString &currency)
{
    // An equal value returns without a signal: changed() serves all the properties, so each
    // emission makes QML read the cards and texts again.
    if (currency == currency_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

void ReservedPayoutPanelState::setPaidAmount(const QVariant &value)
{
    if (value == paid_)
        return;
    paid_ = value;
    Q_EMIT changed();
}

void ReservedPayoutPanelState::setPayableAmount(const QVariant &value)
{
    if (value == payable_)
        return;
    payable_ = value;
    Q_EMIT changed();
}

void ReservedPayoutPanelState::setProtectedAmount(const QVariant &value)
{
    if (value == protected_)
        return;
    protected_ = value;
    Q_EMIT changed();
}

void ReservedPayoutPanelState::setPayouts(const QVariantList &rows)
{
    if (rows == payouts_)
        return;
    payouts_ = rows;
    Q_EMIT changed();
}

QString ReservedPayoutPanelState::paidText() const
{
    // Formatted at read time, so a change of currency reaches the text without the amount being
    // set again.
    return financialMoneyText(jsonOf(paid_).scalarText(), currency_);
}

QString ReservedPayoutPanelState::payableText() const
{
    return financialMoneyText(jsonOf(payable_).scalarText(), currency_);
}

QString ReservedPayoutPanelState::protectedText() const
{
    return financialMoneyText(jsonOf(protected_).scalarText(), currency_);
}

QVariantList ReservedPayoutPanelState::cards() const
{
    QVariantList cards;
    for (const QVariant &row : payouts_) {
        const OrderedJson payout = jsonOf(row);
        // Rows that are not objects are skipped, so there can be fewer cards than payouts and a
        // card's position need not be its row's position.
        if (payout.isObject())
            cards.append(cardOf(payout, currency_));
    }
    return cards;
}

QVariantMap ReservedPayoutPanelState::cardOf(const OrderedJson &payout, const QString &currency)
{
    const QString remaining = text(payout, u"remaining_reserved_amount");
    // The headline depends on whether financialAmountInput() accepts the remaining reserve: a
    // value makes the payout partial, no value makes it final.
    const bool partial = financialAmountInput(remaining).has_value();
    QString holder = text(payout, u"beneficiary_display_name");
    // The beneficiary's name comes first, then the organizer's, then a fixed text, so the holder
    // line does not end after its prefix.
    if (holder.isEmpty())
        holder = text(payout, u"organizer_display_name");
    if (holder.isEmpty())
        holder = QStringLiteral("Titulaire non renseigné");
    // Read ahead of the map because an empty label must give an empty labelText, not a prefix with
    // nothing behind it.
    const QString label = text(payout, u"destination_account_label");
    QVariantMap card{
        {QStringLiteral("operationId"), text(payout, u"operation_id")},
        {QStringLiteral("headline"), (partial ? QStringLiteral("Versement partiel confirmé") : QStringLiteral("Versement final confirmé"))
                                         + QStringLiteral(" : ") + financialMoneyText(text(payout, u"amount"), currency)},
        {QStringLiteral("referenceText"), QStringLiteral("Référence : ") + text(payout, u"operation_id")},
        {QStringLiteral("accountText"), QStringLiteral("Compte destinataire : ") + text(payout, u"destination_account_number")},
        {QStringLiteral("holderText"), QStringLiteral("Titulaire — profil actuel : ") + holder},
        {QStringLiteral("labelText"), label.isEmpty() ? QString() : QStringLiteral("Libellé du compte : ") + label},
        {QStringLiteral("reserveText"), QStringLiteral("Réserve après ce versement : ") + financialMoneyText(remaining, currency)},
    };
    // The parsed date is used twice below: as the receipt's date, and through has_value() as the
    // argument that says whether there is one.
    const std::optional<QDateTime> paidAt = ConfirmedReceipt::parseDate(payout.value(u"paid_at"));
    const std::vector<OrderedJson> references{payout.value(u"operation_id")};
    const std::optional<ConfirmedReceipt> receipt = ConfirmedReceipt::create(
        payout.value(u"amount"), paidAt.has_value(), OrderedJson(currency), paidAt, references, receiptTitle);
    // The key is inserted even when no receipt could be made; the invalid QVariant is what QML
    // sees as undefined.
    card.insert(QStringLiteral("receipt"), receipt ? QVariant::fromValue(*receipt) : QVariant());
    return card;
}
