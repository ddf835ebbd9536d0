/*
 * Describes the root tools and works out the count that goes with each of them. The route string,
 * query part included, is the key shared by the tool list, the tab sorting, the table of needed
 * answers and the indicator. A caller can ask which sources a route depends on, gather those
 * answers under the same source words, then pass them to the indicator. Counts are read twice:
 * leniently for the number, strictly or by presence to decide whether it is known, so that a zero
 * from a missing answer differs from a real zero.
 */
#include "root_modules.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace RootModules {

namespace {

// Decodes a literal as UTF-8. The tables hold accented letters and typographic apostrophes, which
// a Latin-1 conversion would turn into several wrong characters each.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The second text of each entry is the route, which category(), dependencies() and indicator()
// compare literally. Changing a route here means changing it there too: otherwise the tool drops
// to the last tab and loses its count without any error. Two routes can differ only by their
// query, as the two "/root/agencies?type=" entries do, so the query must not be stripped before a
// lookup.
const QList<Tool> &tools()
{
    static const QList<Tool> all{
        {s("Personnel Zorvane"), s("/root/personnel"), s("badge"),
         s("Affectations, activité et paie des agents n°1 à1000. Les modifications sensibles attendent un autre Root.")},
        {s("Crédit & forfaits par les cabines"), s("/root/airtime-catalog"), s("phone_android"),
         s("Catalogue, prix Zorvane et autorisations des cabines.")},
        {s("Visibilité publique des cabines"), s("/root/airtime-listing"), s("visibility"),
         s("Mode public, tarifs, durée et périodes payées honorées.")},
        {s("Gestion des comptes recettes"), s("/root/revenue-account-management"), s("account_balance_wallet"),
         s("Les trente comptes 21–50, leurs usages et mandats appliqués, leurs réserves et les demandes non appliquées.")},
        {s("Comptes de recettes"), s("/root/revenue-accounts"), s("savings"),
         s("Tous les soldes USD/FC, les mouvements et les anciennes affectations de la société.")},
        {s("Configuration des recettes"), s("/root/enterprise-accounts"), s("tune"),
         s("Désigner les comptes bénéficiaires et consulter les gestionnaires ; les soldes sont dans Comptes de recettes.")},
        {s("Guide de l’espace root"), s("/root/guide"), s("help"),
         s("Parcours de travail, explication des indicateurs et rôle de chaque rubrique.")},
        {s("Utilisateurs"), s("/root/users"), s("group"), s("Comptes, rôles et accès.")},
        {s("Trésorerie Zorvane"), s("/root/company-treasury"), s("account_balance"), s("Apports de la société et fonds disponibles.")},
        {s("Règlement factures"), s("/root/bill-settlements"), s("receipt_long"),
         s("Réservations, justificatifs et double validation.")},
        {s("Frais et limites"), s("/root/finance"), s("payments"), s("Barèmes, taux de change et plafonds.")},
        {s("Revenus Zorvane"), s("/root/zorvane-revenue"), s("trending_up"),
         s("Part nette de Zorvane et répartition des frais, distinctes des soldes des comptes.")},
        {s("Rapprochement bancaire"), s("/root/bank-reconciliation"), s("compare_arrows"),
         s("Rapprocher les relevés et les écritures.")},
        {s("Tirages"), s("/root/tirages"), s("casino"), s("Jeux, financement et suivi des tirages.")},
        {s("Statistiques globales"), s("/root/platform-statistics"), s("bar_chart"),
         s("Fréquentation, utilisateurs, opérations, fonds et services par période.")},
        {s("Apparence et polices"), s("/root/appearance"), s("palette"),
         s("Choisir les polices des espaces public, administrateur et Root.")},
        {s("Statistiques"), s("/root/statistics"), s("insights"), s("Indicateurs de l’activité Zorvane.")},
        {s("Espace légal"), s("/root/legal"), s("gavel"), s("Dossier juridique et suivi des comptes réservés.")},
        {s("Permissions administratives"), s("/root/admin-permissions"), s("admin_panel_settings"),
         s("Accès des administrateurs à chaque espace.")},
        {s("Paramètres système"), s("/root/settings"), s("settings"), s("Configuration générale de Zorvane.")},
        {s("Agences en attente"), s("/root/agencies-pending"), s("pending_actions"), s("Dossiers de création et d’activation.")},
        {s("File du jour"), s("/root/work-queue"), s("assignment"),
         s("File de travail root: validations, risques, support et ecarts.")},
        {s("Validations"), s("/root/validations"), s("fact_check"), s("Demandes en attente: structures, KYC, banques et votes.")},
        {s("Alertes et risques"), s("/root/alerts"), s("warning"),
         s("Signalements de fraude, blocages, écarts et surveillance.")},
        {s("Recherche globale"), s("/root/search"), s("search"),
         s("Trouver rapidement utilisateurs, comptes, structures et operations.")},
        {s("Cabines"), s("/root/agencies?type=cabine"), s("storefront"),
         s("Guichets de proximite, activation, capital, compte Zorvane.")},
        {s("Agences internationales"), s("/root/agencies?type=agency"), s("public"),
         s("Routes internationales, retraits destination, activation.")},
        {s("Tontines"), s("/root/tontines"), s("groups"), s("Cycles, visibilite root, blocage, maintenance et rapports.")},
        {s("Votes"), s("/root/votes"), s("how_to_vote"), s("Scrutins, candidatures, ouverture, fermeture et remise a zero.")},
        {s("Organisations"), s("/root/entities?tab=organisations"), s("business"),
         s("Commerces, entreprises et autres organisations a valider.")},
        {s("Registre des comptes Zorvane"), s("/root/financial-account-register"), s("menu_book"),
         s("Consulter les comptes, mandats et frais applicables.")},
        {s("Niveaux de compte"), s("/root/account-tiers"), s("military_tech"),
         s("Migrations payées et attributions privées avec double validation.")},
        {s("Institutions publiques"), s("/root/entities?tab=institutions"), s("account_balance"),
         s("Ecoles, hopitaux, eau, electricite et services publics.")},
        {s("Banques partenaires"), s("/root/partner-banks"), s("corporate_fare"),
         s("Certification, abonnement, comptes de reglement et onboarding.")},
        {s("Audit des opérations"), s("/root/audit"), s("manage_search"),
         s("Alertes critiques, opérations sensibles, échecs et extournes.")},
        {s("Comptabilité"), s("/root/accounting"), s("calculate"),
         s("Soldes consolides, comptes systeme, ecarts et ecritures non equilibrees.")},
        {s("Règles et demandes"), s("/root/agency-rules"), s("rule_folder"),
         s("Parametres de creation, frais, limites et double validation.")},
        {s("Règles métier"), s("/root/business-rules"), s("rule"),
         s("Vue consolidee des regles de creation, frais, limites et taux.")},
        {s("Simulateur de règles"), s("/root/rule-simulator"), s("science"),
         s("Tester une regle avant de changer les frais, limites ou capitaux.")},
        {s("Clôtures de caisse"), s("/root/cash-closures"), s("point_of_sale"),
         s("Controle des fins de journee cabines/agences et ecarts declares.")},
        {s("Santé des structures"), s("/root/entity-health"), s("monitor_heart"),
         s("Score activite, conformite, solde, documents, incidents et risque par entite.")},
        {s("Double validation"), s("/root/sensitive-approvals"), s("verified_user"),
         s("Examiner les anciennes et nouvelles valeurs. Un autre root approuve les modifications sensibles.")},
        {s("Documents KYB/KYC"), s("/root/document-center"), s("folder_shared"),
         s("Documents manquants, expires, rejetes, rappels et historique de validation.")},
        {s("Reçus et preuves"), s("/root/receipt-proofs"), s("receipt"),
         s("Recu client, preuve interne, QR/code, canal et agent pour chaque operation.")},
        {s("Qualité des données"), s("/root/data-quality"), s("cleaning_services"),
         s("Comptes manquants, doublons, localisation et ecarts ledger.")},
        {s("Support"), s("/root/support"), s("support_agent"), s("Litiges, operations a verifier, mobile money et fraude.")},
        {s("Litiges de séquestre"), s("/root/escrow-disputes"), s("gavel"),
         s("Examiner les fonds contestés avec un autre Root.")},
        {s("Historique des décisions"), s("/root/decision-history"), s("history"),
         s("Trace des validations, rejets et changements de statut root.")},
    };
    return all;
}

// category() picks titles from this list by index, so the positions are part of its logic:
// inserting a title in the middle would shift the tools of all the tabs after it. Index 0, allTab,
// is not the category of any tool. The texts are also the keys of categoryDescription().
const QStringList &tabTitles()
{
    static const QStringList titles{allTab,
                                    s("À traiter"),
                                    s("Finance et comptes"),
                                    s("Utilisateurs et partenaires"),
                                    s("Opérations et services"),
                                    s("Contrôles et audit"),
                                    s("Juridique"),
                                    s("Pilotage et réglages")};
    return titles;
}

// Returns the first tab whose test accepts the route. The lists need an exact match, whereas
// agencies and entities are matched by prefix because their routes carry a query.
QString category(const QString &route)
{
    static const QStringList toDo{s("/root/work-queue"), s("/root/validations"), s("/root/alerts"), s("/root/support"),
                                  s("/root/sensitive-approvals"), s("/root/search"), s("/root/agencies-pending"),
                                  s("/root/escrow-disputes")};
    static const QStringList finance{s("/root/company-treasury"), s("/root/finance"), s("/root/zorvane-revenue"),
                                     s("/root/revenue-accounts"), s("/root/revenue-account-management"),
                                     s("/root/enterprise-accounts"), s("/root/financial-account-register"),
                                     s("/root/account-tiers")};
    static const QStringList people{s("/root/users"), s("/root/personnel"), s("/root/partner-banks"),
                                    s("/root/document-center")};
    static const QStringList operations{s("/root/airtime-catalog"), s("/root/airtime-listing"), s("/root/tontines"),
                                        s("/root/votes"), s("/root/tirages"), s("/root/bill-settlements"),
                                        s("/root/receipt-proofs")};
    static const QStringList audit{s("/root/bank-reconciliation"), s("/root/audit"), s("/root/accounting"),
                                   s("/root/cash-closures"), s("/root/decision-history"), s("/root/data-quality"),
                                   s("/root/entity-health")};
    if (route == u"/root/legal")
        return tabTitles().at(6);
    // This must run before the prefix test below. "/root/agencies-pending" also starts with
    // "/root/agencies", so with the order reversed it would land in "Utilisateurs et partenaires"
    // instead of "À traiter".
    if (toDo.contains(route))
        return tabTitles().at(1);
    if (finance.contains(route))
        return tabTitles().at(2);
    // The prefix covers "/root/agencies?type=cabine" and "/root/entities?tab=institutions" alike.
    // "/root/agency-rules" does not share it and goes on to the last tab.
    if (route.startsWith(u"/root/agencies") || route.startsWith(u"/root/entities") || people.contains(route))
        return tabTitles().at(3);
    if (operations.contains(route))
        return tabTitles().at(4);
    if (audit.contains(route))
        return tabTitles().at(5);
    // Everything not claimed above ends here, such as "/root/settings" and "/root/guide", but also
    // a new route nobody has sorted yet.
    return tabTitles().at(7);
}

// "Pilotage et réglages" has no entry on purpose of the lookup: it receives the default text, as
// does any other title absent from the map.
QString categoryDescription(const QString &category)
{
    static const QMap<QString, QString> descriptions{
        {s("À traiter"), s("Commencez ici pour examiner une demande, une alerte ou une proposition de l’autre root.")},
        {s("Finance et comptes"), s("Consultez ce qui reste sur les comptes, ce qui a été gagné et les règles de répartition.")},
        {s("Utilisateurs et partenaires"), s("Retrouvez les dossiers, les coordonnées, les documents et les accès.")},
        {s("Opérations et services"), s("Suivez les activités des utilisateurs et les justificatifs associés.")},
        {s("Contrôles et audit"), s("Rapprochez les écritures, examinez les écarts et relisez les décisions.")},
        {s("Juridique"), s("Consultez le dossier et les désignations réservées à cet espace.")},
    };
    return descriptions.value(category,
                              s("Consultez les règles et les droits avant toute modification de configuration."));
}

// These words are the keys under which indicator() looks up the answers, and the values used in
// dependencies(). A source renamed here must be renamed in both.
const QStringList &sources()
{
    static const QStringList words{s("modules"), s("entities"),  s("tontines"),  s("validations"), s("alerts"),
                                   s("quality"), s("support"),   s("rules"),     s("health"),      s("sensitive"),
                                   s("documents"), s("receipts"), s("dashboard")};
    return words;
}

// The routes in this table are the same ones that have a branch in indicator(). A tool given a new
// count needs an entry in both places, otherwise its branch would have no declared source to read
// from.
QStringList dependencies(const QString &route)
{
    static const QMap<QString, QStringList> table{
        {s("/root/users"), {s("dashboard")}},
        {s("/root/statistics"), {s("dashboard")}},
        {s("/root/work-queue"), {s("validations"), s("alerts")}},
        {s("/root/validations"), {s("validations")}},
        {s("/root/alerts"), {s("alerts")}},
        {s("/root/agencies?type=cabine"), {s("modules"), s("entities")}},
        {s("/root/agencies?type=agency"), {s("modules"), s("entities")}},
        {s("/root/tontines"), {s("modules"), s("tontines")}},
        {s("/root/votes"), {s("modules"), s("dashboard")}},
        {s("/root/entities?tab=organisations"), {s("modules"), s("entities")}},
        {s("/root/entities?tab=institutions"), {s("modules"), s("entities")}},
        {s("/root/partner-banks"), {s("modules"), s("entities")}},
        {s("/root/audit"), {s("modules")}},
        {s("/root/accounting"), {s("modules")}},
        {s("/root/business-rules"), {s("rules")}},
        {s("/root/entity-health"), {s("health")}},
        {s("/root/sensitive-approvals"), {s("sensitive")}},
        {s("/root/document-center"), {s("documents")}},
        {s("/root/receipt-proofs"), {s("receipts")}},
        {s("/root/data-quality"), {s("quality")}},
        {s("/root/support"), {s("support")}},
    };
    // A route without an entry yields an empty list, which means that no answer is needed for it,
    // as for "/root/guide".
    return table.value(route);
}

// Strict reading: gives a number only when the value is plainly a non-negative whole count. 12 and
// "12" give 12; 12.5, -3, "-3", "", true, null and a missing value give nullopt.
std::optional<qint64> knownCount(const QJsonValue &value)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The finite test and the upper bound keep the cast to qint64 defined. Below 9.0e15 a
        // double still represents each whole number exactly, so the count is not a rounded
        // neighbour.
        if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    if (value.isString() && digits.match(value.toString()).hasMatch()) {
        bool ok = false;
        // The pattern accepts digits of any length, so the conversion can still overflow; ok then
        // turns the result into nullopt rather than a false zero.
        const qint64 n = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

// Lenient reading: gives a number in all cases, with 0 for what cannot be read, so it cannot tell
// a real zero from a missing one. That is why indicator() pairs it with a separate test of whether
// the value is known.
qint64 asInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Truncation goes toward zero: 12.9 gives 12 and -2.7 gives -2. Infinite, NaN or very
        // large values give 0 before the cast, which would be undefined for them.
        return std::isfinite(d) && std::fabs(d) < 9.0e15 ? qint64(std::trunc(d)) : 0;
    }
    // toLongLong gives 0 when it fails, so "abc" and "12.5" both count as 0, while "-3" is kept as
    // -3.
    if (value.isString())
        return value.toString().toLongLong();
    if (value.isBool())
        return 0;
    return 0;
}

