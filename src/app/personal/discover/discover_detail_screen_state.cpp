/*
 * Reads one publication for its page and keeps two facts beside it: whether it is saved and
 * whether the user follows its deadline. start() waits for both kind and reference, then load()
 * fetches the publication while restore() reads the two facts for the present scope. A counter
 * taken before each wait is compared afterwards, so an answer overtaken by a newer read or a scope
 * change is dropped. saved_ and following_ stay empty until known, and nothing is written
 * meanwhile.
 */
#include "personal/discover/discover_detail_screen_state.h"

#include "client/outcomes/unsettled_items.h"

#include <QUrl>

DiscoverDetailScreenState::DiscoverDetailScreenState(QObject *parent)
    : DiscoverPageBase(parent)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
}

DiscoverDetailScreenState::~DiscoverDetailScreenState() = default;

void DiscoverDetailScreenState::setKind(const QString &kind)
{
    if (kind_ == kind)
        return;
    kind_ = kind;
    Q_EMIT changed();
    // An early start() returned without reading, so each setter of the pair tries again. With kind
    // "vote" and no reference yet, it stops once more; setReference() then lets it through.
    if (startAsked_)
        start();
}

void DiscoverDetailScreenState::setReference(const QString &reference)
{
    if (reference_ == reference)
        return;
    reference_ = reference;
    Q_EMIT changed();
    if (startAsked_)
        start();
}

void DiscoverDetailScreenState::setLocation(const QString &location)
{
    if (location_ == location)
        return;
    location_ = location;
    Q_EMIT changed();
}

// load() does not clear item_ beforehand, so a retry keeps the earlier card until its answer
// comes; a failed read then empties it.
QVariantMap DiscoverDetailScreenState::card() const
{
    return item_ ? item_->cardData(false) : QVariantMap();
}

QString DiscoverDetailScreenState::saveButtonText() const
{
    return saved() ? QStringLiteral("Retirer d’À revoir") : QStringLiteral("Enregistrer dans À revoir");
}

bool DiscoverDetailScreenState::followable() const
{
    if (!item_ || !canFollowKind())
        return false;
    // The deadline must be strictly later than the clock: an end at 18:00 is no longer followable
    // at 18:00 exactly.
    const bool openStatus = item_->status() == u"open" || item_->status() == u"upcoming";
    return openStatus && item_->endsAt() && *item_->endsAt() > clock_();
}

bool DiscoverDetailScreenState::showFollow() const
{
    // A follow already made keeps its button after the deadline, so the user can still stop it.
    return followable() || following();
}

bool DiscoverDetailScreenState::canToggleFollow() const
{
    if (!signedIn())
        return true; // the visitor's button leads to sign-in
    // An empty following_ means "not known", which differs from "not followed": toggling from it
    // could write the wrong direction.
    return following_.has_value() && !followChanging_;
}

QString DiscoverDetailScreenState::followButtonText() const
{
    if (!signedIn())
        return QStringLiteral("Se connecter pour suivre l’échéance");
    return following() ? QStringLiteral("Arrêter le suivi de l’échéance") : QStringLiteral("Suivre l’échéance");
}

QString DiscoverDetailScreenState::serviceRoute() const
{
    return DiscoverTables::serviceRoute(kind_, reference_);
}

QString DiscoverDetailScreenState::serviceButtonText() const
{
    if (serviceRoute().isEmpty())
        return {};
    const bool openToVisitors = kind_ == u"cagnotte" || kind_ == u"ticket_event";
    return signedIn() || openToVisitors ? QStringLiteral("Ouvrir dans le service")
                                        : QStringLiteral("Se connecter pour ouvrir le service");
}

// With no scope yet, only load() runs here; onScopeChanged() calls restore() later, because
// started_ is set by then.
void DiscoverDetailScreenState::start()
{
    if (started_)
        return;
    // The router writes the route's kind and reference once the page is
    // built, after the page asked to start: nothing is read before both.
    startAsked_ = true;
    if (kind_.isEmpty() || reference_.isEmpty())
        return;
    started_ = true;
    load();
    // The route's pair is known now: read what belongs to it in this scope.
    if (scope())
        restore(*scope(), generation_, actorId());
}

void DiscoverDetailScreenState::retry()
{
    if (!started_) {
        start();
        return;
    }
    if (loadState_ == LoadState::Loading)
        return;
    load();
}

QCoro::Task<> DiscoverDetailScreenState::load()
{
    const quint64 read = ++readGeneration_;
    loadState_ = LoadState::Loading;
    Q_EMIT changed();
    QPointer<DiscoverDetailScreenState> self(this);
    // This local pointer keeps the service alive while the coroutine waits.
    std::shared_ptr<DiscoverService> service = api();
    std::optional<DiscoverItem> item;
    std::optional<int> status;
    try {
        item = co_await service->detail(kind_, reference_);
    } catch (...) {
        status = DiscoverService::failureStatus(std::current_exception());
    }
    // The page may be destroyed during the wait, so self is tested before any member is touched.
    if (!self || !shown() || readGeneration_ != read)
        co_return;
    item_ = item;
    // Only a 404 gives Missing. A failure without a status gives Failed, since an empty optional
    // never equals 404.
    loadState_ = item ? LoadState::Loaded : (status == 404 ? LoadState::Missing : LoadState::Failed);
    Q_EMIT changed();
}

