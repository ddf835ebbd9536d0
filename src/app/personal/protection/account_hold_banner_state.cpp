/*
 * Keeps a hold flag and a suspension end, fed by status reads and one timer. An auth notice or a
 * resume starts load, which stores the answer if its generation and viewer still match, then arms
 * the timer; onTimeout waits again or clears the end. A viewer change, a new load and the
 * destructor raise generation_, so an answer from before them is dropped.
 */
#include "personal/protection/account_hold_banner_state.h"

#include "personal/protection/account_protection_service.h"
#include "personal/protection/protection_status.h"

#include <QPointer>

AccountHoldBannerState::AccountHoldBannerState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

AccountHoldBannerState::~AccountHoldBannerState()
{
    ++generation_;
    if (timer_)
        timer_->stop();
}

QDateTime AccountHoldBannerState::now() const
{
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}

bool AccountHoldBannerState::shown() const
{
    // Asked afresh at each call, so a lock hides the strip without clearing the stored values.
    if (!auth() || !auth()->isAuthenticated() || auth()->isLocked())
        return false;
    return hold_ || suspendedUntil_.has_value();
}

QString AccountHoldBannerState::title() const
{
    return hold_ ? QStringLiteral("Dépenses gelées · consultation disponible")
                 : QStringLiteral("Compte temporairement suspendu");
}

QString AccountHoldBannerState::subtitle() const
{
    return hold_ ? QStringLiteral("Voir les étapes de récupération") : QStringLiteral("Consulter la protection du compte");
}

void AccountHoldBannerState::onAuthNotified()
{
    const QString identity = viewerKey(auth());
    if (identityKnown_ && identity == identity_)
        return;
    identityKnown_ = true;
    identity_ = identity;
    // Drops the answer of a read still under way for the previous viewer, even when no new load
    // follows.
    ++generation_;
    const bool signedIn = auth() && auth()->isAuthenticated();
    const QString user = signedIn ? auth()->userIdText() : QString();
    if (!signedIn || user != user_) {
        // Another user never sees the previous one's hold, even briefly.
        hold_ = false;
        suspendedUntil_.reset();
        if (timer_)
            timer_->stop();
    }
    user_ = user;
    Q_EMIT changed();
    if (signedIn && !auth()->isLocked())
        load();
}

void AccountHoldBannerState::onResumed()
{
    load();
}

QCoro::Task<> AccountHoldBannerState::load()
{
    if (!auth() || !auth()->isAuthenticated() || auth()->isLocked())
        co_return;
    QPointer<AccountHoldBannerState> self(this);
    const quint64 generation = ++generation_;
    const QString identity = identity_;
    std::shared_ptr<AccountProtectionService> client = service();
    std::optional<ProtectionStatus> status;
    try {
        const QJsonObject reply = co_await client->status();
        status = ProtectionStatus::read(reply);
    } catch (...) {
        // A failed read changes nothing on the strip.
    }
    // self comes first, because the members read after it are gone if the strip was destroyed
    // during the wait.
    if (!self || !status || generation != self->generation_ || viewerKey(self->auth()) != identity)
        co_return;
    // Ends the wait for the former date; without this a suspension that has been lifted would
    // leave the old timer running.
    if (timer_)
        timer_->stop();
    hold_ = status->hold;
    suspendedUntil_.reset();
    // A suspension whose end has passed, or that has no end, is not stored. An end equal to now
    // passes this test, and arm then clears it at once through onTimeout.
    if (status->suspended && status->suspendedUntil && now().msecsTo(*status->suspendedUntil) >= 0)
        suspendedUntil_ = status->suspendedUntil;
    Q_EMIT changed();
    if (suspendedUntil_)
        arm();
}

void AccountHoldBannerState::arm()
{
    if (!suspendedUntil_)
        return;
    const qint64 remaining = now().msecsTo(*suspendedUntil_);
    if (remaining <= 0) {
        onTimeout();
        return;
    }
    // Made on the first wait and reused, so timeout is connected once.
    if (!timer_) {
        timer_ = timers_ ? timers_(this) : makeQtOneShotTimer(this);
        connect(timer_, &OneShotTimer::timeout, this, &AccountHoldBannerState::onTimeout);
    }
    // A suspension of 60 days is waited out as 24, 24 and 12 days, with onTimeout calling arm
    // between the steps.
    timer_->start(std::min(std::chrono::milliseconds(remaining), maxTimerStep));
}

void AccountHoldBannerState::onTimeout()
{
    if (!suspendedUntil_)
        return;
    // A step of a long wait: wait on until the end itself.
    if (now().msecsTo(*suspendedUntil_) > 0) {
        arm();
        return;
    }
    suspendedUntil_.reset();
    Q_EMIT changed();
}

void AccountHoldBannerState::open()
{
    navigate(QStringLiteral("/settings/phone-protection"), true);
}
