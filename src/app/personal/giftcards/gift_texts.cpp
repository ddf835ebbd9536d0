/*
 * Turns the JSON of gifts, gift movements and gift operations into French text for display. The
 * functions keep no state except one constant label table, so they can be called in any order.
 * tile() is the widest of them: it reads one gift object, passes its status through status() and
 * returns a map for the card. confirmedReceipt() stands apart and yields a receipt only for a
 * result that the caller declares confirmed.
 */
#include "personal/giftcards/gift_texts.h"

#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

#include <QHash>

namespace GiftTexts {

QString status(const OrderedJson &word)
{
    // Built on the first call and kept. Several words share a label, so "spent" and "exhausted"
    // both read "Entièrement utilisé".
    static const QHash<QString, QString> labels{
        {QStringLiteral("active"), QStringLiteral("Disponible chez le partenaire")},
        {QStringLiteral("spent"), QStringLiteral("Entièrement utilisé")},
        {QStringLiteral("exhausted"), QStringLiteral("Entièrement utilisé")},
        {QStringLiteral("returned"), QStringLiteral("Solde retourné au donateur")},
        {QStringLiteral("refunded"), QStringLiteral("Solde retourné au donateur")},
        {QStringLiteral("pending"), QStringLiteral("À confirmer par le bénéficiaire")},
        {QStringLiteral("completed"), QStringLiteral("Paiement confirmé")},
        {QStringLiteral("paid"), QStringLiteral("Paiement confirmé")},
        {QStringLiteral("declined"), QStringLiteral("Demande refusée")},
        {QStringLiteral("rejected"), QStringLiteral("Demande refusée")},
        {QStringLiteral("cancelled"), QStringLiteral("Demande annulée")},
        {QStringLiteral("expired"), QStringLiteral("Demande expirée")},
    };
    // A value that is not a string gets the same fallback as an unknown word, so a new status
    // still shows a text.
    return word.isString() ? labels.value(word.toString(), QStringLiteral("État à vérifier"))
                           : QStringLiteral("État à vérifier");
}

QString movementTitle(const OrderedJson &kind)
{
    // A kind that is not a string becomes an empty word, matches no branch and ends at the neutral
    // title.
    const QString word = kind.isString() ? kind.toString() : QString();
    if (word == u"purchase")
        return QStringLiteral("Financement du cadeau");
    if (word == u"redeem")
        return QStringLiteral("Paiement chez le partenaire");
    if (word == u"return")
        return QStringLiteral("Retour au compte d’origine");
    return QStringLiteral("Opération enregistrée");
}

std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &result, bool confirmed, const QString &title)
{
    // The reference is checked before anything is built, because it becomes the receipt's only
    // listed reference below.
    if (!confirmed || !ConfirmedReceipt::isValidReference(result.value(u"operation_id")))
        return std::nullopt;
    return ConfirmedReceipt::create(result.value(u"amount"), true, result.value(u"currency"),
                                    ConfirmedReceipt::parseDate(result.value(u"created_at")),
                                    {result.value(u"operation_id")}, title, ConfirmedReceipt::extrasOf(result));
}

QVariantMap tile(const OrderedJson &gift)
{
    const QString currency = text(gift, u"currency");
    const QString merchant = text(gift, u"merchant_name");
    QStringList lines;
    const OrderedJson product = gift.value(u"product");
    if (product.isObject())
        lines << text(product, u"name") << text(product, u"pickup_instructions");
    lines << QStringLiteral("Bénéficiaire : ") + text(gift, u"beneficiary_display_name")
          << accountAliasText(gift.value(u"beneficiary_account_label"))
          << QStringLiteral("Montant offert : ") + money(gift.value(u"amount"), currency);
    // Only the beneficiary sees the reserved balance, and an absent or null balance adds no line
    // instead of a made-up amount.
    if (isTrue(gift, u"is_beneficiary") && gift.contains(u"balance") && !gift.value(u"balance").isNull())
        lines << QStringLiteral("Solde réservé : ") + money(gift.value(u"balance"), currency);
    lines << status(gift.value(u"status"));
    // Drops the lines left empty by missing fields, such as a product without pickup instructions.
    // Lines with a fixed prefix are never empty, so they stay.
    lines.removeAll(QString());
    QVariantMap card;
    card.insert(QStringLiteral("giftId"), text(gift, u"gift_id"));
    card.insert(QStringLiteral("title"), merchant.isEmpty() ? QStringLiteral("Bon cadeau") : merchant);
    card.insert(QStringLiteral("lines"), lines);
    // Trimming only decides whether the message is blank. A real message keeps its own spaces and
    // line breaks.
    card.insert(QStringLiteral("message"), text(gift, u"message").trimmed().isEmpty() ? QString() : text(gift, u"message"));
    return card;
}

} // namespace GiftTexts
