#pragma once

// One withdrawal ticket followed by its owner: loaded by id, refused when
// it belongs to another money account than the selected one, reloaded by
// itself when it expires (on an injectable clock and timer), and cancelled
// after a confirmation and the withdrawal PIN while the service allows it.

#include "foundation/auth/one_shot_timer.h"
#include "personal/withdrawal/withdrawal_page_parts.h"
#include "personal/withdrawal/withdrawal_ticket_view.h"
#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ApiWithdrawalDataSource;

class WithdrawalTicketScreenState : public QObject, private WithdrawalPageParts
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY changed)
    Q_PROPERTY(WithdrawalTicketView ticket READ ticket NOTIFY changed)
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool pinMissing READ pinMissing NOTIFY changed)
    Q_PROPERTY(bool ticketCurrent READ ticketCurrent NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    explicit WithdrawalTicketScreenState(QObject *parent = nullptr);
    WithdrawalTicketScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, OneShotTimerFactory timers,
                                QObject *parent = nullptr);
    ~WithdrawalTicketScreenState() override;

    const QString &ticketId() const { return ticketId_; }
    void setTicketId(const QString &id);
    WithdrawalTicketView ticket() const;
    bool hasTicket() const { return ticket_.has_value(); }
    bool loading() const { return loading_; }
    bool cancelling() const { return cancelling_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool pinMissing() const { return pinMissing_; }
    bool ticketCurrent() const;

    Q_INVOKABLE void reload();
    // Starts a cancellation: the page asks the confirmation
    // (cancelConfirmationRequested) and answers with continueCancel.
    Q_INVOKABLE void requestCancel();
    Q_INVOKABLE void continueCancel(bool yes);
    Q_INVOKABLE void dismissPinMissing();

    static inline const QString otherAccountText = QStringLiteral(
        "Ce ticket appartient à un autre compte. Sélectionnez son compte d’origine pour consulter le QR et le suivi.");

Q_SIGNALS:
    void changed();
    void cancelConfirmationRequested(const QString &text);

private:
    void dependenciesChanged();
    void show(const OrderedJson &received, const QString &id, qint64 generation);
    void fail(std::exception_ptr failure);
    bool current(qint64 generation, const QString &owner) const;
    void armExpiry(qint64 generation);
    QCoro::Task<> load();
    QCoro::Task<> cancel(qint64 generation, QString owner);
    // What the cancellation's PIN card restates of the ticket it frees: its
    // code, amount, fee and the total released.
    QString cancelRestated() const;

    std::unique_ptr<ApiWithdrawalDataSource> source_;
    std::optional<QString> contextKey_;
    QString ticketId_;
    std::optional<OrderedJson> ticket_;
    std::optional<QString> error_;
    bool loading_ = true;
    bool cancelling_ = false;
    bool pinMissing_ = false;
    qint64 generation_ = 0;
    qint64 cancelGeneration_ = -1;
    QString cancelOwner_;
    OneShotTimer *expiryTimer_ = nullptr;
    qint64 expiryGeneration_ = -1;
};
