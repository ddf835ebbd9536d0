/*
 * Derives what the results page shows from the vote held by VoteProvider and keeps no copy of its
 * own. Getters recompute from vote() on each read, and the single changed signal tells the page to
 * read them again. VotePageRefresh decides when to load: its loadRequested signal runs load(),
 * which asks the provider for the vote and hands the outcome back through settle(). The page has
 * to be current before load() does anything, and one load runs at a time.
 */
#include "vote_results_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "vote_page_refresh.h"
#include "vote_provider.h"
#include "vote_records.h"
#include "vote_rules.h"

#include <algorithm>
#include <cmath>

using namespace VoteRules;

namespace {

// Gives an empty base when there is no application or its client is not initialised yet, so the
// state can still be built.
QString serviceBase()
{
    WalletApp *app = WalletApp::current();
    return app && app->client().isInitialised() ? app->client().baseUrl() : QString();
}

std::optional<QDateTime> dateOf(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return parseDate(text);
}

// Clamps before rounding, so the text stays between "0%" and "100%"; 0.746 gives "75%".
QString percentOf(double fraction)
{
    return QString::number(qint64(std::round(std::clamp(fraction, 0.0, 1.0) * 100))) + u'%';
}

} // namespace

// Takes its collaborators from the running application and tolerates there being none. The null
// clock makes the other constructor fall back to the current UTC time.
VoteResultsScreenState::VoteResultsScreenState(QObject *parent)
    : VoteResultsScreenState(WalletApp::current() ? WalletApp::current()->holderAs<VoteProvider>(HolderSlot::votes) : nullptr,
                             WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, serviceBase(),
                             std::chrono::seconds(3), nullptr, parent)
{
}

VoteResultsScreenState::VoteResultsScreenState(VoteProvider *votes, AuthProvider *auth, QString baseUrl,
                                               std::chrono::milliseconds refreshEvery, std::function<QDateTime()> now,
                                               QObject *parent)
    : QObject(parent)
    , votes_(votes)
    , auth_(auth)
    , baseUrl_(std::move(baseUrl))
    , now_(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
    // The vote and the error text live in the provider, so its changes are passed on as this
    // object's own.
    if (votes_)
        connect(votes_, &VoteProvider::changed, this, &VoteResultsScreenState::changed);
    // Parented to this object, which therefore owns it; the other methods use refresh_ without a
    // null check because it is set here.
    refresh_ = new VotePageRefresh(auth, refreshEvery, this);
    connect(refresh_, &VotePageRefresh::loadRequested, this, [this](bool silent) {
        // The task is dropped on purpose: a QCoro coroutine starts at once and runs on after its
        // Task object is gone.
        QCoro::Task<void> l = load(silent);
        Q_UNUSED(l);
    });
    connect(refresh_, &VotePageRefresh::runningChanged, this, &VoteResultsScreenState::changed);
}

VoteResultsScreenState::~VoteResultsScreenState() = default;

// Changes only which vote the getters look up; fetching it takes a start() or reload().
void VoteResultsScreenState::setVoteId(const QString &id)
{
    if (voteId_ == id)
        return;
    voteId_ = id;
    Q_EMIT changed();
}

void VoteResultsScreenState::setPageCurrent(bool current)
{
    if (refresh_->setPageCurrent(current))
        Q_EMIT changed();
}

bool VoteResultsScreenState::pageCurrent() const
{
    return refresh_->pageCurrent();
}

bool VoteResultsScreenState::refreshRunning() const
{
    return refresh_->running();
}

// None when the provider is gone or has no selected vote for this id. The true flag matches the
// one load() passes to loadVote().
std::optional<QVariantMap> VoteResultsScreenState::vote() const
{
    return votes_ ? votes_->selectedVoteFor(voteId_, true) : std::nullopt;
}

bool VoteResultsScreenState::hasVote() const
{
    return vote().has_value();
}

QString VoteResultsScreenState::errorText() const
{
    return votes_ ? votes_->errorText() : QString();
}

// Gives the approved candidates in ranking order; a missing vote or a candidates value that is not
// a list gives an empty list. mobilization() and rows() both rely on this order.
QList<QVariantMap> VoteResultsScreenState::visible() const
{
    QList<QVariantMap> out;
    const std::optional<QVariantMap> v = vote();
    if (!v)
        return out;
    const QVariant list = v->value(QStringLiteral("candidates"));
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &item : list.toList()) {
        if (item.typeId() == QMetaType::QVariantMap
            && item.toMap().value(QStringLiteral("status")).toString() == u"approved")
            out.append(item.toMap());
    }
    // Descending by points; the stable sort leaves tied candidates in the order the service sent
    // them, so they do not swap places between refreshes.
    std::stable_sort(out.begin(), out.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return number(a.value(QStringLiteral("total_points"))) > number(b.value(QStringLiteral("total_points")));
    });
    return out;
}

