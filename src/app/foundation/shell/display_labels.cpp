/*
 * Turns the service's words into French display text through constant hash tables, one for each
 * family of words. Each table function hands its word to one shared lookup, which normalises the
 * spelling, searches only the table it was given and falls back to a readable form of the word
 * itself. The other functions shape ids, names and lists of parts without any table. Nothing is
 * kept between calls except the tables, each built on the first call that needs it.
 */
#include "display_labels.h"

#include <QHash>

namespace {

using Table = QHash<QString, QString>;

// Matches the word as a whole after normalising it, with no search by prefix or part:
// "tontine_bonus" does not borrow the label of "tontine" and comes out as "Tontine bonus". A miss
// is not an error, so callers have nothing to check and get a text in every case.
QString lookUp(const Table &table, QStringView word)
{
    // The keys of the tables are in lower case with underscores, so the word is brought to that
    // form first: " Pending-Review " and "pending review" both become "pending_review". Each
    // hyphen or inner space gives one underscore, so two spaces in a row give two and find no key.
    // QString::toLower() does not depend on the system locale, which keeps the match the same on
    // every machine.
    const QString key = word.trimmed().toString().toLower().replace(u'-', u'_').replace(u' ', u'_');
    // A null view, an empty word and one made only of spaces all end here, with the same dash that
    // readable() gives.
    if (key.isEmpty())
        return QStringLiteral("—");
    // One search answers both whether the key exists and what its label is.
    const auto found = table.constFind(key);
    // The fallback receives the original word, not the key, so its capitals and hyphens survive:
    // "KYC-check" stays "KYC-check", where the key would have given "Kyc check".
    return found != table.constEnd() ? *found : DisplayLabels::readable(word);
}

} // namespace

// Changes only the underscores, the outer spaces and the first letter. The letters after the first
// keep their case: "awaiting_KYC" gives "Awaiting KYC".
QString DisplayLabels::readable(QStringView word)
{
    // Trimmed before the capital is set, because index 0 would otherwise be the space in front: "
    // new_state" gives "New state".
    QString text = word.trimmed().toString();
    text.replace(u'_', u' ');
    // Must stay ahead of the write to text[0] below, which needs at least one character.
    if (text.isEmpty())
        return QStringLiteral("—");
    // Replaces one character by one character, so the length does not change. A digit or a letter
    // already in capital stays as it is: "3d_secure" gives "3d secure".
    text[0] = text.at(0).toUpper();
    return text;
}

// Scans the id once from the left, and separators do not count towards the eight: "ab-12-cd-345"
// gives "AB12CD34". A shorter id gives a shorter reference with no padding, "a-1" giving "A1". Ids
// that share their first eight kept characters share a reference, so it is for reading and cannot
// serve as a key.
QString DisplayLabels::shortReference(QStringView id)
{
    QString reference;
    for (const QChar c : id) {
        // Tested before the next character is looked at, so the result never grows past eight and
        // the rest of a long id is not handled.
        if (reference.size() == 8)
            break;
        // isLetterOrNumber() accepts letters and digits of every script, so the limit of 128
        // narrows the choice to ASCII. An "é" is skipped, not turned into "E".
        if (c.isLetterOrNumber() && c.unicode() < 128)
            reference.append(c.toUpper());
    }
    // An id with no ASCII letter or digit, such as "--", also gives an empty text here, not the
    // dash that readable() uses.
    return reference;
}

// Chooses between "d’" and "de " from the first letter alone, then puts the trimmed name after it:
// " Écosse" gives "d’Écosse" and "Goma" gives "de Goma". The accent and the capital are removed
// only from the copy used for the test.
QString DisplayLabels::ofName(QStringView name)
{
    const QString trimmed = name.trimmed().toString();
    // A blank name gives an empty text instead of a lone "de ". The return also protects at(0)
    // below, which needs a character to read.
    if (trimmed.isEmpty())
        return QString();
    // The first letter without its accent: "É" and "Î" elide like "E" and "I".
    const QString first = QString(trimmed.at(0)).normalized(QString::NormalizationForm_D).left(1).toLower();
    // Plain lower-case letters are enough here because `first` was reduced to that form: "Ô" is
    // split into "O" and a combining accent, left(1) drops the accent and toLower() gives "o". An
    // accented letter added to this list would never match.
    static const QString elided = QStringLiteral("aeiouyh");
    // `first` holds a single character, so contains() works as a test of membership in the list.
    // The parentheses are needed: + binds tighter than ?:, so without them the name would be added
    // to "de " only and an elided name would be lost.
    return (elided.contains(first) ? QStringLiteral("d’") : QStringLiteral("de ")) + trimmed;
}

