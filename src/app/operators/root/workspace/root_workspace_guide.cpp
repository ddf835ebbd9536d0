/*
 * Holds the root guide's fixed texts and answers the page's search over them. The page writes its
 * query through setQuery, whose changed signal makes it read the topics again. Each read filters
 * the static list with RootGuide::matching and turns the result into maps the page can bind to.
 * Query and topic text both go through normalized, so they are compared in the same form. Nothing
 * is cached between reads: the query is the only state of the screen object.
 */
#include "root_workspace_guide.h"

#include "foundation/shell/route_table.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace RootGuide {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers that iterate over it.
const QList<Topic> &topics()
{
    // Each entry is filled by position: title, icon, text, then the links as label and route. The
    // order here is the order shown, since matching keeps it. A route may appear under several
    // topics, as /root/revenue-accounts does, because nothing uses it as a key.
    static const QList<Topic> all{
        {QStringLiteral("Par où commencer ?"), QStringLiteral("checklist"),
         QStringLiteral("Ouvrez la file de travail pour repérer les dossiers à traiter, puis les alertes pour examiner les situations signalées. Un compteur indisponible ne signifie pas qu’il n’y a aucun dossier. Chaque rubrique conserve ses propres filtres et son état de chargement."),
         {{QStringLiteral("File de travail"), QStringLiteral("/root/work-queue")}, {QStringLiteral("Alertes"), QStringLiteral("/root/alerts")}, {QStringLiteral("Tous les outils"), QStringLiteral("/root/modules")}}},
        {QStringLiteral("Solde, mouvement et revenu"), QStringLiteral("account_balance_wallet"),
         QStringLiteral("Le solde est la position comptable actuelle d’un compte. Un mouvement est une entrée ou une sortie qui la fait évoluer. Le revenu est la part des frais attribuée à Zorvane ; il peut différer du solde après des sorties ou des annulations. Consultez la fiche d’un compte pour rapprocher ces informations. Les USD et les FC restent séparés : leurs montants ne s’additionnent pas sans conversion. Un crédit comptable ne prouve pas à lui seul un versement bancaire externe."),
         {{QStringLiteral("Comptes de recettes"), QStringLiteral("/root/revenue-accounts")}, {QStringLiteral("Rapport des revenus"), QStringLiteral("/root/zorvane-revenue")}}},
        {QStringLiteral("Quelle recette arrive sur quel compte ?"), QStringLiteral("route"),
         QStringLiteral("Une affectation relie un type de recette et une devise à un compte bénéficiaire. Les versions permettent de comprendre quel compte était utilisé à une date donnée. Une nouvelle affectation ne déplace pas les anciennes recettes. La fiche du compte présente ses affectations et ses mouvements ; la configuration sert à préparer ou publier les affectations selon le parcours prévu."),
         {{QStringLiteral("Comptes et anciennes affectations"), QStringLiteral("/root/revenue-accounts")}, {QStringLiteral("Configuration des recettes"), QStringLiteral("/root/enterprise-accounts")}}},
        {QStringLiteral("Modifier et faire valider"), QStringLiteral("verified_user"),
         QStringLiteral("Pour les informations des utilisateurs, des banques et des guichets, le premier root propose le changement. L’autre root examine les valeurs avant et après dans Double validation, puis approuve avec son propre PIN ou rejette. L’envoi d’une proposition n’applique pas le changement. Si la fiche a évolué entre-temps, relisez-la avant de soumettre une nouvelle proposition. Les décisions et leurs auteurs restent consultables."),
         {{QStringLiteral("Double validation"), QStringLiteral("/root/sensitive-approvals")}, {QStringLiteral("Centre de validation"), QStringLiteral("/root/validations")}, {QStringLiteral("Historique des décisions"), QStringLiteral("/root/decision-history")}}},
        {QStringLiteral("Retrouver une personne ou un partenaire"), QStringLiteral("person_search"),
         QStringLiteral("Consultez le dossier avant de décider : identité, coordonnées, accès, vérification et contexte du compte. Les utilisateurs, banques, agences, cabines et organisations ont des rubriques dédiées. La recherche globale aide à retrouver un dossier ; elle ne change aucune information."),
         {{QStringLiteral("Recherche globale"), QStringLiteral("/root/search")}, {QStringLiteral("Utilisateurs"), QStringLiteral("/root/users")}, {QStringLiteral("Banques partenaires"), QStringLiteral("/root/partner-banks")}, {QStringLiteral("Entités"), QStringLiteral("/root/entities")}}},
        {QStringLiteral("Comprendre un écart comptable"), QStringLiteral("balance"),
         QStringLiteral("Comparez le solde du compte au total de ses écritures. Un écart ou une écriture déséquilibrée demande un examen avec sa référence et ses justificatifs. Ne corrigez pas un solde en créant une opération au hasard. Un contrôle indisponible doit être relancé ; il ne vaut pas confirmation que tout est équilibré."),
         {{QStringLiteral("Comptabilité"), QStringLiteral("/root/accounting")}, {QStringLiteral("Rapprochement bancaire"), QStringLiteral("/root/bank-reconciliation")}, {QStringLiteral("Justificatifs"), QStringLiteral("/root/receipt-proofs")}}},
        {QStringLiteral("Règles, frais et limites"), QStringLiteral("rule"),
         QStringLiteral("Les frais, taux et plafonds s’examinent dans Finance. Les règles métier expliquent les conditions des parcours. Une simulation permet d’étudier un scénario ; son résultat ne remplace ni une opération réelle ni les validations demandées lors de sa confirmation."),
         {{QStringLiteral("Finance"), QStringLiteral("/root/finance")}, {QStringLiteral("Règles métier"), QStringLiteral("/root/business-rules")}, {QStringLiteral("Simulateur"), QStringLiteral("/root/rule-simulator")}}},
        {QStringLiteral("Savoir d’où vient une information"), QStringLiteral("source"),
         QStringLiteral("Vérifiez la date de lecture, la devise, le filtre et la référence affichés. L’historique d’un compte décrit ses mouvements, le journal d’audit trace les actions et les documents apportent les pièces de contrôle. Lors d’une synchronisation, les dernières données connues restent affichées. Un message d’erreur invite à réessayer ; il ne transforme pas une valeur inconnue en zéro."),
         {{QStringLiteral("Journal d’audit"), QStringLiteral("/root/audit")}, {QStringLiteral("Centre de documents"), QStringLiteral("/root/document-center")}, {QStringLiteral("Qualité des données"), QStringLiteral("/root/data-quality")}}},
        {QStringLiteral("Services et suivi de l’activité"), QStringLiteral("insights"),
         QStringLiteral("Le catalogue regroupe les outils par usage et permet de les rechercher. Les votes, tontines, tirages et autres services gardent leurs parcours spécialisés. Les statistiques donnent une vue de l’activité ; ouvrez le module concerné pour examiner une opération ou prendre une décision."),
         {{QStringLiteral("Catalogue des outils"), QStringLiteral("/root/modules")}, {QStringLiteral("Statistiques"), QStringLiteral("/root/statistics")}, {QStringLiteral("Assistance"), QStringLiteral("/root/support")}}},
    };
    return all;
}

