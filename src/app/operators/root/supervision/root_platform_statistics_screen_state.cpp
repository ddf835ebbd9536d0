/*
 * Loads the platform's figures for a selected period and turns the JSON answer into lists of maps
 * that a QML page can draw. load() sends the request and, if its outcome is still wanted, stores
 * the snapshot or marks the period as failed. The getters then rebuild their lists from that
 * stored snapshot on each read, so nothing derived is cached here apart from the activity model,
 * which refreshActivity() must feed by hand. A generation counter, raised by a new load, a viewer
 * change and destruction, decides whether a late answer still counts. Code that changes the period
 * or the snapshots therefore updates the activity model first and emits changed() afterwards.
 */
#include "root_platform_statistics_screen_state.h"

#include "client/core/identifiers.h"
#include "platform_activity.h"
#include "platform_statistics_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "supervision_readers.h"
#include "supervision_viewer.h"

#include <QTimer>

using namespace SupervisionReaders;

namespace {

// The keys selectPeriod() accepts. The same string is sent to the service, compared with the
// period named in the answer and used as the key of snapshots_ and failed_, so a spelling changed
// here must match what the service answers.
const QStringList periods{QStringLiteral("hour"), QStringLiteral("day"),  QStringLiteral("week"),
                          QStringLiteral("month"), QStringLiteral("year"), QStringLiteral("all")};

// The helpers down to panel() build the maps that blocks() returns. "kind" tells the page how to
// draw a block, so its values form a contract with the page.
QVariantMap heading(const QString &title, const QString &help = QString())
{
    return {{QStringLiteral("kind"), QStringLiteral("heading")}, {QStringLiteral("title"), title}, {QStringLiteral("help"), help}};
}

QVariantMap text(const QString &line)
{
    return {{QStringLiteral("kind"), QStringLiteral("text")}, {QStringLiteral("text"), line}};
}

// A tile carries no "kind" because it is placed inside a tiles() block and not directly in the
// list. It formats the raw JSON count itself, whereas row() expects text that is ready to show.
QVariantMap tile(const QString &label, const OrderedJson &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), countText(value)}};
}

QVariantMap tiles(const QVariantList &list)
{
    return {{QStringLiteral("kind"), QStringLiteral("tiles")}, {QStringLiteral("tiles"), list}};
}

QVariantMap row(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// The empty text is passed on only when there are no rows, so a panel carries either rows or that
// sentence, not both. Without the argument, an empty panel stays silent.
QVariantMap panel(const QString &title, const QVariantList &rows, const QString &empty = QString())
{
    return {{QStringLiteral("kind"), QStringLiteral("panel")},
            {QStringLiteral("title"), title},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("empty"), rows.isEmpty() ? empty : QString()}};
}

// Amounts are read as JSON strings and handed over as text, without passing through a
// floating-point number. A missing key or a value of another type, even a JSON number, becomes an
// empty string for financialMoneyText.
QString money(const OrderedJson &row, QStringView key, const QString &currency)
{
    const OrderedJson *value = row.find(key);
    return financialMoneyText(value && value->isString() ? value->toString() : QString(), currency);
}

// "Opérations terminées · USD" then CDF.
void completedTotals(QVariantList &blocks, const OrderedJson &transactions)
{
    // The row given to currencyRow as the fallback for a currency. Its volume and fees are strings
    // because money() ignores numbers, while its operations member is an integer meant for
    // countText.
    OrderedJson zero = OrderedJson::object({{QStringLiteral("operations"), OrderedJson::integer(0)},
                                            {QStringLiteral("volume"), OrderedJson(QStringLiteral("0.0000"))},
                                            {QStringLiteral("gross_fees"), OrderedJson(QStringLiteral("0.0000"))}});
    // One panel per currency: the two amounts are not added together, and both panels appear even
    // when the period has figures for one currency alone.
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
        const OrderedJson r = currencyRow(transactions.value(u"completed"), currency, zero);
        blocks.append(panel(QStringLiteral("Opérations terminées · ") + currency,
                            {row(QStringLiteral("Nombre"), countText(r.value(u"operations"))),
                             row(QStringLiteral("Volume"), money(r, u"volume", currency)),
                             row(QStringLiteral("Frais bruts"), money(r, u"gross_fees", currency))}));
    }
}