// Adds up the rows in the "items" array of each section: two sections holding 2 and 3 items give
// 5. A value that is not an array, a section that is not an object or a section without items adds
// nothing.
qint64 countSectionRows(const QJsonValue &value)
{
    qint64 total = 0;
    for (const QJsonValue &section : value.toArray())
        if (section.isObject())
            total += section.toObject().value(QLatin1String("items")).toArray().size();
    return total;
}

// Rules come as an object of arrays, one per group, and only the sizes are added: groups of 2 and
// 1 rows give 3. A group that is not an array counts as empty.
qint64 countRuleRows(const QJsonValue &value)
{
    if (!value.isObject())
        return 0;
    qint64 total = 0;
    for (const QJsonValue &rows : value.toObject())
        total += rows.toArray().size();
    return total;
}

// Searches the "modules" array inside the answer of the same name and returns the first entry
// whose key matches. An empty object means not found, and its fields then read as missing for the
// caller.
QJsonObject metric(const Answers &answers, const QString &key)
{
    for (const QJsonValue &entry : answers.value(QStringLiteral("modules")).value(QLatin1String("modules")).toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonValue entryKey = entry.toObject().value(QLatin1String("key"));
        // Keys may arrive as text or as numbers, so a numeric 3 is compared as "3". Any other type
        // becomes an empty text, which the test below refuses to match.
        const QString text = entryKey.isString() ? entryKey.toString()
            : entryKey.isDouble()                ? QString::number(entryKey.toDouble(), 'f', QLocale::FloatingPointShortest)
                                                 : QString();
        if (!text.isEmpty() && text == key)
            return entry.toObject();
    }
    return {};
}

