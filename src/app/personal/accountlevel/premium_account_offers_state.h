#pragma once

// The premium offers of a diamond personal money account: the offers the
// service publishes for it, the account's request (decided by root) and a
// new request with an optional reason. Exists only for a signed-in holder
// whose active account qualifies; a new scope (account, actor, accounts
// generation, session) starts a fresh list and a new load.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct PremiumScope {
    QString account;
    QString actor;
    qint64 generation = 0;
    qint64 session = 0;
    friend bool operator==(const PremiumScope &, const PremiumScope &) = default;
};

class PremiumAccountOffersState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Off: no scope (the page shows the offers only with the migration focus).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // {loading, failed, submitting, showRefreshIcon, statusLine, message,
    //  empty, offers: [{code, name, expanded, feeLine, ceilingLine,
    //  buttonLabel, buttonEnabled}]}
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)

public:
    explicit PremiumAccountOffersState(QObject *parent = nullptr);
    PremiumAccountOffersState(PaymentHolders holders, QObject *parent = nullptr);
    ~PremiumAccountOffersState() override;

    static inline const QString checkStatusText = QStringLiteral("Vérifiez le statut de la demande avant de réessayer.");
    static inline const QString invalidNoteText = QStringLiteral("Saisissez un motif sur une ligne, sans chevrons.");

    bool active() const { return active_; }
    void setActive(bool value);
    std::optional<PremiumScope> scope() const;
    bool shown() const { return scope_.has_value(); }
    QVariantMap view() const;

    const QList<OrderedJson> &offers() const { return offers_; }
    const std::optional<OrderedJson> &request() const { return request_; }
    const std::optional<QString> &message() const { return message_; }
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    bool submitting() const { return submitting_; }

    // A reason holds no control character, no "<" and no ">".
    static bool isAcceptableReason(const QString &text);

    Q_INVOKABLE void toggle(const QString &tierCode);
    Q_INVOKABLE void retry();
    // Opens the reason dialog (askReason) unless a request is being sent
    // or the account's request is pending or applied.
    Q_INVOKABLE void requestActivation(const QString &tierCode);
    // The dialog's answer: the trimmed reason, possibly empty.
    Q_INVOKABLE void sendRequest(const QString &tierCode, const QString &reason);

Q_SIGNALS:
    void changed();
    void askReason(const QString &tierCode, const QString &tierName);

private:
    bool isCurrent(const PremiumScope &scope) const;
    bool closedToSubmissions() const;
    void dependenciesChanged();
    void restart();
    QCoro::Task<> refresh();
    QCoro::Task<> submit(QString tierCode, QString reason);

    PaymentHolders holders_;
    bool active_ = false;
    std::optional<PremiumScope> scope_;
    QList<OrderedJson> offers_;
    std::optional<OrderedJson> request_;
    std::optional<QString> expanded_;
    std::optional<QString> message_;
    bool loading_ = true;
    bool failed_ = false;
    bool submitting_ = false;
};
