#pragma once

// /settings/phone-protection: the signed-in user's protection status (a
// spending hold, a suspension after a critical change and its end in
// Kinshasa time), recovery codes shown once, and the self freeze. Both
// actions go through StrongActionDialogState. A lock, a sign-out or another
// user clears the status at once; answers of an earlier session are dropped.

#include "personal/protection/protection_page_base.h"
#include "personal/protection/protection_status.h"

#include <optional>

class PhoneProtectionScreenState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(bool hold READ hold NOTIFY changed)
    Q_PROPERTY(bool suspended READ suspended NOTIFY changed)
    Q_PROPERTY(QString suspensionText READ suspensionText NOTIFY changed)
    Q_PROPERTY(QString holdText READ holdText NOTIFY changed)
    Q_PROPERTY(bool showHoldBanner READ showHoldBanner NOTIFY changed)
    Q_PROPERTY(bool showAvailableBanner READ showAvailableBanner NOTIFY changed)
    Q_PROPERTY(bool canCreateCodes READ canCreateCodes NOTIFY changed)
    Q_PROPERTY(bool canFreeze READ canFreeze NOTIFY changed)

public:
    explicit PhoneProtectionScreenState(QObject *parent = nullptr);
    ~PhoneProtectionScreenState() override;

    bool allowed() const;
    bool loading() const { return loading_; }
    QString errorText() const { return errorText_; }
    bool hasStatus() const { return status_.has_value(); }
    bool hold() const { return status_ && status_->hold; }
    bool suspended() const { return status_ && status_->suspended; }
    QString suspensionText() const;
    QString holdText() const;
    bool showHoldBanner() const { return status_ && status_->hold; }
    bool showAvailableBanner() const { return status_ && !status_->hold && !status_->suspended; }
    bool canCreateCodes() const { return !loading_ && status_ && !status_->hold && !status_->suspended; }
    bool canFreeze() const { return !loading_ && status_ && !status_->hold; }

    Q_INVOKABLE void reload();
    // The dialog of an action closed; `actor` is the user it was opened for.
    Q_INVOKABLE void finishAction(bool freeze, const QString &actor, bool confirmed);
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE void openRecovery();

    // Shares this page's client with its dialogs.
    using ProtectionPageBase::service;

    QCoro::Task<> load();
    QCoro::Task<> handleFinish(bool freeze);

Q_SIGNALS:
    void changed();

protected:
    void onAuthNotified() override;

private:
    std::optional<ProtectionStatus> status_;
    QString errorText_;
    bool loading_ = true;
    QString viewer_;
    bool viewerKnown_ = false;
    quint64 generation_ = 0;
};
