/*
 * Drives the discovery screen's two lists: the searchable catalogue and the "À revoir" tab of
 * saved and followed publications. A change of scope clears both, restores the stored filters and
 * starts the first catalogue load; after that, search, filters and paging go through load and
 * doLoad, the second tab through loadSaved. Requests are coroutines that can outlast the state
 * they were started for, so each list has a generation counter that is raised to make older
 * answers drop out. After an await, code must check the page pointer and the generation before it
 * touches members.
 */
#include "personal/discover/discover_screen_state.h"

#include "foundation/shell/app_lifecycle.h"

#include <QUrl>

#include <vector>

using namespace std::chrono_literals;

namespace {

QVariantMap choice(const QString &value, const QString &label)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

DiscoverScreenState::DiscoverScreenState(QObject *parent)
    : DiscoverPageBase(parent)
{
}

DiscoverScreenState::~DiscoverScreenState() = default;

// ---- catalogue -------------------------------------------------------------

void DiscoverScreenState::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    if (!hasScope()) {
        Q_EMIT changed();
        return;
    }
    // Every keystroke drops the answer under way and waits for the last one.
    if (debounce_)
        debounce_->stop();
    // Raising the generation does two things: the answer under way fails its check in doLoad, and
    // load no longer takes that request for the current one, so it does not block the new search.
    ++loadGeneration_;
    items_.clear();
    nextCursor_.reset();
    loading_ = true;
    errorText_.clear();
    Q_EMIT changed();
    if (!debounce_) {
        debounce_ = makeTimer();
        connect(debounce_, &OneShotTimer::timeout, this, [this] { load(false); });
    }
    debounce_->start(std::chrono::milliseconds(debounceMs));
}

void DiscoverScreenState::setRouteCurrent(bool current)
{
    if (routeCurrent_ == current)
        return;
    routeCurrent_ = current;
    Q_EMIT routeCurrentChanged();
    // Back from a detail page: saving or following may have changed there.
    if (current && openedDetail_) {
        openedDetail_ = false;
        if (savedTab_)
            loadSaved();
    }
}

QVariantList DiscoverScreenState::itemCards() const
{
    QVariantList cards;
    for (const DiscoverItem &item : items_)
        cards.append(item.cardData(true));
    return cards;
}

bool DiscoverScreenState::hasFilters() const
{
    // Counts the search text too, unlike filterCount: with only a search typed, the button reads
    // "Filtres", but an empty result is still explained by the filters.
    return kind_ || location_ || status_ || sort_ != u"recent" || !searchText_.isEmpty();
}

int DiscoverScreenState::filterCount() const
{
    return int(kind_.has_value()) + int(location_.has_value()) + int(status_.has_value()) + int(sort_ != u"recent");
}

QString DiscoverScreenState::filterButtonText() const
{
    const int count = filterCount();
    return count == 0 ? QStringLiteral("Filtres") : QStringLiteral("Filtres (%1)").arg(count);
}

QStringList DiscoverScreenState::filterChips() const
{
    QStringList chips;
    if (kind_)
        chips.append(DiscoverTables::kindLabel(*kind_));
    if (location_)
        chips.append(*location_);
    if (status_)
        chips.append(DiscoverTables::statusLabel(*status_));
    if (sort_ == u"upcoming")
        chips.append(QStringLiteral("Dates proches"));
    return chips;
}

QString DiscoverScreenState::emptyText() const
{
    if (loading_ || !errorText_.isEmpty() || !items_.isEmpty())
        return {};
    return hasFilters() ? QStringLiteral("Aucune publication ne correspond à ces filtres.")
                        : QStringLiteral("Aucune publication disponible pour le moment.");
}

QVariantList DiscoverScreenState::kindChoices() const
{
    QVariantList list{choice(QString(), QStringLiteral("Tous les services"))};
    for (const QString &kind : DiscoverTables::kinds())
        list.append(choice(kind, DiscoverTables::kindLabel(kind)));
    return list;
}

