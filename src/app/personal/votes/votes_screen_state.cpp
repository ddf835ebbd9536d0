/*
 * Feeds the vote list page: it turns the votes kept by the shared holder into display cards and
 * asks that holder to reload them. The holder owns the votes, the loading flag and the error text,
 * so this object mostly reads through to it and passes its change signal on. Load requests come
 * from the refresh helper or from reload(), and both end in load(), which runs one at a time.
 * Without a holder the list stays empty and nothing loads.
 */
#include "votes_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "vote_page_refresh.h"
#include "vote_provider.h"
#include "vote_records.h"
#include "vote_rules.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace VoteRules;

// Takes its holder and auth provider from the running app, or null when there is none, and sets a
// refresh interval of six seconds. The other constructor accepts them directly.
VotesScreenState::VotesScreenState(QObject *parent)
    : VotesScreenState(WalletApp::current() ? WalletApp::current()->holderAs<VoteProvider>(HolderSlot::votes) : nullptr,
                       WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, std::chrono::seconds(6),
                       parent)
{
}

VotesScreenState::VotesScreenState(VoteProvider *holder, AuthProvider *auth, std::chrono::milliseconds refreshEvery,
                                   QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
{
    if (holder_)
        connect(holder_, &VoteProvider::changed, this, &VotesScreenState::changed);
    refresh_ = new VotePageRefresh(auth, refreshEvery, this);
    // Nothing waits for the task, so load() itself has to cope with the page going away before it
    // finishes.
    connect(refresh_, &VotePageRefresh::loadRequested, this, [this](bool silent) {
        QCoro::Task<void> l = load(silent);
        Q_UNUSED(l);
    });
    // Armed only after the connection above, so that no load request can go out before there is a
    // receiver.
    refresh_->arm();
}

VotesScreenState::~VotesScreenState() = default;

// Everything is flattened to finished texts and flags. A paid vote with currency "USD" and 10
// points reads "Payant: 1 USD = 10 pts".
QVariantMap VotesScreenState::card(const QVariantMap &vote)
{
    const bool paid = isPaid(vote);
    const QString word = statusWord(vote);
    QString pricing;
    if (paid) {
        pricing = QStringLiteral("Payant: 1 ") + plainText(vote.value(QStringLiteral("currency"))) + QStringLiteral(" = ")
            + plainText(vote.value(QStringLiteral("points_per_usd"))) + QStringLiteral(" pts");
    } else {
        pricing = QStringLiteral("Gratuit: ") + plainText(vote.value(QStringLiteral("free_points_per_vote")))
            + QStringLiteral(" pt par vote");
    }
    const QVariant progressValue = vote.value(QStringLiteral("points_progress"));
    // Only a real number counts as progress. A text or a missing value leaves the card without a
    // bar, and its objective reads "Libre".
    const bool hasProgress = progressValue.typeId() == QMetaType::Double || progressValue.typeId() == QMetaType::Int
        || progressValue.typeId() == QMetaType::LongLong;
    // Clamped before use, so the bar and the percentage agree: 0.42 shows "42%", and 1.3 fills the
    // bar and shows "100%".
    const double progress = hasProgress ? std::clamp(progressValue.toDouble(), 0.0, 1.0) : 0.0;
    const QString title = vote.value(QStringLiteral("title")).toString();
    return QVariantMap{
        {QStringLiteral("voteId"), vote.value(QStringLiteral("vote_id")).toString()},
        {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Vote") : title},
        {QStringLiteral("pricing"), pricing},
        {QStringLiteral("statusLabel"), listStatusLabel(word)},
        {QStringLiteral("statusRole"), statusRole(word)},
        {QStringLiteral("location"), voteLocationText(vote).value_or(QString())},
        {QStringLiteral("hasProgress"), hasProgress},
        {QStringLiteral("progress"), progress},
        {QStringLiteral("mode"), paid ? QStringLiteral("Payant") : QStringLiteral("Gratuit")},
        {QStringLiteral("points"), compact(number(vote.value(QStringLiteral("total_points"))))},
        {QStringLiteral("objective"),
         hasProgress ? QString::number(qint64(std::round(progress * 100))) + u'%' : QStringLiteral("Libre")},
        {QStringLiteral("isFinal"), isNationalFinal(vote)},
    };
}

QVariantList VotesScreenState::cards() const
{
    QVariantList out;
    if (!holder_)
        return out;
    // The cards are built anew on each call, so they follow the holder's current votes and need no
    // cache to invalidate.
    for (const QVariant &vote : holder_->votes())
        out.append(card(vote.toMap()));
    return out;
}

QString VotesScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

bool VotesScreenState::isLoading() const
{
    return holder_ && holder_->isLoading();
}

bool VotesScreenState::showLoading() const
{
    // True only while there is nothing to show yet; a refresh over an existing list keeps its
    // cards visible.
    return holder_ && holder_->isLoading() && holder_->votes().isEmpty();
}

bool VotesScreenState::showEmpty() const
{
    // Excludes loading, so the empty notice and the loading notice can't appear together.
    return holder_ && !holder_->isLoading() && holder_->votes().isEmpty();
}

void VotesScreenState::setPageCurrent(bool current)
{
    if (refresh_->setPageCurrent(current))
        Q_EMIT changed();
}

bool VotesScreenState::pageCurrent() const
{
    return refresh_->pageCurrent();
}

void VotesScreenState::reload()
{
    QCoro::Task<void> loading = load(false);
    Q_UNUSED(loading);
}

QString VotesScreenState::route(const QString &action, const QString &voteId) const
{
    // Encoding keeps the id within one path segment: "a/b" becomes "/votes/a%2Fb". The action is
    // appended as given, and "open" stands for the bare address.
    const QString base = QStringLiteral("/votes/") + QString::fromUtf8(QUrl::toPercentEncoding(voteId));
    if (action == u"open")
        return base;
    return base + u'/' + action;
}

QCoro::Task<void> VotesScreenState::load(bool silent)
{
    // A request made while another load is running is dropped, not queued; this also applies to
    // reload().
    if (!holder_ || busy_)
        co_return;
    // The page can be destroyed while the load is suspended, so the code after the wait must test
    // this pointer before touching any member.
    const QPointer<VotesScreenState> self(this);
    const QPointer<VoteProvider> holder = holder_;
    busy_ = true;
    // Swallowing the exception also lets the reset below run; otherwise busy_ would stay true and
    // block every later load.
    try {
        co_await holder->loadVotes(silent);
    } catch (...) {
        // The holder keeps its failures in its error text.
    }
    if (self)
        self->busy_ = false;
}
