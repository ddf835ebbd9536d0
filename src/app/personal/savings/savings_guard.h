#pragma once

// The session guard of the savings pages. It binds a page to the signed-in
// user once; as soon as the user, the role, the signed-in state or the lock
// state changes, the page stops for good (its data cleared, the banner
// "Session modifiée", no refresh): the user reopens the savings pages. It
// drops every answer of an older generation, runs one write at a time,
// shows the last failure as the page's banner, asks the transaction PIN on
// the page's behalf and gives the accounts a person may save from.

#include "client/json/ordered_json.h"

#include "widgets/operation_review.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsProvider;

class SavingsGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool sessionChanged READ sessionChanged NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY changed)

public:
    // Asks the PIN; `stillCurrent` is asked when the digits are submitted.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;
    using Action = std::function<QCoro::Task<void>()>;

    static inline const QString sessionTitle = QStringLiteral("Session modifiée");
    static inline const QString failureTitle = QStringLiteral("Action non confirmée");
    static inline const QString sessionChangedText =
        QStringLiteral("Votre session a changé. Rouvrez les tirelires depuis votre espace.");
    static inline const QString pinMissingText =
        QStringLiteral("Configurez votre code PIN de transaction dans les paramètres de sécurité.");
    static inline const QString pinSubtitle = QStringLiteral("Confirmez avec votre code PIN de transaction.");

    // `reload` is the page's load; `clearData` forgets what the page shows.
    SavingsGuard(Action reload, std::function<void()> clearData, QObject *parent);
    ~SavingsGuard() override;

    // Binds the page the first time (later calls do nothing) and schedules
    // the first load after the current frame.
    void attach(AuthProvider *auth, MoneyAccountsProvider *accounts);
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        pinScripted_ = true;
    }

    bool pinScripted() const { return pinScripted_; }
    // A transaction PIN is set up; otherwise the page is told how to set
    // one up, and false.
    bool pinReady();
    bool available() const { return !disposed_ && !sessionChanged_ && !actorId_.isEmpty(); }
    bool sessionChanged() const { return sessionChanged_; }
    const QString &actorId() const { return actorId_; }
    const std::optional<QString> &userType() const { return userType_; }
    AuthProvider *auth() const;
    MoneyAccountsProvider *accounts() const;

    qint64 generation() const { return generation_; }
    qint64 nextGeneration();
    // available and `generation` is the current one.
    bool current(qint64 generation) const { return available() && generation == generation_; }
    // The money context of an operation: the accounts holder's revision and
    // active account.
    qint64 accountsRevision() const;
    std::optional<QString> sourceAccountId() const;
    bool moneyCurrent(qint64 generation, qint64 revision, const QString &sourceAccountId) const;

    bool busy() const { return busy_; }
    void setBusy(bool busy);
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    const std::optional<QString> &error() const { return error_; }
    void setError(std::optional<QString> error);

    bool hasStatus() const { return error_.has_value(); }
    QString statusTitle() const { return sessionChanged_ ? sessionTitle : failureTitle; }
    QString statusMessage() const { return error_.value_or(QString()); }
    bool canRefresh() const { return hasStatus() && !sessionChanged_ && !loading_ && !busy_; }

    // One write: nothing while unavailable or while a write runs; on
    // success (still current) the notice and the page's reload; a failure
    // becomes the banner. Never fails.
    QCoro::Task<void> mutate(Action action, QString successText);
    // The typed PIN, or none (unavailable, no PIN set up, dismissed, or the
    // page moved meanwhile).
    QCoro::Task<std::optional<QString>> requestPin(QString title);
    // The same after `review` in the person's own dialog (a scripted PIN
    // stands for both): none when he went back from it.
    // `subtitle`: what the PIN card restates (the amount and who); the
    // plain invitation when empty.
    QCoro::Task<std::optional<QString>> requestReviewedPin(QString title, std::optional<OperationReview> review,
                                                           QString subtitle = QString());
    // The personal accounts the actor may save from, in the holder's order.
    QList<OrderedJson> sourceAccounts() const;

    // A transient notice for the page.
    void notify(const QString &text);
    // The page leaves: every awaited answer is stale.
    void dispose();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

private:
    void sessionMoved();

    Action reload_;
    std::function<void()> clearData_;
    PinAsk pinAsk_;
    bool pinScripted_ = false;
    QPointer<AuthProvider> auth_;
    QPointer<MoneyAccountsProvider> accounts_;
    QMetaObject::Connection listener_;
    bool bound_ = false;
    QString actorId_;
    std::optional<QString> userType_;
    bool sessionChanged_ = false;
    qint64 generation_ = 0;
    bool loading_ = true;
    bool busy_ = false;
    std::optional<QString> error_;
    bool disposed_ = false;
};
