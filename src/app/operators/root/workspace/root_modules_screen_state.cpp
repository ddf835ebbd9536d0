/*
 * Builds the row list once, at construction; what changes later is the state around it. A load
 * marks its sources in `pending_` and gives each request a number from `requests_`, and an answer
 * or a failure lands only while that number is still the latest. `sections()` and `countText()`
 * store nothing: they recompute from the rows, the search and the source records at each read, so
 * code that alters one of these must emit `changed()` afterwards. Without a bound holder
 * `loadSources()` returns before starting anything.
 */
#include "root_modules_screen_state.h"

#include "root_provider.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"

#include "client/json/ordered_json.h"

#include <QTimer>
#include <QVariantMap>

#include <vector>

using namespace RootModules;

namespace {

// A template because `Row` is a private type of the class: this free function cannot name it but
// can deduce it. The row's own category is searched, so a declared tool is found by the tab it was
// placed in.
template<typename Row>
bool rowMatches(const Row &row, const QString &query)
{
    if (query.isEmpty())
        return true;
    return searchable(row.tool.label + u' ' + row.tool.description + u' ' + row.category + u' ' + row.tool.route)
        .contains(searchable(query));
}

} // namespace

RootModulesScreenState::RootModulesScreenState(QObject *parent)
    : RootModulesScreenState(WorkspaceEntries::opening(QStringLiteral("root")), parent)
{
}

RootModulesScreenState::RootModulesScreenState(QList<WorkspaceEntry> declared, QObject *parent)
    : QObject(parent)
{
    QSet<QString> routes;
    for (const Tool &tool : tools()) {
        rows_.append({tool, RootModules::category(tool.route)});
        routes.insert(tool.route);
    }
    // The other tools the modules declare, after the catalog's own.
    for (const WorkspaceEntry &entry : declared) {
        if (!routes.contains(entry.route))
            rows_.append({{entry.label, entry.route, entry.icon, entry.description}, categoryOf(entry.category)});
    }
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr,
        []() -> const AuthProvider * { return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr; },
        [this]() -> QCoro::Task<void> { return loadSources(QString(), true); });
}

RootModulesScreenState::~RootModulesScreenState() = default;

void RootModulesScreenState::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    Q_EMIT changed();
}

void RootModulesScreenState::setCategory(const QString &category)
{
    if (category_ == category || !tabs().contains(category))
        return;
    category_ = category;
    Q_EMIT changed();
}

void RootModulesScreenState::setSourceLimitMs(int ms)
{
    if (ms <= 0 || ms == sourceLimitMs_)
        return;
    sourceLimitMs_ = ms;
    Q_EMIT changed();
}

QStringList RootModulesScreenState::tabs()
{
    return tabTitles();
}

// Folding unknown names matters because `sections()` walks the titles only: a row under an
// unlisted category would be counted by `matchCount()` under "Tout" yet appear in no section.
QString RootModulesScreenState::categoryOf(const QString &declared)
{
    return tabTitles().mid(1).contains(declared) ? declared : otherCategory;
}

void RootModulesScreenState::setHolder(RootProvider *holder)
{
    if (!link_.bind(holder, this, [this] { holderChanged(); }))
        return;
    // Notes the session the holder is in, so that `holderChanged()` can tell an ordinary change,
    // such as a new dashboard, from a new session.
    if (link_.holder)
        epoch_ = link_.holder->sessionEpoch();
    Q_EMIT changed();
}

void RootModulesScreenState::start()
{
    if (!link_.holder)
        setHolder(RootProvider::current());
}

void RootModulesScreenState::load()
{
    start();
    // The coroutine runs at once up to its first wait and goes on by itself when this local `Task`
    // is gone; nobody awaits it here.
    QCoro::Task<void> running = loadSources(QString(), false);
    Q_UNUSED(running);
}

void RootModulesScreenState::retry(const QString &source)
{
    if (!sources().contains(source))
        return;
    start();
    QCoro::Task<void> running = loadSources(source, false);
    Q_UNUSED(running);
}

// A new root session: nothing of the last one stays, and no answer still
// under way may land. The next refresh loads the sources again.
void RootModulesScreenState::holderChanged()
{
    if (!link_.holder || link_.holder->sessionEpoch() == epoch_)
        return;
    epoch_ = link_.holder->sessionEpoch();
    query_.clear();
    category_ = allTab;
    // The numbers are raised, not cleared: counting again from 0 would let an old request 1 match
    // the new session's request 1.
    for (const QString &source : sources())
        requests_[source] = requests_.value(source) + 1;
    failures_.clear();
    pending_.clear();
    loaded_.clear();
    answers_.clear();
    Q_EMIT searchCleared();
    Q_EMIT changed();
}

QCoro::Task<void> RootModulesScreenState::loadSources(QString source, bool silent)
{
    QStringList candidates = source.isEmpty() ? sources() : QStringList{source};
    // A silent pass leaves sources already under way alone. A non-silent one asks again under a
    // higher number, so the earlier request's answer is dropped.
    if (silent)
        candidates.removeIf([this](const QString &word) { return pending_.contains(word); });
    if (candidates.isEmpty() || !link_.holder)
        co_return;
    for (const QString &word : std::as_const(candidates)) {
        pending_.insert(word);
        if (!silent)
            failures_.remove(word);
    }
    Q_EMIT changed();
    std::vector<QCoro::Task<void>> running;
    running.reserve(size_t(candidates.size()));
    // All requests start in this loop, since a `QCoro::Task` begins on creation. The loop below
    // only waits for them, and `loadSource()` catches read errors, so one failing source does not
    // cut the wait short.
    for (const QString &word : std::as_const(candidates))
        running.push_back(loadSource(word, silent));
    for (QCoro::Task<void> &task : running)
        co_await std::move(task);
}