// Picks one rail in order of preference: a positive points objective, then elapsed time when both
// dates are known, else "live". With an objective of 1000 and 250 points the fraction is 0.25 and
// the percent "25%", even if the vote also has dates.
QVariantMap VoteResultsScreenState::metric() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    const double objective = number(v.value(QStringLiteral("max_total_points")));
    const double points = number(v.value(QStringLiteral("total_points")));
    QString kind;
    double fraction = 0;
    QString label;
    QString subtitle;
    if (objective > 0) {
        kind = QStringLiteral("points");
        fraction = std::clamp(points / objective, 0.0, 1.0);
        label = QStringLiteral("Objectif points");
        subtitle = compact(points) + QStringLiteral(" / ") + compact(objective) + QStringLiteral(" pts");
    } else {
        // The creation date stands in for a missing or unreadable start, so an end date alone can
        // still give a time rail.
        std::optional<QDateTime> start = dateOf(v.value(QStringLiteral("starts_at")));
        if (!start)
            start = dateOf(v.value(QStringLiteral("created_at")));
        const std::optional<QDateTime> end = dateOf(v.value(QStringLiteral("ends_at")));
        if (!start || !end) {
            kind = QStringLiteral("live");
            // A fixed sliver of the rail, shown as "8%"; it measures nothing.
            fraction = 0.08;
            label = QStringLiteral("Live");
            subtitle = QStringLiteral("Sans limite definie");
        } else {
            const QDateTime now = now_();
            const qint64 total = start->secsTo(*end);
            const qint64 elapsed = start->secsTo(now);
            kind = QStringLiteral("time");
            // An end at or before the start counts as full, which also avoids dividing by zero.
            // From 10:00 to 20:00, 17:30 gives 27000 / 36000 = 0.75; before the start, the
            // negative elapsed time clamps to 0.
            fraction = total <= 0 ? 1.0 : std::clamp(double(elapsed) / double(total), 0.0, 1.0);
            label = QStringLiteral("Temps ecoule");
            if (now < *start)
                subtitle = QStringLiteral("Demarre dans ") + durationLabel(now.secsTo(*start));
            else if (now > *end)
                subtitle = QStringLiteral("Temps termine");
            else
                subtitle = QStringLiteral("Reste ") + durationLabel(now.secsTo(*end));
        }
    }
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("fraction"), fraction},
            {QStringLiteral("percent"), percentOf(fraction)},
            {QStringLiteral("label"), label},
            {QStringLiteral("subtitle"), subtitle}};
}

// Shows the largest whole unit and drops the rest: 5400 seconds are 90 minutes, shown as "1 h".
// Less than a minute, zero and negative input all give "1 min", and the cap of 999'999 minutes
// limits the text to "694 j".
QString VoteResultsScreenState::durationLabel(qint64 seconds)
{
    const qint64 minutes = std::clamp<qint64>(seconds / 60, 0, 999'999);
    if (minutes >= 1440)
        return QString::number(minutes / 1440) + QStringLiteral(" j");
    if (minutes >= 60)
        return QString::number(minutes / 60) + QStringLiteral(" h");
    return QString::number(std::clamp<qint64>(minutes, 1, 59)) + QStringLiteral(" min");
}

QVariantMap VoteResultsScreenState::header() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    const QString word = statusWord(v);
    const double objective = number(v.value(QStringLiteral("max_total_points")));
    // The placeholder "-" is emptied for the label only; statusRole() still receives the word as
    // it is.
    return {{QStringLiteral("title"), shownTitle(v)},
            {QStringLiteral("statusLabel"), detailStatusLabel(word == u"-" ? QString() : word)},
            {QStringLiteral("statusRole"), statusRole(word)},
            {QStringLiteral("location"), voteLocationText(v).value_or(QString())},
            {QStringLiteral("mode"), isPaid(v) ? QStringLiteral("Payant") : QStringLiteral("Gratuit")},
            {QStringLiteral("points"), compact(number(v.value(QStringLiteral("total_points"))))},
            {QStringLiteral("objective"),
             objective > 0 ? metric().value(QStringLiteral("percent")).toString() : QStringLiteral("Libre")}};
}

// Anything but "closed" or "cancelled" counts as live, including a missing status; without a vote
// the answer is false.
bool VoteResultsScreenState::live() const
{
    const std::optional<QVariantMap> v = vote();
    if (!v)
        return false;
    const QString word = v->value(QStringLiteral("computed_status")).toString();
    return word != u"closed" && word != u"cancelled";
}