// Shows an object of counts as a panel, one row per member in the order the object lists them. The
// function pointer is passed to label() with each key, which lets the caller pick the wording
// family, such as DisplayLabels::status for states. An object without members gives the "Données
// indisponibles." text.
QVariantMap countMap(const QString &title, const OrderedJson &object,
                     QString (*otherwise)(QStringView) = DisplayLabels::readable)
{
    QVariantList rows;
    const OrderedJson members = objectOf(object);
    for (const auto &[key, value] : members.members())
        rows.append(row(label(key, otherwise), countText(value)));
    return panel(title, rows, QStringLiteral("Données indisponibles."));
}

// Flattens nested metrics into one list, parents before children, with the depth kept for the page
// to indent by. For {"users": {"by_role": {"agent": 4}}} started at depth 0, it appends a heading
// "users" at 0, a heading "by_role" at 1 and a value row "agent" at 2.
void metricRows(QVariantList &rows, const QString &key, const OrderedJson &value, int depth)
{
    // Depth 3 is the last level written, which bounds the recursion whatever the answer contains.
    // An object met there is passed to countText as a single value instead of being opened.
    if (!value.isObject() || depth >= 3) {
        rows.append(QVariantMap{{QStringLiteral("heading"), false}, {QStringLiteral("label"), label(key)},
                                {QStringLiteral("value"), countText(value)}, {QStringLiteral("depth"), depth}});
        return;
    }
    // The heading goes in before the loop so that the children follow their parent. An object
    // without members leaves a heading with nothing under it.
    rows.append(QVariantMap{{QStringLiteral("heading"), true}, {QStringLiteral("label"), label(key)},
                            {QStringLiteral("value"), QString()}, {QStringLiteral("depth"), depth}});
    for (const auto &[member, inner] : value.members())
        metricRows(rows, member, inner, depth + 1);
}

} // namespace

RootPlatformStatisticsScreenState::RootPlatformStatisticsScreenState(QObject *parent)
    : QObject(parent)
{
    // Without a current WalletApp, service_ stays null and load() returns before it changes
    // anything, so the page shows no figures and no failure.
    if (WalletApp *app = WalletApp::current())
        service_ = std::make_unique<PlatformStatisticsService>(app->client());
    // Created before the viewer because viewerChanged(), the callback given to the viewer, reaches
    // activity_ through refreshActivity() without a null check.
    activity_ = new PlatformActivityModel(this);
    viewer_ = new SupervisionViewer([this] { viewerChanged(); }, this);
    // The first pass: the first load right after it.
    if (allowed())
        QTimer::singleShot(0, this, [this] { refresh(); });
}

RootPlatformStatisticsScreenState::~RootPlatformStatisticsScreenState()
{
    // A load may still be suspended at its co_await. The QPointer it holds is cleared later, by
    // the QObject destructor, so the flag and the new generation make current() refuse its outcome
    // from this point on.
    disposed_ = true;
    ++generation_;
}

// The null test covers calls made before the constructor has assigned viewer_.
bool RootPlatformStatisticsScreenState::allowed() const
{
    return viewer_ && viewer_->allowed();
}

// Drops everything that belonged to the previous viewer: figures, failures and the typed filter.
// The selected period and tab are kept.
void RootPlatformStatisticsScreenState::viewerChanged()
{
    // Must change even when no new load follows, for example when the new viewer is not allowed:
    // an answer requested for the former viewer would otherwise still carry the latest generation.
    ++generation_;
    snapshots_.clear();
    failed_.clear();
    query_.clear();
    // Reset here because the load that set it is now outdated and will return without touching the
    // flag.
    loading_ = false;
    // Runs after the snapshots were cleared, so the activity model receives an empty object and
    // lets go of the former viewer's data.
    refreshActivity();
    Q_EMIT changed();
    if (allowed())
        QTimer::singleShot(0, this, [this] { refresh(); });
}

