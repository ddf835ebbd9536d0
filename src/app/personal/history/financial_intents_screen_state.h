#pragma once

// The payment follow-up page: the money operations whose outcome is open
// (saved before sending, being verified, uncertain) or settled and not yet
// seen, with the receipts archived on the device, page by page. From here
// the user verifies with the service, takes the same request up again under
// its key (never a second payment), closes it without a new sending,
// discards what was never sent, or marks a result as seen. Every action
// stops when the session changes before anything is sent.

#include "client/intents/financial_intent.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FinancialIntentsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobileMoneyOnly READ mobileMoneyOnly WRITE setMobileMoneyOnly NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(bool sessionFits READ sessionFits NOTIFY changed)
    Q_PROPERTY(QString verificationError READ verificationError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString archiveTotalText READ archiveTotalText NOTIFY changed)
    Q_PROPERTY(QString archiveError READ archiveError NOTIFY changed)
    Q_PROPERTY(bool archiveLoading READ archiveLoading NOTIFY changed)
    Q_PROPERTY(bool archiveHasPrevious READ archiveHasPrevious NOTIFY changed)
    Q_PROPERTY(bool archiveHasMore READ archiveHasMore NOTIFY changed)
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(bool detailsOpen READ detailsOpen NOTIFY changed)
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY changed)
    Q_PROPERTY(QString detailsText READ detailsText NOTIFY changed)
    Q_PROPERTY(QVariant detailsReceipt READ detailsReceipt NOTIFY changed)
    Q_PROPERTY(bool pinMissing READ pinMissing NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 retryWindowSeconds = 24 * 3600;

    explicit FinancialIntentsScreenState(QObject *parent = nullptr);
    FinancialIntentsScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~FinancialIntentsScreenState() override;

    // The French label of a kind.
    static QString kindLabel(FinancialIntentKind kind);

    bool mobileMoneyOnly() const { return mobileMoneyOnly_; }
    void setMobileMoneyOnly(bool on);
    QString title() const;
    QString headerText() const;
    bool sessionFits() const;
    QString verificationError() const;
    bool busy() const;
    // One map per card: key, title, amountText, stateLabel, inScope,
    // receipt (a confirmedReceipt or nothing), canAcknowledge, canVerify,
    // canRetry, canDiscard, canClose.
    QVariantList cards() const;
    // The intents shown, in their order.
    std::vector<FinancialIntent> shownIntents() const;
    QString emptyText() const;
    QString archiveTotalText() const;
    QString archiveError() const;
    bool archiveLoading() const;
    bool archiveHasPrevious() const;
    bool archiveHasMore() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void verifyResults();
    Q_INVOKABLE void loadHistory(bool restart);
    Q_INVOKABLE void acknowledge(const QString &key);
    Q_INVOKABLE void discard(const QString &key);
    // Retry (close false) or safe closing: the confirmation first.
    Q_INVOKABLE void requestAction(const QString &key, bool close);
    Q_INVOKABLE void answerConfirmation(bool yes);
    bool confirmOpen() const { return confirm_.has_value(); }
    QString confirmTitle() const;
    QString confirmText() const;

    Q_INVOKABLE void openDetails(const QString &key);
    Q_INVOKABLE void closeDetails();
    Q_INVOKABLE void openTransactions();
    // The notice that the PIN must be set first, and its way there.
    bool pinMissing() const { return pinMissing_; }
    Q_INVOKABLE void dismissPinMissing();
    Q_INVOKABLE void openChangePin();
    bool detailsOpen() const { return detailsKey_.has_value(); }
    QString detailsTitle() const;
    QString detailsText() const;
    QVariant detailsReceipt() const;

Q_SIGNALS:
    void changed();
    // A short notice.
    void notice(const QString &text, bool failure);
    void navigate(const QString &route, bool replace);

private:
    struct Pending {
        QString key;
        bool close = false;
        bool standingOrder = false;
        QString userId;
        QString role;
    };
    struct Card {
        FinancialIntent intent;
        bool inScope = false;
    };
    std::vector<Card> gather() const;
    std::optional<Card> cardFor(const QString &key) const;
    bool inScope(const FinancialIntent &intent) const;
    QString cardTitle(const Card &card) const;
    QString stateLabel(const Card &card) const;
    QString amountText(const FinancialIntent &intent) const;
    QString reference(const Card &card) const;
    std::optional<QVariant> receiptFor(const Card &card) const;
    bool current(const QString &userId, const QString &role) const;
    void launch(QCoro::Task<> task);
    QCoro::Task<> doRefresh();
    QCoro::Task<> doVerify();
    QCoro::Task<> doLoadHistory(bool restart);
    QCoro::Task<> doAcknowledge(QString key);
    QCoro::Task<> doDiscard(QString key);
    QCoro::Task<> doAction(Pending pending);
    void setPageBusy(bool on);

    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    bool mobileMoneyOnly_ = false;
    bool pageBusy_ = false;
    bool pinMissing_ = false;
    std::optional<Pending> confirm_;
    std::optional<QString> detailsKey_;
    std::optional<FinancialIntentScope> detailsScope_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
