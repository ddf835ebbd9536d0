#pragma once

// The holder's downgrade panel of the active money account: closed and
// empty at first, it reads the offer (eligibility, lower tiers, fee) in the
// chosen currency when opened, shows the account's request and sends a new
// one after the transaction PIN. Every answer is held under the scope it
// was asked in (account, actor, context version, session, tier) and
// dropped once that moved.

#include "personal/payments/payment_context.h"
#include "personal/accountlevel/downgrade_rules.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AccountDowngradeService;

struct DowngradeScope {
    QString account;
    QString actor;
    qint64 contextVersion = 0;
    qint64 session = 0;
    std::optional<QString> tier;

    // The same panel: everything but the tier.
    bool samePanel(const DowngradeScope &other) const
    {
        return account == other.account && actor == other.actor && contextVersion == other.contextVersion
               && session == other.session;
    }
    friend bool operator==(const DowngradeScope &, const DowngradeScope &) = default;
};

class AccountDowngradeRequestsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Everything the panel shows (see view()).
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    explicit AccountDowngradeRequestsState(QObject *parent = nullptr);
    AccountDowngradeRequestsState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~AccountDowngradeRequestsState() override;

    static inline const QString readFailureText = QStringLiteral("La demande et le tarif n’ont pas pu être vérifiés.");
    static inline const QString checkStatusText = QStringLiteral("Vérifiez le statut de la demande avant de réessayer.");
    static inline const QString noPinText = QStringLiteral("Configurez votre PIN dans Sécurité du compte.");
    static inline const QString premiumPendingText =
        QStringLiteral("Une demande Premium attend déjà la décision de l’équipe Zorvane pour ce compte. "
                       "Attendez sa décision avant de demander une rétrogradation.");

    // None unless a signed-in, unlocked holder's own personal money
    // account is the active one.
    std::optional<DowngradeScope> scope() const;
    bool shown() const { return scope_.has_value(); }

    // {expanded, loading, submitting, busy, requestStatus, requestFee,
    //  requestReference, message, offerShown, showChips, currency,
    //  noTargets, showForm, feeLine, targets: [{code, name}],
    //  selectedIndex, ceilingLine, canSend, sendLabel, noFeeHere,
    //  eligibilityLine, tariffUnavailable, showRefresh, refreshEnabled}
    QVariantMap view() const;

    const std::optional<DowngradeOffer> &offer() const { return offer_; }
    const std::optional<QString> &message() const { return message_; }
    bool loading() const { return loading_; }
    bool submitting() const { return submitting_; }

    Q_INVOKABLE void setExpanded(bool open);
    Q_INVOKABLE void selectCurrency(const QString &currency);
    Q_INVOKABLE void selectTarget(const QString &tierCode);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void send();

Q_SIGNALS:
    void changed();
    // The service took a new request: the panel shows its status.
    void requestSent();

private:
    bool isCurrent(const DowngradeScope &scope) const;
    bool sameLoad(const DowngradeScope &scope, qint64 generation) const;
    void dependenciesChanged();
    void reset();
    AccountDowngradeService *service();
    QCoro::Task<> load(bool reconciling);
    QCoro::Task<> request();
    QCoro::Task<> refreshHolders();

    PaymentHolders holders_;
    PinAsk askPin_;
    std::unique_ptr<AccountDowngradeService> service_;
    std::optional<DowngradeScope> scope_;

    QString currency_ = QStringLiteral("USD");
    std::optional<QString> selected_;
    std::optional<QString> message_;
    qint64 generation_ = 0;
    std::optional<DowngradeOffer> offer_;
    bool expanded_ = false;
    bool loading_ = false;
    bool submitting_ = false;
};