// Tells whether a finished load may still write its outcome. The period alone would not do: after
// day, week and day again, the first "day" load matches the selected period but has an older
// generation. viewer_ is used without a null check because load() has already passed allowed().
bool RootPlatformStatisticsScreenState::current(qint64 generation, const QString &scope, const QString &period) const
{
    return !disposed_ && generation == generation_ && viewer_->same(scope) && period == period_ && allowed();
}

void RootPlatformStatisticsScreenState::refresh()
{
    // A QCoro task starts at once and runs on after its Task object is destroyed, so dropping it
    // here does not cancel the load. Failures are caught inside load(), which leaves nothing for
    // this caller to handle.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPlatformStatisticsScreenState::load()
{
    if (disposed_ || !allowed() || !service_)
        co_return;
    // Taking a new number outdates any load still waiting. If one load holds 4 and this one takes
    // 5, the answer to 4 is dropped on arrival and loading_ stays true until 5 ends.
    const qint64 generation = ++generation_;
    // Scope, period and actor are copied before the co_await, since the members they come from may
    // change while the request is out. The copies are what current() compares afterwards.
    const QString scope = viewer_->scope();
    const QString period = period_;
    const QString actor = viewerId();
    loading_ = true;
    Q_EMIT changed();
    // Needed because the page may destroy this object during the wait; after the co_await no
    // member may be touched until this pointer has been tested.
    QPointer<RootPlatformStatisticsScreenState> self(this);
    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<OrderedJson> reading = service_->read(actor, period);
        OrderedJson read = co_await std::move(reading);
        // An answer for another period counts as a failure: if "day" was asked and "week" came
        // back, storing it would show a week's figures under "day". The exception is caught just
        // below, like a network or parsing error.
        if (read.value(u"period").value(u"key") != OrderedJson(period))
            throw JsonFormatError(mismatch);
        answer = std::move(read);
    } catch (...) {
        // The cause is not kept. An empty answer is what marks the failure further down, and the
        // page gets only the fact that the period failed.
        answer.reset();
    }
    // The test on self comes first, as current() reads members. An outdated load leaves here
    // without clearing loading_, which by then belongs to the newer load or was reset by
    // viewerChanged().
    if (!self || !current(generation, scope, period))
        co_return;
    if (answer) {
        snapshots_.insert(period, *answer);
        failed_.remove(period);
    } else {
        // The period's earlier snapshot, if there is one, is left in place. hasSnapshot() and
        // failed() can then both be true, a case failedTitle() words differently. The next success
        // removes the mark.
        failed_.insert(period);
    }
    loading_ = false;
    // The snapshot must be stored before this call, since the activity model is filled from
    // snapshot().
    refreshActivity();
    Q_EMIT changed();
}

void RootPlatformStatisticsScreenState::selectPeriod(const QString &key)
{
    // An unknown key is ignored, which keeps period_ within the accepted list. Choosing the
    // current period again sends no request; refresh() is the way to reload it.
    if (key == period_ || !periods.contains(key))
        return;
    period_ = key;
    // Shows at once what is already stored for the new period, or nothing if it was not loaded
    // yet, before the new request starts. That request also outdates the one for the former
    // period, whose answer is then discarded, not stored.
    refreshActivity();
    Q_EMIT changed();
    refresh();
}

void RootPlatformStatisticsScreenState::selectTab(int tab)
{
    // Valid tabs run from 0 to 4; blocks() relies on this range, as its default branch stands for
    // tab 4.
    if (tab == tab_ || tab < 0 || tab > 4)
        return;
    // No request is needed, because all five tabs are drawn from the same snapshot.
    tab_ = tab;
    activity_->restart();
    Q_EMIT changed();
}