void DiscoverDetailScreenState::onScopeChanged()
{
    saved_.reset();
    following_.reset();
    saveChanging_ = false;
    followChanging_ = false;
    // Work begun in the earlier scope now fails current() and leaves without clearing its flag,
    // which is why both flags are cleared above.
    const quint64 generation = ++generation_;
    Q_EMIT changed();
    if (started_ && scope())
        restore(*scope(), generation, actorId());
}

// The parameters are copies because the coroutine outlives the caller's values. The saved list is
// read first, without waiting, so a failing follow service does not hold back saved_.
QCoro::Task<> DiscoverDetailScreenState::restore(QString scope, quint64 generation, std::optional<QString> actor)
{
    const DiscoverReference pair{kind_, reference_};
    try {
        const QList<DiscoverReference> list = preferences().saved(scope);
        if (current(generation)) {
            saved_ = list.contains(pair);
            Q_EMIT changed();
        }
    } catch (...) {
        if (current(generation))
            showMessage(QStringLiteral("Impossible de lire les publications enregistrées."));
    }
    if (!actor || !canFollowKind())
        co_return;
    QPointer<DiscoverDetailScreenState> self(this);
    std::shared_ptr<DiscoverService> service = api();
    std::optional<DiscoverFollows> follows;
    try {
        follows = co_await service->follows(*actor);
    } catch (...) {
        follows.reset();
    }
    if (!self || !current(generation))
        co_return;
    if (!follows) {
        showMessage(QStringLiteral("Impossible de vérifier le suivi de cette échéance."));
        co_return;
    }
    following_ = std::any_of(follows->cbegin(), follows->cend(), [&](const auto &entry) { return entry.first == pair; });
    Q_EMIT changed();
}

void DiscoverDetailScreenState::toggleSaved()
{
    if (!scope() || !saved_ || saveChanging_)
        return;
    doToggleSaved();
}

// toggleSaved() has already checked scope() and saved_, which are dereferenced here untested.
// saved_ changes only after setSaved() returns, so a failure keeps the earlier value.
QCoro::Task<> DiscoverDetailScreenState::doToggleSaved()
{
    const quint64 generation = generation_;
    const bool removal = *saved_;
    saveChanging_ = true;
    Q_EMIT changed();
    const DiscoverReference pair{kind_, reference_};
    try {
        preferences().setSaved(*scope(), pair, !removal);
        saved_ = !removal;
    } catch (...) {
        showMessage(removal ? QStringLiteral("Impossible de retirer la publication.")
                            : QStringLiteral("Impossible d’enregistrer la publication. La liste peut contenir 50 publications."));
    }
    if (current(generation)) {
        saveChanging_ = false;
        Q_EMIT changed();
    }
    co_return;
}

void DiscoverDetailScreenState::followAction()
{
    if (!signedIn()) {
        signIn();
        return;
    }
    if (!actorId() || !following_ || followChanging_)
        return;
    doToggleFollow();
}

// Relies on followAction() having checked actorId() and following_. The direction is fixed before
// the wait, and followChanging_ blocks a second toggle until the outcome arrives.
QCoro::Task<> DiscoverDetailScreenState::doToggleFollow()
{
    const quint64 generation = generation_;
    const QString actor = *actorId();
    const bool follow = !*following_;
    followChanging_ = true;
    Q_EMIT changed();
    QPointer<DiscoverDetailScreenState> self(this);
    std::shared_ptr<DiscoverService> service = api();
    DiscoverReference pair{kind_, reference_};
    QCoro::Task<WriteOutcome> writing = service->setFollow(actor, std::move(pair), follow);
    const WriteOutcome outcome = co_await std::move(writing);
    if (!self || !current(generation))
        co_return;
    // Only an applied outcome moves following_; the other branches keep the earlier value and show
    // a message.
    if (outcome.isApplied())
        following_ = follow;
    else if (outcome.isRefused())
        showMessage(outcome.text().isEmpty() ? QStringLiteral("Impossible de modifier le suivi de cette échéance.")
                                             : outcome.text());
    else
        showMessage(outcome.text().isEmpty() ? UnsettledItems::resultToVerify() : outcome.text());
    followChanging_ = false;
    Q_EMIT changed();
    // What the service holds now is read again.
    if (outcome.isNotConfirmed() && scope())
        restore(*scope(), generation, actorId());
}

void DiscoverDetailScreenState::serviceAction()
{
    const QString route = serviceRoute();
    if (route.isEmpty())
        return;
    // The button's text decides here, so this literal must stay identical to the one in
    // serviceButtonText(); otherwise visitors would go to the route without signing in.
    if (serviceButtonText() == u"Se connecter pour ouvrir le service") {
        signIn();
        return;
    }
    Q_EMIT navigationRequested(route, true);
}

// The pair is encoded as path segments, then the whole path again as a query value:
// /discover/vote/AB becomes /login?return=%2Fdiscover%2Fvote%2FAB. A set location_ goes through
// the second step only.
void DiscoverDetailScreenState::signIn()
{
    const QString back = location_.isEmpty()
        ? QStringLiteral("/discover/") + QString::fromLatin1(QUrl::toPercentEncoding(kind_)) + QLatin1Char('/')
            + QString::fromLatin1(QUrl::toPercentEncoding(reference_))
        : location_;
    Q_EMIT navigationRequested(QStringLiteral("/login?return=") + QString::fromLatin1(QUrl::toPercentEncoding(back)), true);
}