QVariantList DiscoverScreenState::statusChoices() const
{
    QVariantList list{choice(QString(), QStringLiteral("Tous les statuts"))};
    for (const QString &status : DiscoverTables::statuses())
        list.append(choice(status, DiscoverTables::statusLabel(status)));
    return list;
}

QVariantList DiscoverScreenState::sortChoices() const
{
    QVariantList list;
    for (const QString &sort : DiscoverTables::sorts())
        list.append(choice(sort, DiscoverTables::sortLabel(sort)));
    return list;
}

QVariantList DiscoverScreenState::placeChoices() const
{
    // The chosen place goes first and stays selectable even when the last answer did not list it.
    // With Lyon chosen and Paris and Lyon answered, the result is the "all" entry, Lyon, Paris;
    // with no place at all the list is empty and lacks even the "all" entry.
    QStringList places;
    if (location_)
        places.append(*location_);
    for (const QString &place : locations_) {
        if (!places.contains(place))
            places.append(place);
    }
    QVariantList list;
    if (places.isEmpty())
        return list;
    list.append(choice(QString(), QStringLiteral("Tous les lieux")));
    for (const QString &place : places)
        list.append(choice(place, place));
    return list;
}

void DiscoverScreenState::onScopeChanged()
{
    // The lifecycle is looked up here rather than in the constructor because the context is set
    // after construction. The flag keeps later scope changes from connecting again, which would
    // run loadSaved once per connection on resume.
    if (AppLifecycle *life = lifecycle(); life && !lifecycleConnected_) {
        lifecycleConnected_ = true;
        connect(life, &AppLifecycle::stateChanged, this, &DiscoverScreenState::onLifecycle);
    }
    // Both counters go up before the signals below, so answers asked for the previous scope cannot
    // fill the cleared lists. filterSheetScope_ is left as it is, which lets applyFilters reject a
    // sheet opened before the change.
    ++loadGeneration_;
    ++savedGeneration_;
    if (debounce_)
        debounce_->stop();
    errorText_.clear();
    nextCursor_.reset();
    kind_.reset();
    location_.reset();
    status_.reset();
    sort_ = QStringLiteral("recent");
    searchText_.clear();
    savedTab_ = false;
    loading_ = true;
    restoring_ = true;
    items_.clear();
    locations_.clear();
    savedRefs_.clear();
    follows_.clear();
    resolved_.clear();
    unavailable_.clear();
    savedLoading_ = false;
    savedError_ = false;
    removing_ = false;
    Q_EMIT changed();
    Q_EMIT savedChanged();
    if (scope())
        restore(*scope(), loadGeneration_);
}

void DiscoverScreenState::onLifecycle()
{
    AppLifecycle *life = lifecycle();
    if (life && life->state() == AppLifecycle::State::Resumed && savedTab_ && hasScope())
        loadSaved();
}

// Stored texts are checked against the tables because filters() checks only their types: an
// unknown kind or status is dropped and an unknown sort becomes "recent", while a location is free
// text and is kept. A read that throws gives the defaults.
QCoro::Task<> DiscoverScreenState::restore(QString scope, quint64 generation)
{
    DiscoverFilterValues values;
    try {
        values = preferences().filters(scope);
    } catch (...) {
        values = DiscoverFilterValues();
    }
    if (!stillScoped(scope) || loadGeneration_ != generation)
        co_return;
    kind_ = values.kind && DiscoverTables::isKind(*values.kind) ? values.kind : std::nullopt;
    location_ = values.location;
    status_ = values.status && DiscoverTables::isStatus(*values.status) ? values.status : std::nullopt;
    sort_ = values.sort == u"upcoming" ? QStringLiteral("upcoming") : QStringLiteral("recent");
    restoring_ = false;
    load(false);
}

