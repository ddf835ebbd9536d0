/*
 * Turns the fields of a pot into the French text its pages show, and checks typed amounts. Values
 * that are not recognised get a fallback text, while an amount that does not fit gives nothing.
 */
#include "personal/collectionpots/cagnotte_texts.h"

#include "client/json/ordered_json.h"
#include "foundation/shell/money_input.h"


namespace CagnotteTexts {

QString status(const OrderedJson &value)
{
    // A value that is not a string becomes an empty word, matches no status and ends at the last
    // label.
    const QString word = value.isString() ? value.toString() : QString();
    if (word == u"open")
        return QStringLiteral("Collecte ouverte");
    if (word == u"closed")
        return QStringLiteral("Collecte clôturée");
    if (word == u"refundable")
        return QStringLiteral("Remboursements ouverts");
    if (word == u"paid")
        return QStringLiteral("Versée au bénéficiaire");
    if (word == u"held")
        return QStringLiteral("Participation enregistrée");
    if (word == u"refunded")
        return QStringLiteral("Participation remboursée");
    return QStringLiteral("État à vérifier");
}

QString date(const OrderedJson &value)
{
    return ticketDate(value);
}

QString terms(const OrderedJson &pot)
{
    const OrderedJson *own = pot.find(u"terms_text");
    if (own && own->isString())
        return own->toString();
    // A missing or unknown mode reads as a free collection.
    if (pot.value(u"mode").toString() == u"target_required")
        return QStringLiteral(
            "Objectif requis : si la cible n’est pas atteinte à la clôture, chaque participant peut demander le "
            "remboursement vers son compte source. Si elle est atteinte, le solde peut être versé au bénéficiaire "
            "fixe après confirmation de l’organisateur.");
    return QStringLiteral(
        "Collecte libre : après la clôture, le solde peut être versé au bénéficiaire fixe même si l’objectif "
        "indicatif n’est pas atteint. Les remboursements sont ouverts si l’organisateur annule avant versement.");
}

} // namespace CagnotteTexts

std::optional<QString> cagnotteAmount(QStringView typed)
{
    const std::optional<QString> exact = normalizeMoneyInput(typed, false);
    // The normalized text must end in two zeros, which are then cut off: "12.5000" gives "12.50",
    // while "12.3450" is refused rather than rounded.
    if (!exact || !exact->endsWith(u"00"))
        return std::nullopt;
    return exact->chopped(2);
}