void RootPlatformStatisticsScreenState::setCatalogQuery(const QString &query)
{
    if (query == query_)
        return;
    // Kept exactly as typed, so the text bound to the input field is not altered. catalogEntries()
    // trims and lowercases its own copy.
    query_ = query;
    Q_EMIT changed();
}

OrderedJson RootPlatformStatisticsScreenState::snapshot() const
{
    // An absent snapshot reads as an empty object, so callers can look up members without a test
    // of their own. Those that must tell "not loaded" from "empty" use hasSnapshot().
    return snapshots_.value(period_, OrderedJson::object());
}

// The activity property is CONSTANT and its model holds its own data, so emitting changed() does
// not update it. Call this after any change to period_ or snapshots_.
void RootPlatformStatisticsScreenState::refreshActivity()
{
    activity_->setActivity(objectOf(snapshot().value(u"activity")));
}

QString RootPlatformStatisticsScreenState::statusLine() const
{
    // "Chargement…" appears only when there is nothing to show yet. During a reload the line keeps
    // the time of the figures on screen, which are still the earlier ones.
    if (!hasSnapshot())
        return loading_ ? QStringLiteral("Chargement…") : QStringLiteral("Données indisponibles");
    return QStringLiteral("Relevé : ") + instantText(snapshot().value(u"generated_at")) + QStringLiteral(" · Kinshasa");
}

QString RootPlatformStatisticsScreenState::failedTitle() const
{
    return hasSnapshot() ? QStringLiteral("Dernier relevé conservé — actualisation impossible")
                         : QStringLiteral("Statistiques indisponibles");
}

// Identifies a scroll position by viewer, period and tab, so that one view's position is not
// applied to another. With scope "abc", the first tab of the default period gives
// "platform-statistics-abc-day-0".
QString RootPlatformStatisticsScreenState::scrollKey() const
{
    return QStringLiteral("platform-statistics-") + (viewer_ ? viewer_->scope() : QString()) + u'-' + period_ + u'-'
        + QString::number(tab_);
}

