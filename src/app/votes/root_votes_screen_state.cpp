/*
 * Turns the holder's root votes into display rows and carries two actions: reading the list again
 * and sending the prize tiers of one vote. It keeps no votes of its own: rows(), vote(), the busy
 * flags and the error text read the VoteProvider at each call, and the provider's changed signal
 * is passed on. load() records the holder's generation, which the constructor's handler compares
 * to tell when the list must be read anew. Without a holder the getters give empty or false values
 * and both actions do nothing.
 */
#include "root_votes_screen_state.h"

#include "auth/auth_provider.h"
#include "shell/wallet_app.h"
#include "vote_prize_fields_state.h"
#include "vote_provider.h"
#include "vote_rules.h"

using namespace VoteRules;

RootVotesScreenState::RootVotesScreenState(QObject *parent)
    : RootVotesScreenState(WalletApp::current() ? WalletApp::current()->holderAs<VoteProvider>(HolderSlot::votes) : nullptr,
                           WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

RootVotesScreenState::RootVotesScreenState(VoteProvider *holder, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
{
    if (holder_) {
        // A new session or account context empties the holder: the page
        // reads its list again for the new one.
        connect(holder_, &VoteProvider::changed, this, [this] {
            // started_ holds this back until a first load() was asked for. load() stores the
            // generation before it awaits, so signals raised during that load for the same
            // generation do not start another one. While signed out or locked nothing is read; a
            // later signal of the holder tries again.
            if (started_ && holder_->generation() != loadGeneration_ && auth_ && auth_->isAuthenticated() && !auth_->isLocked())
                reload();
            Q_EMIT changed();
        });
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootVotesScreenState::changed);
}

RootVotesScreenState::~RootVotesScreenState() = default;

void RootVotesScreenState::setAdminApi(bool adminApi)
{
    if (adminApi_ == adminApi)
        return;
    adminApi_ = adminApi;
    Q_EMIT changed();
}

// A paid vote in XAF with two tiers gives the status label followed by " · Vote payant en XAF · 2
// paliers". With no tiers the last part is left out, and prizes held in any type but a QVariantMap
// count as no tiers.
QVariantMap RootVotesScreenState::row(const QVariantMap &vote)
{
    const QString word = statusWord(vote);
    const bool paid = isPaid(vote);
    const QString currency = vote.value(QStringLiteral("currency")).toString();
    const QVariant prizes = vote.value(QStringLiteral("prizes"));
    const int tiers = prizes.typeId() == QMetaType::QVariantMap
        ? int(prizes.toMap().value(QStringLiteral("tiers")).toList().size())
        : 0;
    QString subtitle = detailStatusLabel(word) + QStringLiteral(" · ")
        + (paid ? QStringLiteral("Vote payant") + (currency.isEmpty() ? QString() : QStringLiteral(" en ") + currency)
                : QStringLiteral("Vote gratuit"));
    if (tiers > 0)
        subtitle += QStringLiteral(" · ") + QString::number(tiers) + (tiers > 1 ? QStringLiteral(" paliers") : QStringLiteral(" palier"));
    const QString title = vote.value(QStringLiteral("title")).toString();
    return {{QStringLiteral("voteId"), vote.value(QStringLiteral("vote_id")).toString()},
            {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Vote") : title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("paid"), paid}};
}

QVariantList RootVotesScreenState::rows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const QVariant &v : holder_->rootVotes())
        out.append(row(v.toMap()));
    return out;
}

bool RootVotesScreenState::isLoading() const
{
    return holder_ && holder_->isLoading();
}

QString RootVotesScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

// loaded_ keeps the empty state hidden until a first load has ended, and an error text hides it
// too, so a failed read does not pass for an empty list.
bool RootVotesScreenState::showEmpty() const
{
    return loaded_ && !isLoading() && errorText().isEmpty() && rows().isEmpty();
}

QVariantMap RootVotesScreenState::vote(const QString &voteId) const
{
    if (holder_) {
        for (const QVariant &v : holder_->rootVotes()) {
            if (v.toMap().value(QStringLiteral("vote_id")).toString() == voteId)
                return v.toMap();
        }
    }
    return {};
}

void RootVotesScreenState::reload()
{
    // The task starts running at the call; dropping the handle does not cancel it.
    QCoro::Task<void> task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> RootVotesScreenState::load()
{
    if (!holder_)
        co_return;
    started_ = true;
    loadGeneration_ = holder_->generation();
    // This object and the holder can both be destroyed during the await. A null self afterwards
    // means that no member may be touched.
    QPointer<RootVotesScreenState> self(this);
    QPointer<VoteProvider> holder = holder_;
    try {
        // An exception is dropped here; what the page shows as an error is the holder's own
        // errorText().
        co_await holder->loadRootVotes(adminApi_);
    } catch (...) {
    }
    if (!self)
        co_return;
    loaded_ = true;
    Q_EMIT changed();
}

bool RootVotesScreenState::isSaving() const
{
    return holder_ && holder_->isSaving();
}

void RootVotesScreenState::savePrizes(const QString &voteId, VotePrizeFieldsState *fields)
{
    QCoro::Task<bool> task = sendPrizes(voteId, fields);
    Q_UNUSED(task);
}

QCoro::Task<bool> RootVotesScreenState::sendPrizes(QString voteId, VotePrizeFieldsState *fields)
{
    // The order matters: validate() runs last, so it is not called while another save is under way
    // or when there is nothing to send to.
    if (!holder_ || !fields || voteId.isEmpty() || holder_->isSaving() || !fields->validate())
        co_return false;
    QPointer<RootVotesScreenState> self(this);
    QPointer<VoteProvider> holder = holder_;
    QVariantMap payload;
    payload.insert(QStringLiteral("vote_id"), voteId);
    payload.insert(QStringLiteral("prize_tiers"), fields->tierMaps());
    // Tiers and images are read out of `fields` before the await, and the raw pointer is not used
    // after it, so the form may be destroyed while the save runs.
    const QMap<int, VotePrizeImage> images = fields->tierImages();
    bool saved = false;
    try {
        saved = co_await holder->createRootVote(payload, adminApi_, images);
    } catch (...) {
        saved = false;
    }
    // The result is returned even when this object is gone; only the signal needs it alive.
    if (self && saved)
        Q_EMIT self->prizesSaved();
    co_return saved;
}