// Works one character at a time and keeps the length given by toLower: "Échéance" becomes
// "echeance". Characters outside the table, such as punctuation and typographic apostrophes, pass
// through unchanged.
QString normalized(const QString &text)
{
    QString out = text.toLower();
    // Lower-case letters are enough here because toLower has already run. An accented letter
    // missing from this table would have to be typed with its accent to be found.
    static const QList<std::pair<QString, QChar>> accents{
        {QStringLiteral("éèêë"), u'e'}, {QStringLiteral("àâä"), u'a'}, {QStringLiteral("îï"), u'i'},
        {QStringLiteral("ôö"), u'o'},   {QStringLiteral("ùûü"), u'u'}, {QStringLiteral("ç"), u'c'},
    };
    // The inner loop goes on after a replacement, which is harmless: the replacement is a plain
    // letter and no accent list contains one.
    for (QChar &c : out)
        for (const auto &accent : accents)
            if (accent.first.contains(c))
                c = accent.second;
    return out;
}

// An empty or blank query returns the whole guide: splitting the empty text gives one empty term,
// and every text contains the empty string. The topics are returned by value, so a caller can
// change its list without touching the static one.
QList<Topic> matching(const QString &query)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Trimming before the split matters: a trailing space would otherwise add an empty term. Runs
    // of spaces count as one separator, so "frais   plafond" gives two terms.
    const QStringList terms = normalized(query).trimmed().split(spaces);
    QList<Topic> out;
    for (const Topic &topic : topics()) {
        // Link labels are searched too, so a topic can be found by the name of a page it leads to
        // even when its own text never uses that name. Routes and icon names are left out of the
        // search.
        QStringList labels;
        for (const auto &link : topic.links)
            labels << link.first;
        // The spaces between the parts keep the last word of one from joining the first word of
        // the next and producing false matches.
        const QString text = normalized(topic.title + u' ' + topic.text + u' ' + labels.join(u' '));
        // Terms match as substrings, in any order and any part of the topic. "FRAIS plafond" keeps
        // the topic on rules and limits, whose text has "frais" and "plafonds", and drops the one
        // on balances, which has "frais" alone.
        if (std::all_of(terms.begin(), terms.end(), [&](const QString &term) { return text.contains(term); }))
            out.append(topic);
    }
    return out;
}

} // namespace RootGuide

void RootWorkspaceGuideScreenState::setQuery(const QString &query)
{
    // Writing the same text again emits nothing, which keeps a two-way binding with the search
    // field from looping. The raw text is compared, so changing only the case still notifies.
    if (query == query_)
        return;
    query_ = query;
    Q_EMIT changed();
}

// Runs the search anew on each read. The map keys are the names the page reads, so renaming one
// here breaks the page without a compile error.
QVariantList RootWorkspaceGuideScreenState::topics() const
{
    QVariantList out;
    for (const RootGuide::Topic &topic : RootGuide::matching(query_)) {
        QVariantList links;
        // A link that cannot be opened stays in the list with `available` false, leaving the page
        // to decide how to show it.
        for (const auto &link : topic.links)
            links.append(QVariantMap{{"label", link.first}, {"route", link.second}, {"available", opens(link.second)}});
        out.append(QVariantMap{{"title", topic.title}, {"icon", topic.icon}, {"text", topic.text}, {"links", links}});
    }
    return out;
}

// The same test fills `available` above, so a check made by the page at the moment of a click
// agrees with the way the list was built.
bool RootWorkspaceGuideScreenState::opens(const QString &route) const
{
    return ScreenCatalogue::opens(route);
}