// Gate in front of doLoad for the first page and the next ones. With request 3 running and
// loadGeneration_ at 3, another call starts nothing; once a keystroke has raised the counter to 4,
// the call goes through. A next page also needs a cursor. Stopping the delay timer keeps a search
// submitted by hand from being sent a second time.
void DiscoverScreenState::load(bool append)
{
    if (!hasScope())
        return;
    if (debounce_)
        debounce_->stop();
    // Only a request of the current generation blocks a new one: a
    // keystroke or a scope change has already dropped an older one.
    if ((append && !nextCursor_) || runningGeneration_ == loadGeneration_)
        return;
    doLoad(append);
}

QCoro::Task<> DiscoverScreenState::doLoad(bool append)
{
    const std::optional<QString> cursor = append ? nextCursor_ : std::nullopt;
    const quint64 generation = ++loadGeneration_;
    runningGeneration_ = generation;
    const std::optional<QString> scope = this->scope();
    loading_ = true;
    errorText_.clear();
    if (!append) {
        items_.clear();
        nextCursor_.reset();
    }
    Q_EMIT changed();

    DiscoverListQuery query;
    query.cursor = cursor;
    query.kind = kind_;
    query.location = location_;
    query.q = searchText_.trimmed();
    query.sort = sort_;
    query.status = status_;
    // The page may be destroyed while the request is under way; this pointer then turns null, so
    // it is tested before any member is read.
    QPointer<DiscoverScreenState> self(this);
    std::shared_ptr<DiscoverService> service = api();
    std::optional<DiscoverListResult> answer;
    bool failed = false;
    try {
        answer = co_await service->list(std::move(query));
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // Comes before the staleness check so that a dropped request also frees its mark, but only its
    // own: a newer request may have put its number there.
    if (runningGeneration_ == generation)
        runningGeneration_.reset();
    if (!stillScoped(scope) || loadGeneration_ != generation)
        co_return;
    if (answer) {
        // A page may repeat publications that are already listed, or hold one twice; only pairs
        // not seen so far are appended.
        QSet<DiscoverReference> shown;
        for (const DiscoverItem &item : items_)
            shown.insert(item.pair());
        for (const DiscoverItem &item : answer->items) {
            if (shown.contains(item.pair()))
                continue;
            shown.insert(item.pair());
            items_.append(item);
        }
        // An answer that returns the cursor it was asked with would make loadMore fetch the same
        // page for ever, so it ends the paging: asked with "c2" and told "c2" again, nextCursor_
        // becomes empty.
        nextCursor_ = answer->nextCursor == cursor && cursor ? std::nullopt : answer->nextCursor;
        locations_ = answer->locations;
    }
    if (failed)
        errorText_ = QStringLiteral("Impossible de charger le catalogue.");
    loading_ = false;
    Q_EMIT changed();
}

void DiscoverScreenState::reload()
{
    load(false);
}

void DiscoverScreenState::loadMore()
{
    load(true);
}

void DiscoverScreenState::retry()
{
    // With items on screen it was a next page that failed, and its cursor is still there; with
    // none, the first page is asked again.
    load(!items_.isEmpty());
}

void DiscoverScreenState::submitSearch()
{
    load(false);
}

void DiscoverScreenState::clearSearch()
{
    setSearchText(QString());
    submitSearch();
}

void DiscoverScreenState::openFilters()
{
    filterSheetScope_ = scope();
}

void DiscoverScreenState::applyFilters(const QString &kind, const QString &location, const QString &status,
                                       const QString &sort)
{
    // A sheet opened before a sign-in, sign-out or lock changes nothing.
    const bool sameScope = !filterSheetScope_ || *filterSheetScope_ == scope();
    filterSheetScope_.reset();
    if (!hasScope() || !sameScope)
        return;
    // Choices come back as plain texts: an empty location, or a kind or status outside the tables,
    // clears that filter, and any sort other than "upcoming" becomes "recent".
    kind_ = DiscoverTables::isKind(kind) ? std::optional<QString>(kind) : std::nullopt;
    location_ = nonEmpty(location);
    status_ = DiscoverTables::isStatus(status) ? std::optional<QString>(status) : std::nullopt;
    sort_ = sort == u"upcoming" ? QStringLiteral("upcoming") : QStringLiteral("recent");
    Q_EMIT changed();
    rememberFilters();
    reloadWithNewFilters();
}

void DiscoverScreenState::reloadWithNewFilters()
{
    // A request under way was asked with the old filters: its answer is
    // dropped and the catalogue is asked again.
    ++loadGeneration_;
    load(false);
}

void DiscoverScreenState::resetFilters()
{
    if (!hasScope())
        return;
    // Clears the search too, and the defaults are stored below so that the old filters do not come
    // back at the next restore.
    searchText_.clear();
    kind_.reset();
    location_.reset();
    status_.reset();
    sort_ = QStringLiteral("recent");
    Q_EMIT changed();
    rememberFilters();
    reloadWithNewFilters();
}

// Stores the filters but not the search text. They are already in force in memory, so a failed
// write shows a message at most and does not stop the reload.
QCoro::Task<> DiscoverScreenState::rememberFilters()
{
    const std::optional<QString> scope = this->scope();
    if (!scope)
        co_return;
    DiscoverFilterValues values;
    values.kind = kind_;
    values.location = location_;
    values.sort = sort_;
    values.status = status_;
    try {
        preferences().saveFilters(*scope, values);
    } catch (...) {
        if (stillScoped(scope))
            showMessage(QStringLiteral("Les filtres sont actifs pour cette session."));
    }
}

void DiscoverScreenState::open(const QString &kind, const QString &reference)
{
    openedDetail_ = true;
    // Both parts are percent-encoded so that a reference such as "a/b" becomes "a%2Fb" and stays
    // one segment of the route. openedDetail_ makes setRouteCurrent read the saved tab again on
    // return.
    const QString route = QStringLiteral("/discover/") + QString::fromLatin1(QUrl::toPercentEncoding(kind))
        + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(reference));
    Q_EMIT navigationRequested(route, true);
}