// Builds the sections of the selected tab from the stored snapshot without changing any state.
// Until the period has a snapshot the list is empty, and the page relies on statusLine(), failed()
// and nothingYet() instead.
QVariantList RootPlatformStatisticsScreenState::blocks() const
{
    QVariantList blocks;
    if (!hasSnapshot())
        return blocks;
    const OrderedJson answer = snapshot();
    const OrderedJson people = objectOf(answer.value(u"people"));
    const OrderedJson transactions = objectOf(answer.value(u"transactions"));
    const OrderedJson funds = objectOf(answer.value(u"funds"));
    const OrderedJson telemetry = objectOf(answer.value(u"telemetry"));
    // Carries no data: it marks the place of the activity section in tabs 1 and 2, whose content
    // comes from the activity property.
    const QVariantMap activityBlock{{QStringLiteral("kind"), QStringLiteral("activity")}};
    switch (tab_) {
    case 0:
        blocks << heading(QStringLiteral("Population actuelle"),
                          QStringLiteral("Les effectifs correspondent aux identités enregistrées. Les participants à des opérations "
                                         "financières sont des personnes distinctes ; un transfert n’est pas recompté comme "
                                         "plusieurs opérations."))
               << tiles({tile(QStringLiteral("Utilisateurs enregistrés"), people.value(u"total")),
                         tile(QStringLiteral("Actifs"), people.value(u"active")),
                         tile(QStringLiteral("Bannis"), people.value(u"banned")),
                         tile(QStringLiteral("Désactivés"), people.value(u"disabled")),
                         tile(QStringLiteral("Ont déjà fait une opération"), people.value(u"financial_actors_ever")),
                         tile(QStringLiteral("Sans opération terminée"), people.value(u"never_transacted"))})
               << heading(QStringLiteral("Période sélectionnée"))
               << tiles({tile(QStringLiteral("Opérations"), transactions.value(u"total")),
                         tile(QStringLiteral("Terminées"), objectOf(transactions.value(u"by_status")).value(u"completed")),
                         tile(QStringLiteral("Participants distincts"), people.value(u"financial_actors_in_period")),
                         tile(QStringLiteral("Nouvelles inscriptions"), people.value(u"registered_in_period"))})
               << heading(QStringLiteral("Présences actuelles"),
                          QStringLiteral("Application : utilisateurs authentifiés, application déverrouillée au premier plan, "
                                         "signal récent de moins de deux minutes. Site : sessions de visite ayant une page "
                                         "visible, signal récent de moins de cinq minutes. Il ne s’agit pas d’un comptage "
                                         "d’installations."))
               << tiles({tile(QStringLiteral("Dans l’application · 2 min"), telemetry.value(u"app_online")),
                         tile(QStringLiteral("Sur le site · 5 min"), telemetry.value(u"site_online"))});
        completedTotals(blocks, transactions);
        break;
    case 1:
        blocks << heading(QStringLiteral("Opérations de la période"),
                          QStringLiteral("Le volume et les frais bruts portent sur les opérations terminées. Les frais bruts ne "
                                         "représentent pas forcément la part nette de Zorvane. Les conversions restent "
                                         "rattachées à leur devise d’origine ; aucune somme USD/CDF n’est calculée."));
        completedTotals(blocks, transactions);
        blocks << countMap(QStringLiteral("États des opérations"), transactions.value(u"by_status"), DisplayLabels::status)
               << countMap(QStringLiteral("Types d’opérations"), transactions.value(u"by_type"), DisplayLabels::operationKind)
               << activityBlock;
        break;
    case 2: {
        blocks << text(QStringLiteral("Relevé : ") + instantText(funds.value(u"captured_at")))
               << heading(QStringLiteral("Soldes comptables actuels"),
                          QStringLiteral("Instantané des positions des portefeuilles non système. Les fonds des clients, des "
                                         "partenaires et de la société ne représentent pas tous des recettes Zorvane. Ces "
                                         "soldes sont actuels, quelle que soit la période sélectionnée. Les mouvements "
                                         "ci-dessous suivent la période. Consultez Trésorerie Zorvane pour distinguer les "
                                         "apports et les comptes recettes."));
        // The fallback row for a currency's balance. It has no "available" or "held" member, so it
        // does not claim a split that the answer did not give.
        const OrderedJson zero = OrderedJson::object({{QStringLiteral("balance"), OrderedJson(QStringLiteral("0.0000"))},
                                                      {QStringLiteral("accounts"), OrderedJson::integer(0)}});
        for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
            const OrderedJson r = currencyRow(funds.value(u"balances"), currency, zero);
            QVariantList rows{row(QStringLiteral("Solde comptable"), money(r, u"balance", currency))};
            // Available and held amounts are optional. When one is absent its row is left out,
            // since a zero would read as a real balance.
            if (r.contains(u"available"))
                rows << row(QStringLiteral("Disponible"), money(r, u"available", currency));
            if (r.contains(u"held"))
                rows << row(QStringLiteral("Réservé"), money(r, u"held", currency));
            rows << row(QStringLiteral("Comptes"), countText(r.value(u"accounts")));
            blocks << panel(currency, rows);
        }
        blocks << heading(QStringLiteral("Flux de la période"),
                          QStringLiteral("Le volume est la somme des opérations terminées, pas le solde et pas un apport de "
                                         "capital. Un transfert interne déplace des fonds existants ; son volume n’est pas un "
                                         "enrichissement de la société."));
        completedTotals(blocks, transactions);
        blocks << activityBlock;
        break;
    }
    case 3: {
        const OrderedJson downloads = objectOf(telemetry.value(u"downloads"));
        const OrderedJson inPeriod = objectOf(telemetry.value(u"period"));
        blocks << heading(QStringLiteral("Fréquentation"),
                          QStringLiteral("Ces mesures commencent avec l’instrumentation du suivi. Les anciens téléchargements et "
                                         "les anciennes présences n’ont pas été reconstitués. Les visiteurs du site sont des "
                                         "sessions de navigation anonymes ; ils ne constituent pas un comptage certifié de "
                                         "personnes distinctes. L’application compte des utilisateurs authentifiés distincts "
                                         "sur les versions disposant du suivi."))
               << text(QStringLiteral("Début du suivi : ") + instantText(telemetry.value(u"instrumentation_started_at")))
               << tiles({tile(QStringLiteral("Application ouverte · 2 min"), telemetry.value(u"app_online")),
                         tile(QStringLiteral("Site visible · 5 min"), telemetry.value(u"site_online"))})
               << heading(QStringLiteral("Téléchargements du site"),
                          QStringLiteral("Envois complets de fichiers officiels par les liens du site, dédupliqués pour une "
                                         "même session et un même paquet. Les requêtes techniques, téléchargements "
                                         "interrompus, reprises partielles et robots identifiés ne sont pas comptés. Un "
                                         "téléchargement n’est pas une installation. Les mises à jour obtenues directement "
                                         "depuis l’application ne passent pas par ces liens."))
               << tiles({tile(QStringLiteral("Android · cumul"), downloads.value(u"android")),
                         tile(QStringLiteral("Windows · cumul"), downloads.value(u"windows")),
                         tile(QStringLiteral("Android · période"), inPeriod.value(u"downloads_android")),
                         tile(QStringLiteral("Windows · période"), inPeriod.value(u"downloads_windows"))})
               << heading(QStringLiteral("Activité suivie · heures agrégées"),
                          QStringLiteral("Les sessions d’application correspondent aux sessions authentifiées nouvellement "
                                         "observées, pas à chaque lancement du programme ni à chaque retour au premier plan. "
                                         "Les visites du site correspondent aux identifiants de visite nouvellement observés. "
                                         "Les mesures sont agrégées par heure UTC ; les heures partielles aux bords de la "
                                         "période sont incluses. La conservation détaillée est bornée à 400 jours ; les "
                                         "périodes anciennes peuvent avoir une couverture partielle. Le cumul Global reste "
                                         "conservé depuis le début du suivi. Les flux financiers utilisent les bornes exactes "
                                         "de la période."))
               << tiles({tile(QStringLiteral("Sessions d’application observées"), inPeriod.value(u"app_opens")),
                         tile(QStringLiteral("Visites du site"), inPeriod.value(u"site_visits"))});
        // The pointer is tested before isNull(), so both a missing member and an explicit null
        // leave the line out.
        if (const OrderedJson *from = telemetry.find(u"history_from"); from && !from->isNull())
            blocks << text(QStringLiteral("Historique détaillé disponible depuis : ") + instantText(*from));
        const OrderedJson versions = telemetry.value(u"app_versions_online");
        // A missing list and an empty one are told apart: without an array the whole section is
        // skipped, while an empty array gives the heading and the sentence that no application is
        // observed.
        if (versions.isArray()) {
            blocks << heading(QStringLiteral("Applications actuellement ouvertes"),
                              QStringLiteral("Utilisateurs distincts par plateforme et version, parmi les présences de moins de "
                                             "deux minutes. Une même personne utilisant plusieurs plateformes peut apparaître "
                                             "dans plusieurs lignes ; les lignes ne s’additionnent pas au compteur des personnes "
                                             "distinctes."));
            QVariantList rows;
            for (const OrderedJson &version : objectRows(versions)) {
                const OrderedJson *platform = version.find(u"platform");
                // Builds one line from platform, version and build. With version "2.1" and build
                // "34" it ends in " · 2.1 (34)"; without a version it says "Version inconnue", and
                // without a build the brackets are dropped.
                QString name = label(platform ? platform->scalarText() : QString()) + QStringLiteral(" · ");
                const OrderedJson *appVersion = version.find(u"app_version");
                name += appVersion ? appVersion->scalarText() : QStringLiteral("Version inconnue");
                if (const OrderedJson *build = version.find(u"app_build"))
                    name += QStringLiteral(" (") + build->scalarText() + u')';
                rows << row(name, countText(version.value(u"users")));
            }
            blocks << panel(QString(), rows, QStringLiteral("Aucune application observée actuellement."));
        }
        break;
    }
    // Tab 4, the catalogue of services.
    default: {
        // The "catalog" block holds no entries, as they come from catalogEntries(). An empty array
        // still gets the heading and that block; the unavailable text is for an answer without a
        // list.
        if (!answer.value(u"catalog").isArray()) {
            blocks << panel(QString(), {}, QStringLiteral("Catalogue des services indisponible."));
        } else {
            blocks << heading(QStringLiteral("Services et contrôles"),
                              QStringLiteral("Catalogue des comptages disponibles dans les services Zorvane : structures, "
                                             "comptes, personnel, tickets et outils de contrôle. Les totaux et répartitions sont "
                                             "des instantanés. Les nouvelles créations suivent la période sélectionnée. Un "
                                             "service indisponible reste signalé ; il n’est pas remplacé par zéro."))
                   << QVariantMap{{QStringLiteral("kind"), QStringLiteral("catalog")}};
        }
        // The role counts do not depend on the catalogue, so they may appear even when it is
        // unavailable. The test on members avoids a panel that would hold nothing but its empty
        // text.
        const OrderedJson roles = people.value(u"by_role");
        if (roles.isObject() && !roles.members().empty())
            blocks << countMap(QStringLiteral("Identités par rôle"), roles);
        break;
    }
    }
    return blocks;
}

