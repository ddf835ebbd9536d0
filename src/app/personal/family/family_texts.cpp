/*
 * Turns the service's JSON into the French labels, card maps and receipts the family pages show.
 * The card builders collect their lines in display order, then strip the empty ones, so a missing
 * optional text leaves no gap. receiptCard also runs its item through confirmedReceipt, which
 * gives the card a receipt to open when the reference is valid. Apart from amount, which refuses
 * bad input, the functions fall back on a default wording or an absent value.
 */
#include "personal/family/family_texts.h"

#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

#include <QStringList>

namespace FamilyTexts {

QString status(const OrderedJson &word)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("created"), QStringLiteral("Foyer créé")},
        {QStringLiteral("updated"), QStringLiteral("Plafonds mis à jour")},
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("invited"), QStringLiteral("Invitation en attente")},
        {QStringLiteral("pending"), QStringLiteral("Demande en attente")},
        {QStringLiteral("paid"), QStringLiteral("Versement confirmé")},
        {QStringLiteral("declined"), QStringLiteral("Refusé")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé")},
        {QStringLiteral("expired"), QStringLiteral("Expiré à la fin du mois")},
        {QStringLiteral("revoked"), QStringLiteral("Accès révoqué")},
        {QStringLiteral("left"), QStringLiteral("Foyer quitté")},
    };
    // A word that is unknown or not a string reads as a state to check, so a new status is never
    // shown raw or taken for a known one.
    return word.isString() ? labels.value(word.toString(), QStringLiteral("État à vérifier"))
                           : QStringLiteral("État à vérifier");
}

QString category(const OrderedJson &word)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("groceries"), QStringLiteral("Alimentation")},
        {QStringLiteral("transport"), QStringLiteral("Transport")},
        {QStringLiteral("health"), QStringLiteral("Santé")},
        {QStringLiteral("housing"), QStringLiteral("Logement")},
        {QStringLiteral("education"), QStringLiteral("Éducation")},
        {QStringLiteral("other"), QStringLiteral("Autre")},
    };
    // Unlike a status, an unknown category is shown as it came: the key serves as its own default.
    const QString key = word.scalarText();
    return labels.value(key, key);
}

std::optional<QString> amount(QStringView text, bool allowZero)
{
    // The normal form carries four decimals, of which a family amount keeps two. "12.5000" ends in
    // "00" and becomes "12.50"; "12.3450" is refused rather than rounded. The dot's index equals
    // the number of integer digits, so an index above 14 means too many.
    const std::optional<QString> normal = normalizeMoneyInput(text, allowZero);
    if (!normal || !normal->endsWith(u"00") || normal->indexOf(u'.') > 14)
        return std::nullopt;
    return normal->chopped(2);
}

std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &receipt, bool confirmed)
{
    // A receipt needs both the caller's confirmation and a valid operation reference; failing
    // either, there is none.
    if (!confirmed || !ConfirmedReceipt::isValidReference(receipt.value(u"operation_id")))
        return std::nullopt;
    // The household by its name.
    const QString household = text(receipt, u"family_name").simplified();
    // simplified() turns a name made of blanks into an empty one, which then takes the plain title
    // instead of ending in a dangling separator.
    const QString title = household.isEmpty() ? QStringLiteral("Versement Famille")
                                              : QStringLiteral("Versement Famille · ") + household;
    // A payee found in the receipt's extras wins; the member's display name only fills the gap,
    // and a blank name leaves the payee unset.
    ConfirmedReceiptExtras extras = ConfirmedReceipt::extrasOf(receipt);
    if (!extras.payee && !text(receipt, u"member_display_name").simplified().isEmpty())
        extras.payee = text(receipt, u"member_display_name").simplified();
    return ConfirmedReceipt::create(receipt.value(u"amount"), true, receipt.value(u"currency"),
                                    ConfirmedReceipt::parseDate(receipt.value(u"paid_at")),
                                    {receipt.value(u"operation_id")}, title, extras);
}

QVariantMap receiptCard(const OrderedJson &item)
{
    const QString currency = text(item, u"currency");
    QStringList lines;
    lines << text(item, u"family_name") + QStringLiteral(" · ") + money(item.value(u"amount"), currency)
          << QStringLiteral("Montant versé à ") + text(item, u"member_display_name")
          << accountAliasText(item.value(u"member_account_label"));
    // The note appears only when the item says its names come from current profiles, since those
    // may differ from the names at the time of payment.
    if (text(item, u"identity_context") == u"current_profile")
        lines << QStringLiteral("Noms issus des profils actuels des titulaires.");
    lines << QStringLiteral("Catégorie : ") + category(item.value(u"category")) + QStringLiteral(" · Mois : ")
            + text(item, u"period_key") + QStringLiteral(" (Kinshasa)")
          << QStringLiteral("Compte destinataire : ") + text(item, u"destination_account_number")
          << QStringLiteral("Compte responsable : ") + text(item, u"source_account_masked");
    if (const std::optional<QString> payer = ConfirmedReceipt::payerOf(item))
        lines << QStringLiteral("Payé par : ") + *payer;
    lines << QStringLiteral("Frais : ") + money(item.value(u"fee_amount"), currency)
          << QStringLiteral("Versé le ") + date(item.value(u"paid_at")) + QStringLiteral(" (Kinshasa)")
          << QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(item, u"operation_id"));
    // Removes only wholly empty lines, such as an account alias without text. A line with a label
    // stays even if its value is missing, because the label itself is text.
    lines.removeAll(QString());
    QVariantMap card;
    card.insert(QStringLiteral("operationId"), text(item, u"operation_id"));
    card.insert(QStringLiteral("lines"), lines);
    // Items of the receipts list count as confirmed, so a card lacks its receipt when the
    // operation id is not a valid reference. The card still shows its lines.
    const std::optional<ConfirmedReceipt> receipt = confirmedReceipt(item, true);
    card.insert(QStringLiteral("hasReceipt"), receipt.has_value());
    card.insert(QStringLiteral("receipt"), receipt ? QVariant::fromValue(*receipt) : QVariant());
    return card;
}

QVariantMap familyCard(const OrderedJson &family)
{
    QStringList lines;
    lines << text(family, u"name") << QStringLiteral("Responsable : ") + text(family, u"owner_display_name")
          << accountAliasText(family.value(u"owner_account_label"))
          << QStringLiteral("Devise du foyer : ") + text(family, u"currency");
    // Tested before it is added: with its label in front, the line would not be empty and the
    // clean-up below would keep it.
    const QString masked = text(family, u"source_account_masked");
    if (!masked.isEmpty())
        lines << QStringLiteral("Compte responsable fixe : ") + masked;
    QVariantMap card;
    card.insert(QStringLiteral("familyId"), text(family, u"family_id"));
    // The name is taken out before empty lines are removed. In the other order, a household
    // without a name would get the "Responsable" line as its title.
    card.insert(QStringLiteral("title"), lines.takeFirst());
    lines.removeAll(QString());
    card.insert(QStringLiteral("lines"), lines);
    // Only an is_owner flag that reads as true gives the owner's wording; a missing flag reads as
    // member.
    card.insert(QStringLiteral("roleText"), isTrue(family, u"is_owner") ? QStringLiteral("Vous êtes responsable")
                                                                        : QStringLiteral("Vous êtes membre"));
    return card;
}

} // namespace FamilyTexts
