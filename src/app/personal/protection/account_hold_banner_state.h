#pragma once

// The strip above every page while the signed-in account's spending is
// frozen or its operations are suspended after a critical change. It reads
// the protection status when the user or the lock changes and when the
// application comes back to the foreground, and hides itself at the exact
// end of a suspension: the wait is cut into steps that a timer can hold
// (QTimer keeps an int of milliseconds, about 24.8 days) and re-armed until
// the end is reached.

#include "foundation/auth/one_shot_timer.h"
#include "personal/protection/protection_page_base.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>

class AccountHoldBannerState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hold READ hold NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    // The longest single wait of the suspension timer.
    static constexpr std::chrono::milliseconds maxTimerStep = std::chrono::hours(24 * 24);

    explicit AccountHoldBannerState(QObject *parent = nullptr);
    ~AccountHoldBannerState() override;

    // Set before the holder: the tests' timers and clock.
    void setTimers(OneShotTimerFactory timers) { timers_ = std::move(timers); }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    bool shown() const;
    bool hold() const { return hold_; }
    const std::optional<QDateTime> &suspendedUntil() const { return suspendedUntil_; }
    QString title() const;
    QString subtitle() const;

    Q_INVOKABLE void open();
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

protected:
    void onAuthNotified() override;
    void onResumed() override;

private:
    QDateTime now() const;
    void arm();
    void onTimeout();

    OneShotTimerFactory timers_;
    Clock clock_;
    OneShotTimer *timer_ = nullptr;
    QString identity_;
    bool identityKnown_ = false;
    QString user_;
    bool hold_ = false;
    std::optional<QDateTime> suspendedUntil_;
    quint64 generation_ = 0;
};