// The first matching message wins: the race between the two leaders comes before progress on the
// rail. With 120 against 95 points the gap of 25 is still tight; with 120 against 94 it is 26, and
// the rail decides. The last message is also the answer when there is no vote.
QString VoteResultsScreenState::mobilization() const
{
    const QList<QVariantMap> list = visible();
    if (list.size() >= 2) {
        const double gap = number(list.at(0).value(QStringLiteral("total_points")))
            - number(list.at(1).value(QStringLiteral("total_points")));
        if (gap <= 0)
            return QStringLiteral("Egalite en tete: chaque vote peut faire basculer le podium.");
        if (gap <= 25)
            return QStringLiteral("Ecart serre: ") + compact(gap) + QStringLiteral(" points seulement entre les deux premiers.");
    }
    const QVariantMap m = metric();
    const double fraction = m.value(QStringLiteral("fraction")).toDouble();
    if (m.value(QStringLiteral("kind")).toString() == u"time" && fraction >= 0.75)
        return QStringLiteral("Derniere ligne droite: les candidats doivent mobiliser maintenant.");
    if (m.value(QStringLiteral("kind")).toString() == u"points" && fraction >= 0.75)
        return QStringLiteral("Objectif presque atteint: chaque soutien compte pour garder la tete.");
    return QStringLiteral("Vote ouvert: candidats, invitez vos soutiens; electeurs, le classement peut encore changer.");
}

QVariantList VoteResultsScreenState::rows() const
{
    const QList<QVariantMap> list = visible();
    // Starting from 0 keeps the leader's score from going below zero, and the share below is
    // computed only when it is positive.
    double top = 0;
    for (const QVariantMap &c : list)
        top = std::max(top, number(c.value(QStringLiteral("total_points"))));
    QVariantList out;
    int rank = 0;
    for (const QVariantMap &c : list) {
        // Ranks are plain positions, so candidates with equal points still get successive ranks.
        ++rank;
        const double points = number(c.value(QStringLiteral("total_points")));
        const QString name = c.value(QStringLiteral("display_name")).toString();
        const QVariant province = c.value(QStringLiteral("qualified_province"));
        const std::optional<QString> photo = publicFileUrl(c.value(QStringLiteral("photo_url")), baseUrl_);
        out.append(QVariantMap{
            {QStringLiteral("rank"), rank},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Candidat") : name},
            {QStringLiteral("points"), QString::number(qint64(std::round(points))) + QStringLiteral(" pts")},
            {QStringLiteral("leaderPoints"),
             QString::number(qint64(std::round(points))) + QStringLiteral(" points encaisses")},
            {QStringLiteral("province"), province.typeId() == QMetaType::QString ? province.toString() : QString()},
            {QStringLiteral("share"), top > 0 ? std::clamp(points / top, 0.0, 1.0) : 0.0},
            {QStringLiteral("photo"), photo && isFetchableImage(*photo, baseUrl_) ? *photo : QString()},
        });
    }
    return out;
}

void VoteResultsScreenState::start()
{
    refresh_->start();
}

void VoteResultsScreenState::reload()
{
    QCoro::Task<void> l = load(false);
    Q_UNUSED(l);
}

// Fetches the vote once and reports the outcome to refresh_. It returns without a signal when
// there is no provider, a load is running, the page is not current or the provider is saving.
QCoro::Task<void> VoteResultsScreenState::load(bool silent)
{
    if (!votes_ || loading_ || !refresh_->pageCurrent() || votes_->isSaving())
        co_return;
    // The page can be destroyed during the wait, so members may be touched afterwards only once
    // this guarded pointer has been checked.
    const QPointer<VoteResultsScreenState> self(this);
    const QPointer<VoteProvider> holder = votes_;
    // A local copy keeps the requested id unchanged if setVoteId() is called during the wait.
    const QString id = voteId_;
    // Set before the wait, so a timer tick or reload() arriving meanwhile stops at the guard
    // above.
    loading_ = true;
    Q_EMIT changed();
    const std::optional<QVariantMap> result = co_await holder->loadVote(id, true, silent);
    if (!self)
        co_return;
    // Only a real boolean true marks the results as final; a missing value or the text "true" does
    // not.
    const QVariant final = result ? result->value(QStringLiteral("result_final")) : QVariant();
    refresh_->settle(result.has_value(), final.typeId() == QMetaType::Bool && final.toBool(), silent);
    loading_ = false;
    Q_EMIT changed();
}
