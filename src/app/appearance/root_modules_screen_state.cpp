/*
 * Sorts a fixed list of workspace entries into titled categories and filters them by a search text
 * and a selected tab. One static table gives the tab titles, their order and the section
 * descriptions. The query and the tab are the only state that changes, and the counts and sections
 * are computed from them on each call. Counting and listing use the same matching and the same
 * category lookup, so the number shown agrees with the rows.
 */
#include "root_modules_screen_state.h"

#include <QVariantMap>

namespace {

// The seven categories, in tab order, with what each holds.
const QList<std::pair<QString, QString>> &rootToolCategories()
{
    // The last title is the otherCategory constant itself, so the fallback of categoryOf() always
    // has a section. With a different title there, entries of an unknown category would be counted
    // under the general tab but never listed.
    static const QList<std::pair<QString, QString>> categories{
        {QStringLiteral("À traiter"),
         QStringLiteral("Commencez ici pour examiner une demande, une alerte ou une proposition de l’autre root.")},
        {QStringLiteral("Finance et comptes"),
         QStringLiteral("Consultez ce qui reste sur les comptes, ce qui a été gagné et les règles de répartition.")},
        {QStringLiteral("Utilisateurs et partenaires"),
         QStringLiteral("Retrouvez les dossiers, les coordonnées, les documents et les accès.")},
        {QStringLiteral("Opérations et services"),
         QStringLiteral("Suivez les activités des utilisateurs et les justificatifs associés.")},
        {QStringLiteral("Contrôles et audit"),
         QStringLiteral("Rapprochez les écritures, examinez les écarts et relisez les décisions.")},
        {QStringLiteral("Juridique"), QStringLiteral("Consultez le dossier et les désignations réservées à cet espace.")},
        {RootModulesScreenState::otherCategory,
         QStringLiteral("Consultez les règles et les droits avant toute modification de configuration.")},
    };
    return categories;
}

} // namespace

// The default list is the one opened for the root workspace; the other constructor accepts any
// list.
RootModulesScreenState::RootModulesScreenState(QObject *parent)
    : RootModulesScreenState(WorkspaceEntries::opening(QStringLiteral("root")), parent)
{
}

RootModulesScreenState::RootModulesScreenState(QList<WorkspaceEntry> entries, QObject *parent)
    : QObject(parent)
    , entries_(std::move(entries))
{
}

void RootModulesScreenState::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    Q_EMIT changed();
}

void RootModulesScreenState::setCategory(const QString &category)
{
    // A title that is not a tab is ignored, so a wrong value from outside cannot leave the screen
    // on a tab with no sections.
    if (category_ == category || !tabs().contains(category))
        return;
    category_ = category;
    Q_EMIT changed();
}

QStringList RootModulesScreenState::tabs()
{
    // The general tab comes first and is not in the table, which gives eight titles for seven
    // categories.
    QStringList titles{allTab};
    for (const auto &category : rootToolCategories())
        titles.append(category.first);
    return titles;
}

QString RootModulesScreenState::categoryOf(const QString &declared)
{
    // The comparison is exact, case and accents included: "juridique" does not equal "Juridique"
    // and goes to the fallback.
    for (const auto &category : rootToolCategories()) {
        if (category.first == declared)
            return declared;
    }
    return otherCategory;
}

QString RootModulesScreenState::searchable(const QString &text)
{
    // The table holds lower-case letters only, so the text must be lowered first: "Évaluation"
    // becomes "évaluation", then "evaluation". Letters not listed stay as they are.
    static const QList<std::pair<QString, QChar>> folds{
        {QStringLiteral("éèêë"), u'e'}, {QStringLiteral("àâä"), u'a'}, {QStringLiteral("îï"), u'i'},
        {QStringLiteral("ôö"), u'o'},   {QStringLiteral("ùûü"), u'u'}, {QStringLiteral("ç"), u'c'},
    };
    QString folded = text.toLower();
    for (QChar &c : folded) {
        for (const auto &fold : folds) {
            if (fold.first.contains(c)) {
                // One character replaces one character, so the text keeps its length and can be
                // changed during the loop.
                c = fold.second;
                break;
            }
        }
    }
    return folded;
}

// The label, the description, the category and the route, joined by single
// spaces, hold the query as typed (not trimmed).
bool RootModulesScreenState::matches(const WorkspaceEntry &entry) const
{
    if (query_.isEmpty())
        return true;
    // The category is part of the text, so "controles" finds every entry under "Contrôles et
    // audit" even when its label says nothing of it. The resolved category is used, so an entry
    // moved to the fallback is found by the title it is shown under.
    const QString text = entry.label + u' ' + entry.description + u' ' + categoryOf(entry.category) + u' ' + entry.route;
    // Both sides are folded alike, so accents and case in the query make no difference.
    return searchable(text).contains(searchable(query_));
}

int RootModulesScreenState::matchCount(const QString &tab) const
{
    int count = 0;
    for (const WorkspaceEntry &entry : entries_) {
        // The general tab skips only the category test; the query applies on every tab. A title
        // that is no tab counts 0.
        if (matches(entry) && (tab == allTab || categoryOf(entry.category) == tab))
            ++count;
    }
    return count;
}

QString RootModulesScreenState::countText() const
{
    return QString::number(matchCount(category_)) + QStringLiteral(" outil(s) disponible(s)");
}

QVariantList RootModulesScreenState::sections() const
{
    QVariantList result;
    for (const auto &category : rootToolCategories()) {
        // On a category tab only the section of that title remains; on the general tab all are
        // visited, in table order.
        if (category_ != allTab && category_ != category.first)
            continue;
        QVariantList rows;
        for (const WorkspaceEntry &entry : entries_) {
            if (categoryOf(entry.category) != category.first || !matches(entry))
                continue;
            rows.append(QVariantMap{{QStringLiteral("label"), entry.label},
                                    {QStringLiteral("route"), entry.route},
                                    {QStringLiteral("icon"), entry.icon},
                                    {QStringLiteral("description"), entry.description}});
        }
        // A category without a match gets no section, so a search that finds nothing returns an
        // empty list.
        if (rows.isEmpty())
            continue;
        // The heading flag is true on the general tab only, where several sections can follow each
        // other; elsewhere the selected tab already names the category.
        result.append(QVariantMap{{QStringLiteral("category"), category.first},
                                  {QStringLiteral("description"), category.second},
                                  {QStringLiteral("heading"), category_ == allTab},
                                  {QStringLiteral("rows"), rows}});
    }
    return result;
}