// Filters first and joins afterwards, so a separator can only stand between two kept texts: " Goma
// ", "", "Nord" give "Goma · Nord". The order of the parts is kept, and so are repeated ones.
QString DisplayLabels::joinedParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        // A part made only of spaces counts as empty. The trimmed text is the one stored, so no
        // stray spaces widen the gap around the separator.
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    }
    // A single kept part comes back alone, and none at all gives an empty string, not a dash.
    return kept.join(QStringLiteral(" · "));
}

// Several service words share one label, "processing" and "in_progress" both giving "En cours", so
// a label cannot be turned back into its word. Code that decides something from a status must test
// the service's word, not this text.
QString DisplayLabels::status(QStringView word)
{
    // Built once, on the first call, and reused by later ones; C++ makes the initialisation of a
    // local static thread-safe. Keys must be in lower case with underscores, because lookUp()
    // brings the word to that form and an entry written otherwise would never be found. Variant
    // spellings need entries of their own, as "cancelled" and "canceled" have. A key written twice
    // would keep the later label.
    static const Table table{
        {QStringLiteral("pending"), QStringLiteral("En attente")},
        {QStringLiteral("pending_review"), QStringLiteral("En cours d’examen")},
        {QStringLiteral("pending_approval"), QStringLiteral("En attente d’approbation")},
        {QStringLiteral("pending_payment"), QStringLiteral("Paiement en attente")},
        {QStringLiteral("awaiting_payment"), QStringLiteral("Paiement en attente")},
        {QStringLiteral("processing"), QStringLiteral("En cours")},
        {QStringLiteral("in_progress"), QStringLiteral("En cours")},
        {QStringLiteral("in_review"), QStringLiteral("En cours d’examen")},
        {QStringLiteral("under_review"), QStringLiteral("En cours d’examen")},
        {QStringLiteral("submitted"), QStringLiteral("Soumis")},
        {QStringLiteral("completed"), QStringLiteral("Terminé")},
        {QStringLiteral("complete"), QStringLiteral("Terminé")},
        {QStringLiteral("done"), QStringLiteral("Terminé")},
        {QStringLiteral("success"), QStringLiteral("Réussi")},
        {QStringLiteral("succeeded"), QStringLiteral("Réussi")},
        {QStringLiteral("successful"), QStringLiteral("Réussi")},
        {QStringLiteral("confirmed"), QStringLiteral("Confirmé")},
        {QStringLiteral("paid"), QStringLiteral("Payé")},
        {QStringLiteral("unpaid"), QStringLiteral("Impayé")},
        {QStringLiteral("partially_paid"), QStringLiteral("Payé en partie")},
        {QStringLiteral("overdue"), QStringLiteral("En retard")},
        {QStringLiteral("failed"), QStringLiteral("Échoué")},
        {QStringLiteral("error"), QStringLiteral("En erreur")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé")},
        {QStringLiteral("canceled"), QStringLiteral("Annulé")},
        {QStringLiteral("reversed"), QStringLiteral("Contrepassé")},
        {QStringLiteral("refunded"), QStringLiteral("Remboursé")},
        {QStringLiteral("expired"), QStringLiteral("Expiré")},
        {QStringLiteral("rejected"), QStringLiteral("Refusé")},
        {QStringLiteral("refused"), QStringLiteral("Refusé")},
        {QStringLiteral("declined"), QStringLiteral("Refusé")},
        {QStringLiteral("approved"), QStringLiteral("Approuvé")},
        {QStringLiteral("accepted"), QStringLiteral("Accepté")},
        {QStringLiteral("validated"), QStringLiteral("Validé")},
        {QStringLiteral("verified"), QStringLiteral("Vérifié")},
        {QStringLiteral("certified"), QStringLiteral("Certifié")},
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("trial"), QStringLiteral("Essai")},
        {QStringLiteral("inactive"), QStringLiteral("Inactif")},
        {QStringLiteral("enabled"), QStringLiteral("Activé")},
        {QStringLiteral("disabled"), QStringLiteral("Désactivé")},
        {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
        {QStringLiteral("blocked"), QStringLiteral("Bloqué")},
        {QStringLiteral("locked"), QStringLiteral("Verrouillé")},
        {QStringLiteral("frozen"), QStringLiteral("Gelé")},
        {QStringLiteral("closed"), QStringLiteral("Fermé")},
        {QStringLiteral("open"), QStringLiteral("Ouvert")},
        {QStringLiteral("opened"), QStringLiteral("Ouvert")},
        {QStringLiteral("draft"), QStringLiteral("Brouillon")},
        {QStringLiteral("scheduled"), QStringLiteral("Planifié")},
        {QStringLiteral("resolved"), QStringLiteral("Résolu")},
        {QStringLiteral("archived"), QStringLiteral("Archivé")},
        {QStringLiteral("uncertain"), QStringLiteral("À vérifier")},
        {QStringLiteral("unknown"), QStringLiteral("Inconnu")},
        {QStringLiteral("matched"), QStringLiteral("Rapproché")},
        {QStringLiteral("mismatch"), QStringLiteral("Écart")},
        {QStringLiteral("mismatched"), QStringLiteral("Écart")},
        {QStringLiteral("operational"), QStringLiteral("Opérationnel")},
        {QStringLiteral("degraded"), QStringLiteral("Dégradé")},
        {QStringLiteral("down"), QStringLiteral("Hors service")},
        {QStringLiteral("offline"), QStringLiteral("Hors ligne")},
        {QStringLiteral("online"), QStringLiteral("En ligne")},
        {QStringLiteral("sandbox"), QStringLiteral("Bac à sable")},
        {QStringLiteral("minor"), QStringLiteral("Mineur")},
        {QStringLiteral("major"), QStringLiteral("Majeur")},
        {QStringLiteral("critical"), QStringLiteral("Critique")},
        {QStringLiteral("low"), QStringLiteral("Faible")},
        {QStringLiteral("medium"), QStringLiteral("Moyen")},
        {QStringLiteral("high"), QStringLiteral("Élevé")},
        {QStringLiteral("ready"), QStringLiteral("Prêt")},
        {QStringLiteral("issued"), QStringLiteral("Émis")},
        {QStringLiteral("used"), QStringLiteral("Utilisé")},
        {QStringLiteral("settled"), QStringLiteral("Réglé")},
        {QStringLiteral("sent"), QStringLiteral("Envoyé")},
        {QStringLiteral("received"), QStringLiteral("Reçu")},
        {QStringLiteral("delivered"), QStringLiteral("Livré")},
    };
    // A status without an entry still gets a text, though not a French one: "on_hold" comes out as
    // "On hold".
    return lookUp(table, word);
}

// Knows only roles: a status passed here by mistake, such as "paid", finds no entry and comes out
// as "Paid" instead of "Payé". Related roles have independent labels, "agency" giving "Cabine" and
// "agency_admin" giving "Administrateur d’agence", so changing one leaves the other as it was.
QString DisplayLabels::role(QStringView word)
{
    // "super_admin" also answers for "Super Admin" and "super-admin", which need no entries.
    // "superadmin" is a different key and would come out as "Superadmin".
    static const Table table{
        {QStringLiteral("owner"), QStringLiteral("Propriétaire")},
        {QStringLiteral("admin"), QStringLiteral("Administrateur")},
        {QStringLiteral("administrator"), QStringLiteral("Administrateur")},
        {QStringLiteral("super_admin"), QStringLiteral("Super administrateur")},
        {QStringLiteral("root"), QStringLiteral("Root")},
        {QStringLiteral("manager"), QStringLiteral("Gestionnaire")},
        {QStringLiteral("member"), QStringLiteral("Membre")},
        {QStringLiteral("viewer"), QStringLiteral("Lecteur")},
        {QStringLiteral("accountant"), QStringLiteral("Comptable")},
        {QStringLiteral("treasurer"), QStringLiteral("Trésorier")},
        {QStringLiteral("employee"), QStringLiteral("Employé")},
        {QStringLiteral("staff"), QStringLiteral("Personnel")},
        {QStringLiteral("teller"), QStringLiteral("Guichetier")},
        {QStringLiteral("cashier"), QStringLiteral("Caissier")},
        {QStringLiteral("supervisor"), QStringLiteral("Superviseur")},
        {QStringLiteral("operator"), QStringLiteral("Opérateur")},
        {QStringLiteral("agent"), QStringLiteral("Agent")},
        {QStringLiteral("individual"), QStringLiteral("Particulier")},
        {QStringLiteral("merchant"), QStringLiteral("Marchand")},
        {QStringLiteral("agency"), QStringLiteral("Cabine")},
        {QStringLiteral("agency_admin"), QStringLiteral("Administrateur d’agence")},
        {QStringLiteral("bank_staff"), QStringLiteral("Personnel bancaire")},
        {QStringLiteral("bank_admin"), QStringLiteral("Administrateur bancaire")},
        {QStringLiteral("organizer"), QStringLiteral("Organisateur")},
        {QStringLiteral("participant"), QStringLiteral("Participant")},
        {QStringLiteral("founder"), QStringLiteral("Fondateur")},
    };
    // A role that is not listed is shown in the service's language, "auditor" as "Auditor", until
    // an entry is added above.
    return lookUp(table, word);
}

// A compound kind needs its own entry, since there is no step from the specific to the general.
// Without "cash_deposit" that word would come out as "Cash deposit", not as "Dépôt". Close words
// can also differ in meaning: "international_payout" gives "Paiement international" but
// "agency_international_payout" gives "Retrait international".
QString DisplayLabels::operationKind(QStringView word)
{
    // "top_up" and "topup" are both listed because normalising turns "top-up" and "top up" into
    // "top_up" but never adds or removes an underscore. "fee" and "fees" are both there for a like
    // reason: plurals are not reduced. The order of the entries has no effect on the search.
    static const Table table{
        {QStringLiteral("operation"), QStringLiteral("Opération")},
        {QStringLiteral("deposit"), QStringLiteral("Dépôt")},
        {QStringLiteral("cash_deposit"), QStringLiteral("Dépôt d’espèces")},
        {QStringLiteral("bank_deposit"), QStringLiteral("Dépôt bancaire")},
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
        {QStringLiteral("cash_withdrawal"), QStringLiteral("Retrait d’espèces")},
        {QStringLiteral("bank_withdrawal"), QStringLiteral("Retrait bancaire")},
        {QStringLiteral("transfer"), QStringLiteral("Transfert")},
        {QStringLiteral("internal_transfer"), QStringLiteral("Transfert interne")},
        {QStringLiteral("international_transfer"), QStringLiteral("Transfert international")},
        {QStringLiteral("agency_international_payout"), QStringLiteral("Retrait international")},
        {QStringLiteral("international_payout"), QStringLiteral("Paiement international")},
        {QStringLiteral("agency_transfer"), QStringLiteral("Transfert national")},
        {QStringLiteral("exchange"), QStringLiteral("Change")},
        {QStringLiteral("currency_exchange"), QStringLiteral("Change")},
        {QStringLiteral("payment"), QStringLiteral("Paiement")},
        {QStringLiteral("merchant_payment"), QStringLiteral("Paiement marchand")},
        {QStringLiteral("bill_payment"), QStringLiteral("Paiement de facture")},
        {QStringLiteral("airtime"), QStringLiteral("Crédit téléphonique")},
        {QStringLiteral("airtime_purchase"), QStringLiteral("Crédit téléphonique")},
        {QStringLiteral("salary"), QStringLiteral("Salaire")},
        {QStringLiteral("salary_payment"), QStringLiteral("Paiement de salaire")},
        {QStringLiteral("payroll"), QStringLiteral("Paie")},
        {QStringLiteral("fee"), QStringLiteral("Frais")},
        {QStringLiteral("fees"), QStringLiteral("Frais")},
        {QStringLiteral("commission"), QStringLiteral("Commission")},
        {QStringLiteral("revenue_commission"), QStringLiteral("Commission de recettes")},
        {QStringLiteral("revenue_debit"), QStringLiteral("Débit de recettes")},
        {QStringLiteral("reversal"), QStringLiteral("Extourne")},
        {QStringLiteral("refund"), QStringLiteral("Remboursement")},
        {QStringLiteral("funding"), QStringLiteral("Alimentation")},
        {QStringLiteral("agency_funding"), QStringLiteral("Alimentation de cabine")},
        {QStringLiteral("company_funding"), QStringLiteral("Alimentation d’entreprise")},
        {QStringLiteral("top_up"), QStringLiteral("Recharge")},
        {QStringLiteral("topup"), QStringLiteral("Recharge")},
        {QStringLiteral("savings"), QStringLiteral("Épargne")},
        {QStringLiteral("savings_deposit"), QStringLiteral("Versement d’épargne")},
        {QStringLiteral("savings_withdrawal"), QStringLiteral("Retrait d’épargne")},
        {QStringLiteral("savings_dealer_payment"), QStringLiteral("Paiement Tirelire")},
        {QStringLiteral("statement"), QStringLiteral("Relevé de compte")},
        {QStringLiteral("tontine"), QStringLiteral("Tontine")},
        {QStringLiteral("tontine_contribution"), QStringLiteral("Cotisation de tontine")},
        {QStringLiteral("tontine_payout"), QStringLiteral("Versement de tontine")},
        {QStringLiteral("cagnotte"), QStringLiteral("Cagnotte")},
        {QStringLiteral("cagnotte_contribution"), QStringLiteral("Participation à une cagnotte")},
        {QStringLiteral("debt"), QStringLiteral("Dette")},
        {QStringLiteral("debt_repayment"), QStringLiteral("Remboursement de dette")},
        {QStringLiteral("escrow"), QStringLiteral("Séquestre")},
        {QStringLiteral("subscription"), QStringLiteral("Abonnement")},
        {QStringLiteral("adjustment"), QStringLiteral("Ajustement")},
        {QStringLiteral("opening_fee"), QStringLiteral("Frais d’ouverture")},
        {QStringLiteral("capital"), QStringLiteral("Capital")},
        {QStringLiteral("mobile_money"), QStringLiteral("Mobile Money")},
        {QStringLiteral("invoice"), QStringLiteral("Facture")},
        {QStringLiteral("bill_refund"), QStringLiteral("Restitution de facture")},
        {QStringLiteral("bill_settlement"), QStringLiteral("Règlement de facture")},
        {QStringLiteral("billing_invoice"), QStringLiteral("Facture Zorvane")},
        {QStringLiteral("ticket_purchase"), QStringLiteral("Achat de billets")},
        {QStringLiteral("ticket_refund"), QStringLiteral("Remboursement de billets")},
        {QStringLiteral("ticket_payout"), QStringLiteral("Versement de billetterie")},
        {QStringLiteral("gift_purchase"), QStringLiteral("Achat de bon cadeau")},
        {QStringLiteral("gift_redeem"), QStringLiteral("Paiement par bon cadeau")},
        {QStringLiteral("gift_return"), QStringLiteral("Retour de bon cadeau")},
        {QStringLiteral("weekend_pass_purchase"), QStringLiteral("Achat de pass week-end")},
        {QStringLiteral("weekend_pass_redeem"), QStringLiteral("Utilisation de pass week-end")},
        {QStringLiteral("weekend_pass_refund"), QStringLiteral("Remboursement de pass week-end")},
        {QStringLiteral("targeted_voucher_issue"), QStringLiteral("Émission de bons ciblés")},
        {QStringLiteral("targeted_voucher_expire"), QStringLiteral("Retour de bons ciblés expirés")},
        {QStringLiteral("targeted_voucher_delivery"), QStringLiteral("Remise de bon ciblé")},
        {QStringLiteral("targeted_voucher_release"), QStringLiteral("Libération de bon ciblé")},
        {QStringLiteral("merchant_creation_fee"), QStringLiteral("Frais de création de commerce")},
        {QStringLiteral("rent_payment"), QStringLiteral("Paiement de loyer")},
        {QStringLiteral("reservation_payment"), QStringLiteral("Paiement de réservation")},
        {QStringLiteral("vote_payment"), QStringLiteral("Vote payant")},
        {QStringLiteral("tirage_tokens"), QStringLiteral("Achat de jetons de tirage")},
        {QStringLiteral("tirage_prize"), QStringLiteral("Gain de tirage")},
        {QStringLiteral("mobile_money_deposit"), QStringLiteral("Dépôt Mobile Money")},
        {QStringLiteral("mobile_money_withdrawal"), QStringLiteral("Retrait Mobile Money")},
        {QStringLiteral("mobile_money_reservation"), QStringLiteral("Réservation Mobile Money")},
        {QStringLiteral("mobile_money_release"), QStringLiteral("Libération Mobile Money")},
        {QStringLiteral("partner_bank_onboarding"), QStringLiteral("Frais de création de banque partenaire")},
        {QStringLiteral("partner_invoice_collection"), QStringLiteral("Encaissement de facture partenaire")},
        {QStringLiteral("escrow_hold"), QStringLiteral("Mise sous séquestre")},
        {QStringLiteral("escrow_release"), QStringLiteral("Libération du séquestre")},
        {QStringLiteral("escrow_refund"), QStringLiteral("Remboursement du séquestre")},
        {QStringLiteral("account_downgrade"), QStringLiteral("Rétrogradation de compte")},
        {QStringLiteral("account_migration"), QStringLiteral("Changement de niveau de compte")},
        {QStringLiteral("airtime_listing"), QStringLiteral("Visibilité publique de cabine")},
        {QStringLiteral("company_contribution"), QStringLiteral("Apport de la société")},
        {QStringLiteral("company_allocation"), QStringLiteral("Affectation de fonds de la société")},
        {QStringLiteral("family_disbursement"), QStringLiteral("Versement familial")},
        {QStringLiteral("fx_reserve_movement"), QStringLiteral("Mouvement de la réserve de change")},
        {QStringLiteral("group_purchase_contribution"), QStringLiteral("Participation à un achat groupé")},
        {QStringLiteral("group_purchase_payout"), QStringLiteral("Versement d’un achat groupé")},
        {QStringLiteral("group_purchase_refund"), QStringLiteral("Remboursement d’un achat groupé")},
        {QStringLiteral("institution_payment"), QStringLiteral("Paiement à une institution")},
        {QStringLiteral("organization_counter_payment"), QStringLiteral("Paiement au guichet d’une organisation")},
        {QStringLiteral("organization_creation_fee"), QStringLiteral("Frais de création d’organisation")},
        {QStringLiteral("organization_payroll"), QStringLiteral("Paie d’une organisation")},
        {QStringLiteral("organization_withdrawal"), QStringLiteral("Retrait d’une organisation")},
        {QStringLiteral("shared_expense_payment"), QStringLiteral("Paiement d’une dépense partagée")},
        {QStringLiteral("tontine_refund"), QStringLiteral("Remboursement de tontine")},
        {QStringLiteral("tontine_repayment"), QStringLiteral("Remboursement d’un prêt de tontine")},
        {QStringLiteral("tontine_request_payout"), QStringLiteral("Versement sur demande de tontine")},
        {QStringLiteral("withdrawal_release"), QStringLiteral("Libération d’un retrait")},
    };
    // The word goes in as received, since lookUp() normalises it and needs the original for its
    // fallback: "Bank-Deposit" gives "Dépôt bancaire" and "loan_payout" gives "Loan payout".
    return lookUp(table, word);
}

// Kinds of organisation have a table of their own, so the same word may read differently
// elsewhere: "company" is "Entreprise" here, while role() has no entry for it and would give
// "Company".
QString DisplayLabels::organizationType(QStringView word)
{
    // Entries whose label looks like the key still matter. "RESTAURANT" gives "Restaurant" through
    // its key, where the fallback would keep all the capitals. "ngo" needs its entry too, since
    // the fallback would give "Ngo" and not "ONG".
    static const Table table{
        {QStringLiteral("university"), QStringLiteral("Université")},
        {QStringLiteral("hospital"), QStringLiteral("Hôpital")},
        {QStringLiteral("preschool"), QStringLiteral("École maternelle")},
        {QStringLiteral("primary_school"), QStringLiteral("École primaire")},
        {QStringLiteral("secondary_school"), QStringLiteral("École secondaire")},
        {QStringLiteral("school"), QStringLiteral("École")},
        {QStringLiteral("public_institution"), QStringLiteral("Institution publique")},
        {QStringLiteral("institution"), QStringLiteral("Institution")},
        {QStringLiteral("electricity"), QStringLiteral("Électricité")},
        {QStringLiteral("water"), QStringLiteral("Eau")},
        {QStringLiteral("commerce"), QStringLiteral("Commerce")},
        {QStringLiteral("company"), QStringLiteral("Entreprise")},
        {QStringLiteral("enterprise"), QStringLiteral("Entreprise")},
        {QStringLiteral("ngo"), QStringLiteral("ONG")},
        {QStringLiteral("association"), QStringLiteral("Association")},
        {QStringLiteral("shop"), QStringLiteral("Boutique")},
        {QStringLiteral("restaurant"), QStringLiteral("Restaurant")},
        {QStringLiteral("transport"), QStringLiteral("Transport")},
        {QStringLiteral("church"), QStringLiteral("Église")},
    };
    // A blank kind gives the dash, and one that is not listed gives its own words: "sports_club"
    // comes out as "Sports club".
    return lookUp(table, word);
}