namespace {

// Tells a field that was sent from one that is absent (undefined) or explicitly null. It looks
// only at presence: 0 counts as present, and the content is not checked as knownCount() does.
bool presentAndNotNull(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QJsonObject objectIn(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toObject();
}

} // namespace

// Fills the module metrics first, if the route has any, then picks the count from the source
// belonging to the route, and last decides whether that count is known. The branches are tried in
// order, and the specific ones must come before the general one for routes with a metric key.
Indicator indicator(const QString &route, const Answers &answers)
{
    static const QMap<QString, QString> metricKeys{
        {s("/root/agencies?type=cabine"), s("cabine")},      {s("/root/agencies?type=agency"), s("agency")},
        {s("/root/tontines"), s("tontine")},                 {s("/root/votes"), s("vote")},
        {s("/root/entities?tab=organisations"), s("organization")},
        {s("/root/entities?tab=institutions"), s("institution")},
        {s("/root/partner-banks"), s("bank")},               {s("/root/audit"), s("transaction")},
        {s("/root/accounting"), s("accounting")},
    };
    Indicator out;
    // Empty for routes without module metrics; out.metrics then stays empty and cannot make the
    // count known at the end.
    const QString key = metricKeys.value(route);
    if (!key.isEmpty())
        out.metrics = metric(answers, key);
    const QJsonObject stats = answers.value(QStringLiteral("dashboard"));
    auto answer = [&](const char *source) { return answers.value(QString::fromLatin1(source)); };
    auto field = [&](const char *source, const char *name) { return answer(source).value(QLatin1String(name)); };

    // Records that a source other than the module metrics vouches for the count. It is combined
    // with the metrics total only at the end, so each branch sets it from its own source.
    bool alsoKnown = false;
    if (route == u"/root/users") {
        out.count = asInt(stats.value(QLatin1String("users_total")));
        alsoKnown = knownCount(stats.value(QLatin1String("users_total"))).has_value();
    } else if (route == u"/root/statistics") {
        out.count = asInt(stats.value(QLatin1String("transactions_total")));
        alsoKnown = knownCount(stats.value(QLatin1String("transactions_total"))).has_value();
    } else if (route == u"/root/work-queue") {
        // The queue is the sum of two answers. With 4 validations and no alerts answer the count
        // is 4 but stays unknown, because a partial sum would understate the work waiting.
        const QJsonValue validations = field("validations", "total");
        const QJsonValue alerts = field("alerts", "total");
        out.count = asInt(validations) + asInt(alerts);
        alsoKnown = knownCount(validations) && knownCount(alerts);
    } else if (route == u"/root/validations" || route == u"/root/alerts") {
        const QJsonValue total = field(route == u"/root/validations" ? "validations" : "alerts", "total");
        out.count = asInt(total);
        alsoKnown = knownCount(total).has_value();
    } else if (route == u"/root/tontines") {
        // Tontines also have a metric key, so this branch has to precede the general one, or the
        // fallbacks to the tontines answer would not be reached. The module total wins, then
        // "total", then "tontines_total". A present 0 stops the search: only an absent or null
        // field moves on to the next.
        const QJsonValue tontinesStats = field("tontines", "stats");
        const QJsonObject statsObject = tontinesStats.toObject();
        if (presentAndNotNull(out.metrics, "total"))
            out.count = asInt(out.metrics.value(QLatin1String("total")));
        else if (presentAndNotNull(statsObject, "total"))
            out.count = asInt(statsObject.value(QLatin1String("total")));
        else
            out.count = asInt(statsObject.value(QLatin1String("tontines_total")));
        alsoKnown = tontinesStats.isObject()
            && (presentAndNotNull(statsObject, "total") || presentAndNotNull(statsObject, "tontines_total"));
    } else if (route == u"/root/votes") {
        // Votes have a metric key too and are placed before the general branch for the same
        // reason. The dashboard figure supplies the count only when the module entry has no total.
        const QJsonValue votes = stats.value(QLatin1String("votes_total"));
        out.count = presentAndNotNull(out.metrics, "total") ? asInt(out.metrics.value(QLatin1String("total"))) : asInt(votes);
        alsoKnown = knownCount(votes).has_value();
    } else if (!key.isEmpty()) {
        // Known through the module dashboard only.
        out.count = asInt(out.metrics.value(QLatin1String("total")));
    } else if (route == u"/root/business-rules") {
        const QJsonValue rules = field("rules", "rules");
        out.count = countRuleRows(rules);
        // An empty object of rules is a known zero, whereas a missing or malformed one is an
        // unknown zero.
        alsoKnown = rules.isObject();
    } else if (route == u"/root/entity-health") {
        const QJsonValue summary = field("health", "summary");
        const QJsonObject object = summary.toObject();
        // The count joins the two levels, so 2 critical and 5 at risk give 7. Both fields must be
        // present for the sum to be known.
        out.count = asInt(object.value(QLatin1String("critical"))) + asInt(object.value(QLatin1String("risk")));
        alsoKnown = summary.isObject() && presentAndNotNull(object, "critical") && presentAndNotNull(object, "risk");
    } else if (route == u"/root/sensitive-approvals" || route == u"/root/document-center"
               || route == u"/root/receipt-proofs") {
        // These three routes share one shape, a "summary" object with a single figure, and differ
        // only in the source and the field. The two selections must stay in step: for the document
        // centre they read "documents" and "missing".
        const char *source = route == u"/root/sensitive-approvals" ? "sensitive"
            : route == u"/root/document-center"                    ? "documents"
                                                                   : "receipts";
        const char *name = route == u"/root/sensitive-approvals" ? "pending"
            : route == u"/root/document-center"                  ? "missing"
                                                                 : "total";
        const QJsonObject summary = objectIn(answer(source), "summary");
        out.count = asInt(summary.value(QLatin1String(name)));
        alsoKnown = presentAndNotNull(summary, name);
    } else if (route == u"/root/data-quality") {
        const QJsonValue issues = field("quality", "total_issues");
        out.count = asInt(issues);
        alsoKnown = knownCount(issues).has_value();
    } else if (route == u"/root/support") {
        const QJsonValue sections = field("support", "sections");
        out.count = countSectionRows(sections);
        // An empty array of sections means that nothing is waiting and is known; without the array
        // the same 0 is reported as unknown.
        alsoKnown = sections.isArray();
    } else {
        // Leaves before known is assigned, so the result keeps the initial values of Indicator.
        return out; // no indicator
    }
    // For routes served by module metrics alone, such as the audit, the total decides by itself:
    // "17" gives a known 17, while null gives 0 and unknown. For the others, either source is
    // enough.
    out.known = knownCount(out.metrics.value(QLatin1String("total"))).has_value() || alsoKnown;
    return out;
}

// Folds case and common French accents so that "Sécurité" and "securite" compare equal. Letters
// are replaced one for one, so the length after lowercasing is kept, and a character outside the
// table stays as it is.
QString searchable(const QString &text)
{
    static const QList<std::pair<QString, QChar>> folds{
        {s("éèêë"), u'e'}, {s("àâä"), u'a'}, {s("îï"), u'i'}, {s("ôö"), u'o'}, {s("ùûü"), u'u'}, {s("ç"), u'c'},
    };
    // Lowercasing must come first, since the table lists only small letters: "É" becomes "é" here
    // and then "e" below.
    QString folded = text.toLower();
    for (QChar &c : folded) {
        for (const auto &fold : folds) {
            if (fold.first.contains(c)) {
                c = fold.second;
                break;
            }
        }
    }
    return folded;
}

// The query is looked for as one piece, not word by word: "reglement factures" finds "Règlement
// factures", but "factures reglement" does not.
bool matches(const Tool &tool, const QString &query)
{
    if (query.isEmpty())
        return true;
    // The tab title and the route are searched along with the visible texts, so "audit" also finds
    // the cash closures through their category. The spaces keep the end of one field from merging
    // with the start of the next.
    const QString text = tool.label + u' ' + tool.description + u' ' + category(tool.route) + u' ' + tool.route;
    // Both sides go through the same folding; folding only one would make accented or capital
    // letters miss their match.
    return searchable(text).contains(searchable(query));
}

} // namespace RootModules