// ---- "À revoir" ------------------------------------------------------------

void DiscoverScreenState::selectPublications()
{
    if (!savedTab_)
        return;
    savedTab_ = false;
    Q_EMIT savedChanged();
}

void DiscoverScreenState::selectSaved()
{
    if (savedTab_ || !hasScope())
        return;
    savedTab_ = true;
    Q_EMIT savedChanged();
    loadSaved();
}

void DiscoverScreenState::reloadSaved()
{
    loadSaved();
}

QList<DiscoverReference> DiscoverScreenState::entries() const
{
    QList<DiscoverReference> list = savedRefs_;
    for (const auto &[pair, available] : follows_) {
        if (!list.contains(pair))
            list.append(pair);
    }
    return list;
}

QVariantList DiscoverScreenState::savedEntries() const
{
    QVariantList shown;
    // entries() keeps repeats that are in the saved list itself, so they are filtered here. A pair
    // still waiting for its answer, or whose check failed, is in neither resolved_ nor
    // unavailable_ and gets no card.
    QSet<DiscoverReference> seen;
    for (const DiscoverReference &pair : entries()) {
        if (seen.contains(pair))
            continue;
        seen.insert(pair);
        const auto item = resolved_.constFind(pair);
        if (item != resolved_.cend()) {
            QVariantMap card = item->cardData(true);
            card.insert(QStringLiteral("available"), true);
            shown.append(card);
        } else if (unavailable_.contains(pair)) {
            const QString label = DiscoverTables::isKind(pair.kind) ? DiscoverTables::kindLabel(pair.kind)
                                                                    : QStringLiteral("Découvrir");
            shown.append(QVariantMap{{QStringLiteral("available"), false},
                                     {QStringLiteral("kind"), pair.kind},
                                     {QStringLiteral("reference"), pair.reference},
                                     {QStringLiteral("title"), QStringLiteral("Publication indisponible")},
                                     {QStringLiteral("subtitle"), label}});
        }
    }
    return shown;
}

