/*
 * Turns the JSON records of shared expenses into French display text, a payment receipt and the
 * map behind an expense card. The functions keep no state and work on the record they are given.
 * The card is built from the status, text and money helpers, so a change in one of those also
 * changes the card. Unknown status words and blank terms fall back to a fixed text, while a list
 * of the wrong type throws.
 */
#include "personal/expenses/sharemix_texts.h"

#include "client/core/wallet_exception.h"
#include "foundation/shell/money_input.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "personal/transfers/account_identity_text.h"

namespace ShareMixTexts {

QString status(const OrderedJson &word)
{
    // A value that is not a string becomes an empty one, which matches no word below and ends at
    // the last return.
    const QString value = word.isString() ? word.toString() : QString();
    if (value == u"open")
        return QStringLiteral("Partage ouvert");
    if (value == u"closed")
        return QStringLiteral("Partage clôturé");
    if (value == u"settled")
        return QStringLiteral("Parts réglées");
    if (value == u"own")
        return QStringLiteral("Part du créateur, sans virement");
    if (value == u"pending")
        return QStringLiteral("À régler librement");
    if (value == u"paid")
        return QStringLiteral("Part payée");
    if (value == u"declined")
        return QStringLiteral("Part refusée");
    return QStringLiteral("État à vérifier");
}

QList<OrderedJson> maps(const OrderedJson *value)
{
    QList<OrderedJson> items;
    if (!value)
        return items;
    if (!value->isArray())
        throw WalletException(GroupFinanceGuard::connectionFailedText);
    for (const OrderedJson &item : value->elements()) {
        // Elements that are not objects are dropped without an error, so the result can be shorter
        // than the list: two objects and a number give two items.
        if (item.isObject())
            items.append(item);
    }
    return items;
}

std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &payment, bool confirmed)
{
    ConfirmedReceiptExtras extras;
    // The fee and the total are passed on as read, with no check here that they add up with the
    // amount.
    extras.fee = payment.value(u"fee_amount");
    extras.totalDebited = payment.value(u"total_debited");
    return ConfirmedReceipt::create(payment.value(u"amount"), confirmed, payment.value(u"currency"),
                                    ConfirmedReceipt::parseDate(payment.value(u"created_at")),
                                    {payment.value(u"operation_id")}, QStringLiteral("Paiement ShareMix"), extras);
}

QString text(const OrderedJson &record, QStringView key)
{
    return record.value(key).scalarText();
}

QString money(const OrderedJson &record, QStringView key, const QString &currency)
{
    return financialMoneyText(text(record, key), currency);
}

QString date(const OrderedJson &value)
{
    return ticketDate(value);
}

QString terms(const OrderedJson &record)
{
    const QString own = text(record, u"terms_text");
    // Terms made only of spaces count as missing. Terms that are kept come back untrimmed.
    return own.trimmed().isEmpty() ? defaultTerms : own;
}

QVariantMap card(const OrderedJson &expense)
{
    // Read once and applied to the total, paid and pending amounts, so the card shows a single
    // currency.
    const QString currency = text(expense, u"currency");
    QVariantMap card{
        {QStringLiteral("expenseId"), text(expense, u"expense_id")},
        {QStringLiteral("title"), text(expense, u"title")},
        {QStringLiteral("totalText"), QStringLiteral("Avance déclarée : ") + money(expense, u"total_amount", currency)},
        {QStringLiteral("creatorText"), QStringLiteral("Créateur : ") + text(expense, u"creator_display_name")
                                            + QStringLiteral(" · ") + text(expense, u"destination_account_masked")
                                            + u'\n' + accountAliasText(expense.value(u"creator_account_label"))},
        {QStringLiteral("statusText"), status(expense.value(u"status"))},
    };
    const OrderedJson *paid = expense.find(u"paid_amount");
    // An absent or null amount leaves its key out of the map, so the view must cope with a missing
    // key. An amount of zero is still inserted.
    if (paid && !paid->isNull())
        card.insert(QStringLiteral("paidText"), QStringLiteral("Parts payées : ") + money(expense, u"paid_amount", currency));
    const OrderedJson *pending = expense.find(u"pending_amount");
    if (pending && !pending->isNull())
        card.insert(QStringLiteral("pendingText"),
                    QStringLiteral("Parts en attente : ") + money(expense, u"pending_amount", currency));
    return card;
}

} // namespace ShareMixTexts
