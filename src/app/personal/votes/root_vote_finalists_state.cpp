/*
 * Holds the state of a two-step dialog over one set of ticks: doPreview() asks the holder to
 * review the ticked ids, and doImport() sends that stored review back. While review_ is set,
 * ticking and previewing are refused, and importing requires it. Both coroutines raise busy_
 * through startRequest() and, once the wait ends, check that the object still exists and is not
 * closed before they touch a member. A successful import or cancel() sets closed_, then emits
 * finished().
 */
#include "root_vote_finalists_state.h"

#include "root_vote_rules.h"
#include "vote_provider.h"
#include "vote_rules.h"

// A null holder is accepted: the list of rounds is then empty, and both requests return at once.
RootVoteFinalistsState::RootVoteFinalistsState(VoteProvider *holder, const QVariantMap &final, QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , voteId_(final.value(QStringLiteral("vote_id")).toString())
    , rounds_(holder ? RootVoteRules::eligibleRounds(holder->rootVotes(), final) : QVariantList())
{
}

// The tick is added to a copy of each round, so rounds_ never holds it and selected_ stays the
// only record of the choice.
QVariantList RootVoteFinalistsState::rounds() const
{
    QVariantList out;
    for (const QVariant &item : rounds_) {
        QVariantMap round = item.toMap();
        round.insert(QStringLiteral("checked"), selected_.contains(round.value(QStringLiteral("voteId")).toString()));
        out.append(round);
    }
    return out;
}

QVariantList RootVoteFinalistsState::finalists() const
{
    QVariantList out;
    if (!review_)
        return out;
    for (const QVariantMap &finalist : review_->finalists()) {
        out.append(QVariantMap{
            {QStringLiteral("name"), VoteRules::plainText(finalist.value(QStringLiteral("display_name")))},
            {QStringLiteral("line"), VoteRules::plainText(finalist.value(QStringLiteral("province"))) + QStringLiteral(" · ")
                                         + VoteRules::plainText(finalist.value(QStringLiteral("total_points")))
                                         + QStringLiteral(" points · ")
                                         + VoteRules::plainText(finalist.value(QStringLiteral("ballot_count")))
                                         + QStringLiteral(" votes")}});
    }
    return out;
}

void RootVoteFinalistsState::toggle(const QString &voteId, bool on)
{
    if (busy_ || review_)
        return;
    // Only ids present in rounds_ may enter selected_; an unknown id leaves the state untouched
    // and emits nothing.
    bool known = false;
    for (const QVariant &round : std::as_const(rounds_))
        known = known || round.toMap().value(QStringLiteral("voteId")).toString() == voteId;
    if (!known)
        return;
    // Ticking a round twice adds it once, so the minimum of two in canPreview() counts entries
    // that differ.
    if (on && !selected_.contains(voteId))
        selected_.append(voteId);
    else if (!on)
        selected_.removeAll(voteId);
    error_.clear();
    Q_EMIT changed();
}

QPointer<VoteProvider> RootVoteFinalistsState::startRequest()
{
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    return holder_;
}

void RootVoteFinalistsState::preview()
{
    QCoro::Task<void> task = doPreview();
    Q_UNUSED(task);
}

QCoro::Task<void> RootVoteFinalistsState::doPreview()
{
    if (!canPreview() || review_ || closed_ || !holder_)
        co_return;
    QPointer<VoteProvider> holder = startRequest();
    // The dialog can be destroyed during the wait, so its members are out of reach until this
    // guard is tested. The ids are copied into locals for the same reason.
    QPointer<RootVoteFinalistsState> self(this);
    const QStringList ids = selected_;
    const QString voteId = voteId_;
    std::optional<VoteFinalistReview> review;
    try {
        review = co_await holder->previewRootFinalists(ids, voteId);
    } catch (...) {
        review.reset();
    }
    if (!self || closed_)
        co_return;
    busy_ = false;
    // A review holds only for the selection it was asked for.
    if (review && review->provincialVoteIds() == selected_ && review->voteId() == voteId_) {
        review_ = review;
    } else {
        // The holder may have gone during the wait too, hence the second test before its error
        // text is read.
        const QString held = holder ? holder->errorText() : QString();
        error_ = held.isEmpty() ? QStringLiteral("Aperçu des finalistes indisponible.") : held;
    }
    Q_EMIT changed();
}

void RootVoteFinalistsState::confirm()
{
    QCoro::Task<void> task = doImport();
    Q_UNUSED(task);
}

QCoro::Task<void> RootVoteFinalistsState::doImport()
{
    if (busy_ || !review_ || closed_ || !holder_)
        co_return;
    QPointer<VoteProvider> holder = startRequest();
    QPointer<RootVoteFinalistsState> self(this);
    const VoteFinalistReview review = *review_;
    bool imported = false;
    try {
        imported = co_await holder->importRootFinalists(review);
    } catch (...) {
        imported = false;
    }
    if (!self || closed_)
        co_return;
    busy_ = false;
    if (imported) {
        closed_ = true;
        Q_EMIT changed();
        Q_EMIT finished(true);
        co_return;
    }
    // The ticks survive a failed import, so a new preview can start from them.
    review_.reset();
    const QString held = holder ? holder->errorText() : QString();
    error_ = held.isEmpty() ? QStringLiteral("Import des finalistes à vérifier.") : held;
    Q_EMIT changed();
}

void RootVoteFinalistsState::editSelection()
{
    if (busy_ || !review_)
        return;
    review_.reset();
    Q_EMIT changed();
}

void RootVoteFinalistsState::cancel()
{
    // Refused during a request, so that its result is still handled; closed_ also prevents a
    // second finished().
    if (busy_ || closed_)
        return;
    closed_ = true;
    Q_EMIT finished(false);
}