bool DiscoverScreenState::savedEmpty() const
{
    return !savedLoading_ && !savedError_ && savedRefs_.isEmpty() && follows_.isEmpty();
}

// Reads the saved list and the follows, then checks the entries with the service, filling the tab
// step by step through savedChanged. Each call raises savedGeneration_, so of two overlapping
// reads only the later one goes on.
QCoro::Task<> DiscoverScreenState::loadSaved()
{
    const std::optional<QString> scope = this->scope();
    if (!scope)
        co_return;
    const std::optional<QString> actor = actorId();
    const quint64 generation = ++savedGeneration_;
    savedLoading_ = true;
    savedError_ = false;
    resolved_.clear();
    unavailable_.clear();
    Q_EMIT savedChanged();

    QList<DiscoverReference> saved;
    try {
        saved = preferences().saved(*scope);
    } catch (...) {
        savedError_ = true;
    }
    QPointer<DiscoverScreenState> self(this);
    std::shared_ptr<DiscoverService> service = api();
    // Starts from the known follows so that a failed request keeps them and still lets the entries
    // be checked, with savedError_ set. A guest has no actor id and skips the request.
    DiscoverFollows follows = follows_;
    if (actor) {
        try {
            follows = co_await service->follows(*actor);
        } catch (...) {
            if (self && savedCurrent(scope, generation))
                savedError_ = true;
        }
        if (!self || !savedCurrent(scope, generation))
            co_return;
    }
    savedRefs_ = saved;
    follows_ = follows;

    QList<DiscoverReference> toVerify;
    for (const DiscoverReference &pair : entries()) {
        const auto followed = std::find_if(follows_.cbegin(), follows_.cend(),
                                           [&](const auto &entry) { return entry.first == pair; });
        if (followed != follows_.cend() && !followed->second)
            unavailable_.insert(pair);
        else if (!toVerify.contains(pair))
            toVerify.append(pair);
    }
    Q_EMIT savedChanged();

    bool batchMode = true;
    for (qsizetype start = 0; start < toVerify.size(); start += DiscoverService::maxBatch) {
        if (!self || !savedCurrent(scope, generation))
            co_return;
        const QList<DiscoverReference> slice = toVerify.mid(start, DiscoverService::maxBatch);
        if (batchMode) {
            std::optional<QHash<DiscoverReference, DiscoverItem>> answer;
            std::optional<int> status;
            bool failed = false;
            try {
                answer = co_await service->batch(slice);
            } catch (...) {
                failed = true;
                status = DiscoverService::failureStatus(std::current_exception());
            }
            if (!self || !savedCurrent(scope, generation))
                co_return;
            if (answer) {
                // The service answered for the whole slice, so a publication absent from the
                // answer counts as unavailable, not as an error.
                for (const DiscoverReference &pair : slice) {
                    const auto found = answer->constFind(pair);
                    if (found != answer->cend())
                        resolved_.insert(pair, *found);
                    else
                        unavailable_.insert(pair);
                }
                Q_EMIT savedChanged();
                continue;
            }
            // Only 404 and 405 are taken as a service without batch reads. Any other failure,
            // including one without a status, stops the checks; break rather than co_return leads
            // to the end, where savedLoading_ is cleared.
            if (failed && status != 404 && status != 405) {
                savedError_ = true;
                break;
            }
            // The service reads no batches: this slice and every later one
            // are read one publication at a time.
            batchMode = false;
        }
        co_await verifyOneByOne(slice, scope, generation);
    }
    if (self && savedCurrent(scope, generation)) {
        savedLoading_ = false;
        Q_EMIT savedChanged();
    }
}