// Applies the filter to the catalogue of the selected period on each read, keeping the order of
// the answer.
QVariantList RootPlatformStatisticsScreenState::catalogEntries() const
{
    QVariantList entries;
    const QString needle = query_.trimmed().toLower();
    for (const OrderedJson &entry : objectRows(snapshot().value(u"catalog"))) {
        const OrderedJson *labelValue = entry.find(u"label");
        const OrderedJson *keyValue = entry.find(u"key");
        const QString labelText = labelValue ? labelValue->scalarText() : QString();
        const QString key = keyValue ? keyValue->scalarText() : QString();
        // The search covers label and key joined by a space, without regard to case. A query of "
        // TICK " becomes "tick" and finds an entry labelled "Tickets"; a query of spaces becomes
        // empty and keeps all entries.
        if (!needle.isEmpty() && !(labelText + u' ' + key).toLower().contains(needle))
            continue;
        // Anything other than a JSON true counts as unavailable, including a missing member. Such
        // an entry stays in the list with "Indisponible" and no rows, even if the answer gave
        // metrics for it.
        const bool available = entry.value(u"available") == OrderedJson(true);
        QVariantList rows;
        const OrderedJson metrics = objectOf(entry.value(u"metrics"));
        if (available)
            for (const auto &[member, value] : metrics.members())
                metricRows(rows, member, value, 0);
        entries.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("platform-catalog-") + key},
            {QStringLiteral("title"), labelValue ? labelText : QStringLiteral("Service")},
            {QStringLiteral("subtitle"), available ? countText(objectOf(entry.value(u"metrics")).value(u"total"))
                                                         + QStringLiteral(" au total")
                                                   : QStringLiteral("Indisponible")},
            {QStringLiteral("available"), available},
            {QStringLiteral("rows"), rows}});
    }
    return entries;
}

QString RootPlatformStatisticsScreenState::catalogCount() const
{
    // Counted before the filter, whereas catalogEntries() counts after it: with 12 services and 3
    // matches the text is "3 service(s) sur 12". The entries are rebuilt for this count.
    const qsizetype all = objectRows(snapshot().value(u"catalog")).size();
    return QString::number(catalogEntries().size()) + QStringLiteral(" service(s) sur ") + QString::number(all);
}
