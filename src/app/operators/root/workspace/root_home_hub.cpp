/*
 * Turns fixed tables and a loosely typed dashboard answer into lists of maps ready for display.
 * The titles, the links and the counter definitions are constant tables built on first use, while
 * the returned rows are new lists on each call. The section text is what ties a link to its tab,
 * and the route decides through ScreenCatalogue whether the link is available. Missing or unusable
 * dashboard values become a fallback text, and entries of the wrong shape are skipped, so one bad
 * value does not cost the rest of the list.
 */
#include "root_home_hub.h"

#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/route_table.h"

namespace RootHomeHub {

// The first six texts must stay identical, accents included, to the section texts in links(),
// because sectionLinks() compares them as plain strings. Renaming a tab in one table only would
// leave that tab with no links. The last two titles have no entry in links(). The function-local
// static is initialised once and lives until exit, so returning a reference is sound.
const QStringList &tabTitles()
{
    static const QStringList titles{
        QStringLiteral("À traiter"),         QStringLiteral("Finance et comptes"),
        QStringLiteral("Utilisateurs et partenaires"), QStringLiteral("Opérations et services"),
        QStringLiteral("Contrôles et audit"), QStringLiteral("Pilotage et réglages"),
        QStringLiteral("Statistiques"),       QStringLiteral("Activités récentes"),
    };
    return titles;
}

// The order of entries is the order in which sectionLinks() returns them, so moving an entry moves
// it on screen within its section. Each entry is positional: section, label, route, description,
// icon. All five are strings, so two swapped fields would still compile.
const QList<Link> &links()
{
    static const QList<Link> all{
        {QStringLiteral("À traiter"), QStringLiteral("File du jour"), QStringLiteral("/root/work-queue"),
         QStringLiteral("Demandes et incidents à traiter en priorité."), QStringLiteral("assignment")},
        {QStringLiteral("À traiter"), QStringLiteral("Recherche globale"), QStringLiteral("/root/search"),
         QStringLiteral("Retrouvez un dossier dans les outils Root."), QStringLiteral("search")},
        {QStringLiteral("À traiter"), QStringLiteral("Validations"), QStringLiteral("/root/validations"),
         QStringLiteral("Dossiers et demandes en attente."), QStringLiteral("fact_check")},
        {QStringLiteral("À traiter"), QStringLiteral("Double validation"), QStringLiteral("/root/sensitive-approvals"),
         QStringLiteral("Examiner les propositions de l’autre root."), QStringLiteral("verified_user")},
        {QStringLiteral("À traiter"), QStringLiteral("Support"), QStringLiteral("/root/support"),
         QStringLiteral("Litiges et opérations à vérifier."), QStringLiteral("support_agent")},
        {QStringLiteral("À traiter"), QStringLiteral("Litiges de séquestre"), QStringLiteral("/root/escrow-disputes"),
         QStringLiteral("Examiner les fonds contestés avec un autre Root."), QStringLiteral("gavel")},
        {QStringLiteral("Finance et comptes"), QStringLiteral("Registre des comptes Zorvane"),
         QStringLiteral("/root/financial-account-register"),
         QStringLiteral("Comptes, titulaires, mandats et frais applicables."), QStringLiteral("menu_book")},
        {QStringLiteral("Finance et comptes"), QStringLiteral("Gestion des comptes recettes"),
         QStringLiteral("/root/revenue-account-management"),
         QStringLiteral("Comptes 21–50 : affectations, réserves et demandes en validation."),
         QStringLiteral("account_balance_wallet")},
        {QStringLiteral("Finance et comptes"), QStringLiteral("Comptes de recettes"), QStringLiteral("/root/revenue-accounts"),
         QStringLiteral("Soldes USD/FC, mouvements et affectations."), QStringLiteral("savings")},
        {QStringLiteral("Finance et comptes"), QStringLiteral("Revenus Zorvane"), QStringLiteral("/root/zorvane-revenue"),
         QStringLiteral("Commissions nettes et répartition des frais."), QStringLiteral("trending_up")},
        {QStringLiteral("Finance et comptes"), QStringLiteral("Configuration des recettes"),
         QStringLiteral("/root/enterprise-accounts"), QStringLiteral("Comptes bénéficiaires et gestionnaires."),
         QStringLiteral("tune")},
        {QStringLiteral("Finance et comptes"), QStringLiteral("Trésorerie Zorvane"), QStringLiteral("/root/company-treasury"),
         QStringLiteral("Apports de la société et fonds disponibles."), QStringLiteral("account_balance")},
        {QStringLiteral("Utilisateurs et partenaires"), QStringLiteral("Personnel Zorvane"), QStringLiteral("/root/personnel"),
         QStringLiteral("Affectations, activité et paie des agents n°1 à 1000."), QStringLiteral("badge")},
        {QStringLiteral("Utilisateurs et partenaires"), QStringLiteral("Banques partenaires"),
         QStringLiteral("/root/partner-banks"), QStringLiteral("Informations, certification et guichets."),
         QStringLiteral("account_balance")},
        {QStringLiteral("Utilisateurs et partenaires"), QStringLiteral("Cabines et agences"), QStringLiteral("/root/agencies"),
         QStringLiteral("Réseau, activation et comptes financiers."), QStringLiteral("storefront")},
        {QStringLiteral("Utilisateurs et partenaires"), QStringLiteral("Organisations et institutions"),
         QStringLiteral("/root/entities"), QStringLiteral("Commerces, entreprises et services publics."),
         QStringLiteral("domain")},
        {QStringLiteral("Opérations et services"), QStringLiteral("Crédit & forfaits par les cabines"),
         QStringLiteral("/root/airtime-catalog"),
         QStringLiteral("Catalogue, prix Zorvane et autorisations des cabines."), QStringLiteral("phone_android")},
        {QStringLiteral("Opérations et services"), QStringLiteral("Visibilité publique des cabines"),
         QStringLiteral("/root/airtime-listing"),
         QStringLiteral("Mode public, tarifs, durée et périodes payées honorées."), QStringLiteral("visibility")},
        {QStringLiteral("Opérations et services"), QStringLiteral("Règlement factures"),
         QStringLiteral("/root/bill-settlements"), QStringLiteral("Règlements, pièces et validations."),
         QStringLiteral("receipt_long")},
        {QStringLiteral("Opérations et services"), QStringLiteral("Reçus et preuves"), QStringLiteral("/root/receipt-proofs"),
         QStringLiteral("Retrouver la preuve d’une opération."), QStringLiteral("receipt")},
        {QStringLiteral("Contrôles et audit"), QStringLiteral("Comptabilité"), QStringLiteral("/root/accounting"),
         QStringLiteral("Soldes consolidés et écarts à examiner."), QStringLiteral("calculate")},
        {QStringLiteral("Contrôles et audit"), QStringLiteral("Rapprochement bancaire"),
         QStringLiteral("/root/bank-reconciliation"), QStringLiteral("Comparer relevés bancaires et écritures."),
         QStringLiteral("compare_arrows")},
        {QStringLiteral("Contrôles et audit"), QStringLiteral("Historique des décisions"),
         QStringLiteral("/root/decision-history"), QStringLiteral("Auteurs, approbations et rejets."),
         QStringLiteral("history")},
        {QStringLiteral("Pilotage et réglages"), QStringLiteral("Guide de l’espace root"), QStringLiteral("/root/guide"),
         QStringLiteral("Repères et parcours pour comprendre les outils."), QStringLiteral("help")},
        {QStringLiteral("Pilotage et réglages"), QStringLiteral("Statistiques globales"),
         QStringLiteral("/root/platform-statistics"),
         QStringLiteral("Population, fréquentation, opérations, fonds et services par période."),
         QStringLiteral("bar_chart")},
        {QStringLiteral("Pilotage et réglages"), QStringLiteral("Apparence et polices"), QStringLiteral("/root/appearance"),
         QStringLiteral("Choisir les polices des espaces public, administrateur et Root."), QStringLiteral("palette")},
        {QStringLiteral("Pilotage et réglages"), QStringLiteral("Règles métier"), QStringLiteral("/root/business-rules"),
         QStringLiteral("Règles en vigueur et conditions applicables."), QStringLiteral("rule")},
        {QStringLiteral("Pilotage et réglages"), QStringLiteral("Paramètres système"), QStringLiteral("/root/settings"),
         QStringLiteral("Configuration et références disponibles."), QStringLiteral("settings")},
    };
    return all;
}

// Scans the whole table and keeps the entries whose section matches exactly. "Contrôles et audit"
// gives three rows (accounting, bank reconciliation, decision history), while "Statistiques" or an
// unknown text gives an empty list.
QVariantList sectionLinks(const QString &section)
{
    QVariantList out;
    for (const Link &link : links()) {
        if (link.section != section)
            continue;
        // Availability is asked of the catalogue on each call rather than stored in the static
        // table, so the rows follow what the catalogue answers at that moment. An unavailable link
        // is still appended.
        out.append(QVariantMap{{"label", link.label},
                               {"route", link.route},
                               {"description", link.description},
                               {"icon", link.icon},
                               {"available", ScreenCatalogue::opens(link.route)}});
    }
    return out;
}

// Returns one tile per counter, in table order, even for an empty map: the tile is then there with
// the fallback text, so the layout does not depend on the answer.
QVariantList statisticTiles(const QVariantMap &stats)
{
    struct Counter {
        const char *key;
        QString label;
        QString icon;
    };
    // The keys are the field names looked up in the dashboard answer. They go through
    // QLatin1String, so they must stay plain ASCII; the accented labels are QStringLiteral for
    // that reason.
    static const QList<Counter> counters{
        {"users_total", QStringLiteral("Utilisateurs"), QStringLiteral("group")},
        {"users_banned", QStringLiteral("Désactivés"), QStringLiteral("block")},
        {"agencies_active", QStringLiteral("Agences actives"), QStringLiteral("storefront")},
        {"transactions_total", QStringLiteral("Opérations"), QStringLiteral("swap_horiz")},
    };
    QVariantList out;
    for (const Counter &counter : counters) {
        const QVariant value = stats.value(QLatin1String(counter.key));
        QString text;
        // The order of these tests matters: absent and null values are ruled out first, then
        // doubles get their own formatting before the general text conversion could take them. The
        // 'f' format keeps large counts free of an exponent, so 1200000.0 reads "1200000". Maps
        // and lists are refused by type, since a nested structure is not a counter.
        if (!value.isValid() || value.isNull())
            text = QStringLiteral("Indisponible");
        else if (value.typeId() == QMetaType::Double)
            text = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        else if (value.canConvert<QString>() && value.typeId() != QMetaType::QVariantMap
                 && value.typeId() != QMetaType::QVariantList)
            text = value.toString();
        else
            text = QStringLiteral("Indisponible");
        // Catches values that passed the type tests but convert to nothing, such as an empty
        // string, so that a tile never shows a blank.
        if (text.isEmpty())
            text = QStringLiteral("Indisponible");
        out.append(QVariantMap{{"label", counter.label}, {"icon", counter.icon}, {"value", text}});
    }
    return out;
}

// Keeps the order received, without sorting, so "recent" depends on the caller passing the newest
// entries first.
QVariantList recentOperations(const QVariantList &operations)
{
    QVariantList out;
    for (const QVariant &entry : operations) {
        // The limit is tested on the rows produced, not on the entries read, so skipped entries do
        // not use up a place. With twelve entries of which the first is not a map, the result
        // holds entries two to eleven.
        if (out.size() == 10)
            break;
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap operation = entry.toMap();
        const QString kind = operation.value(QStringLiteral("operation_type")).toString();
        // The person by name where the answer gives it, else by email or
        // phone; a row without any names no one.
        QString who;
        // The order of the keys is the order of preference, and the first one that is not blank
        // wins. Trimming comes before the emptiness test, so a name made only of spaces falls
        // through to the email and then to the phone.
        for (const char *key : {"user_name", "user_email", "user_phone"})
            if (who.isEmpty())
                who = operation.value(QLatin1String(key)).toString().trimmed();
        // An empty type is given a generic word here and does not reach DisplayLabels. A row with
        // no type and the phone "0990" is titled "Opération - 0990"; without any contact the title
        // is just "Opération", with no dangling dash.
        const QString kindText = kind.isEmpty() ? QStringLiteral("Opération") : DisplayLabels::operationKind(kind);
        const QString title = who.isEmpty() ? kindText : kindText + QStringLiteral(" - ") + who;
        const QString currency = operation.value(QStringLiteral("currency")).toString();
        // The amount is handed over as the raw QVariant, without passing through a double here,
        // and the currency text may be empty when the row has none.
        out.append(QVariantMap{{"title", title},
                               {"amount", financialMoneyText(operation.value(QStringLiteral("amount")), currency)}});
    }
    return out;
}

} // namespace RootHomeHub