QCoro::Task<> DiscoverScreenState::verifyOneByOne(QList<DiscoverReference> slice, std::optional<QString> scope,
                                                  quint64 generation)
{
    QPointer<DiscoverScreenState> self(this);
    std::shared_ptr<DiscoverService> service = api();
    for (qsizetype start = 0; start < slice.size(); start += detailGroup) {
        if (!self || !savedCurrent(scope, generation))
            co_return;
        const QList<DiscoverReference> group = slice.mid(start, detailGroup);
        // QCoro tasks start when they are created, so the details of a group are requested side by
        // side, at most detailGroup at a time; the results are then taken in order.
        std::vector<QCoro::Task<DiscoverItem>> running;
        for (const DiscoverReference &pair : group)
            running.push_back(service->detail(pair.kind, pair.reference));
        for (qsizetype i = 0; i < group.size(); ++i) {
            std::optional<DiscoverItem> item;
            std::optional<int> status;
            try {
                item = co_await std::move(running[size_t(i)]);
            } catch (...) {
                status = DiscoverService::failureStatus(std::current_exception());
                if (!status)
                    status = 0;
            }
            // Goes on instead of returning so that the other tasks of the group are still awaited;
            // the check at the top of the outer loop then ends the method.
            if (!self || !savedCurrent(scope, generation))
                continue;
            if (item)
                resolved_.insert(group.at(i), *item);
            else if (status == 404)
                unavailable_.insert(group.at(i));
            else
                savedError_ = true;
            Q_EMIT savedChanged();
        }
    }
}

void DiscoverScreenState::removeSaved(const QString &kind, const QString &reference)
{
    if (!hasScope() || removing_)
        return;
    DiscoverReference pair{kind, reference};
    doRemoveSaved(std::move(pair));
}

// Removes a publication from both sources, the follow on the service first and the device list
// second, then reads both again through loadSaved.
QCoro::Task<> DiscoverScreenState::doRemoveSaved(DiscoverReference pair)
{
    const std::optional<QString> scope = this->scope();
    const std::optional<QString> actor = actorId();
    // Decided before the await, since follows_ can be replaced meanwhile. Without an actor id no
    // follow is removed and only the device list is changed.
    const bool followed = std::any_of(follows_.cbegin(), follows_.cend(),
                                      [&](const auto &entry) { return entry.first == pair; });
    const bool unfollow = followed && actor;
    removing_ = true;
    Q_EMIT savedChanged();
    QPointer<DiscoverScreenState> self(this);
    std::shared_ptr<DiscoverService> service = api();
    const QString failedText = QStringLiteral("Impossible de retirer cette publication.");
    // What to show when the publication could not be removed.
    std::optional<QString> failure;
    try {
        if (unfollow) {
            QCoro::Task<WriteOutcome> writing = service->setFollow(*actor, pair, false);
            const WriteOutcome outcome = co_await std::move(writing);
            // A refusal shows the outcome's own text, or the general one when that is empty; an
            // outcome neither refused nor applied also counts as a failure, so the device entry is
            // kept.
            if (outcome.isRefused())
                failure = outcome.text().isEmpty() ? failedText : outcome.text();
            else if (!outcome.isApplied())
                failure = outcome.text();
        }
        if (!self)
            co_return;
        // The publication stays saved while its follow is not known gone;
        // the list read again shows where it stands.
        if (!failure && savedRefs_.contains(pair))
            preferences().setSaved(*scope, pair, false);
        if (stillScoped(scope))
            co_await loadSaved();
    } catch (...) {
        failure = failedText;
    }
    // Checked again because loadSaved awaits too, and a message about another scope's publication
    // must not appear.
    if (!self || !stillScoped(scope))
        co_return;
    if (failure)
        showMessage(*failure);
    removing_ = false;
    Q_EMIT savedChanged();
}