// `source` is taken by value because the coroutine outlives the caller's string. Example: the
// first request gets number 1; on timeout `requests_` moves to 2, so answer 1 no longer matches,
// and a retry gets 3.
QCoro::Task<void> RootModulesScreenState::loadSource(QString source, bool silent)
{
    const qint64 number = requests_.value(source) + 1;
    requests_[source] = number;
    QPointer<RootModulesScreenState> self(this);
    QPointer<RootProvider> holder = link_.holder;
    // Over the limit the source counts as failed; its late answer is dropped.
    QTimer::singleShot(sourceLimitMs_, this, [this, source, number, silent] {
        // An answer in time leaves the number as it is, so the `pending_` test is what keeps the
        // timer from failing a source that has settled.
        if (requests_.value(source) != number || !pending_.contains(source))
            return;
        fail(source, silent);
        // `settle()` acts only on the current number, so the number is raised after it; raised
        // first, the source would stay pending.
        settle(source, number);
        requests_[source] = number + 1;
    });
    bool failed = false;
    QJsonObject answer;
    try {
        if (!holder)
            throw std::logic_error("no root holder");
        const OrderedJson read = co_await holder->readModule(source);
        answer = read.toQJson().toObject();
    } catch (...) {
        failed = true;
    }
    // The screen may be destroyed during the wait, so `self` is tested before any member is read.
    if (!self || requests_.value(source) != number)
        co_return;
    if (failed) {
        fail(source, silent);
    } else {
        // A missing or non-object `stats` becomes an empty object, and the source still counts as
        // loaded.
        answers_[source] = source == u"dashboard" ? answer.value(QLatin1String("stats")).toObject() : answer;
        loaded_.insert(source);
        failures_.remove(source);
    }
    settle(source, number);
}

void RootModulesScreenState::fail(const QString &source, bool silent)
{
    // A background refresh of a source that answered before changes nothing.
    if (silent && loaded_.contains(source))
        return;
    // Earlier answers stay in `answers_` and `loaded_`, so after a failed retry a row with a known
    // count keeps it and is marked stale.
    failures_[source] = unavailableText;
}

void RootModulesScreenState::settle(const QString &source, qint64 number)
{
    if (requests_.value(source) != number)
        return;
    pending_.remove(source);
    Q_EMIT changed();
}

QVariantMap RootModulesScreenState::rowOf(const Row &row) const
{
    const QStringList depends = dependencies(row.tool.route);
    const Indicator value = indicator(row.tool.route, answers_);
    bool allLoaded = true;
    bool anyPending = false;
    QString retrySource;
    for (const QString &source : depends) {
        allLoaded = allLoaded && loaded_.contains(source);
        anyPending = anyPending || pending_.contains(source);
        // The row offers one source to retry, the first failed one in dependency order; once that
        // one answers, the next failed one takes its place.
        if (retrySource.isEmpty() && failures_.contains(source))
            retrySource = source;
    }
    const bool hasIndicators = !depends.isEmpty();
    const bool unavailable = hasIndicators && (!value.known || !allLoaded);
    QString countsText;
    if (!unavailable && !value.metrics.isEmpty()) {
        // Only the counts the indicators give: a tile never reads "—".
        QStringList counts;
        // With active 3, no pending and alerts 0 the text is "Actifs 3 · Alertes 0": a missing
        // metric is left out, while a known zero is shown.
        for (const auto &[key, label] : {std::pair{"active", "Actifs "}, {"pending", "En attente "}, {"alerts", "Alertes "}})
            if (const std::optional<qint64> n = knownCount(value.metrics.value(QLatin1String(key))))
                counts << QString::fromUtf8(label) + QString::number(*n);
        countsText = counts.join(QStringLiteral(" · "));
    }
    return QVariantMap{
        {QStringLiteral("label"), row.tool.label},
        {QStringLiteral("route"), row.tool.route},
        {QStringLiteral("icon"), row.tool.icon},
        {QStringLiteral("description"), row.tool.description},
        {QStringLiteral("available"), ScreenCatalogue::opens(row.tool.route)},
        {QStringLiteral("hasIndicators"), hasIndicators},
        {QStringLiteral("unavailable"), unavailable},
        {QStringLiteral("refreshing"), unavailable && anyPending},
        {QStringLiteral("stale"), !retrySource.isEmpty() && !unavailable},
        {QStringLiteral("retrySource"), retrySource},
        {QStringLiteral("count"), hasIndicators && !unavailable ? QString::number(value.count) : QString()},
        {QStringLiteral("countsText"), countsText},
    };
}

int RootModulesScreenState::matchCount(const QString &tab) const
{
    int count = 0;
    for (const Row &row : rows_) {
        if (rowMatches(row, query_) && (tab == allTab || row.category == tab))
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
    for (const QString &title : tabTitles().mid(1)) {
        if (category_ != allTab && category_ != title)
            continue;
        QVariantList rows;
        for (const Row &row : rows_) {
            if (row.category == title && rowMatches(row, query_))
                rows.append(rowOf(row));
        }
        // A category whose rows are all filtered out gives no section, so no lone heading appears.
        if (rows.isEmpty())
            continue;
        result.append(QVariantMap{{QStringLiteral("category"), title},
                                  {QStringLiteral("description"), categoryDescription(title)},
                                  {QStringLiteral("heading"), category_ == allTab},
                                  {QStringLiteral("rows"), rows}});
    }
    return result;
}
