#pragma once

// The desk of a partner bank (/bank): its scope (the signed-in actor), the
// desk data read from the wallet holder (dashboard, staff record, tickets,
// error), the refresh every 8 seconds while the page is visible in the
// foreground, and what the page shows of it: the header, the summary
// tiles, the workspace tabs, the pending tickets and the recent activity.
//
// Every sequence of the desk captures the actor epoch before its first
// wait and asks `actorIsCurrent` after each wait: a change of user, role,
// sign-in or lock moves the epoch and resets the desk in place, and an
// answer for an older epoch is dropped without a word.

#include "professional/bankdesk/bank_actor_scope.h"
#include "client/records/bank_ticket.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QTimer;
class AuthProvider;
class BankTicketProcessing;
class BankDepositDesk;
Q_MOC_INCLUDE("professional/bankdesk/bank_ticket_processing.h")
Q_MOC_INCLUDE("professional/bankdesk/bank_deposit_desk.h")

class BankTellerScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The page is the current route and shown (bound by the page).
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY changed)
    Q_PROPERTY(bool headerLoading READ headerLoading NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    Q_PROPERTY(bool isBankManager READ isBankManager NOTIFY changed)
    Q_PROPERTY(bool hasBankAssignment READ hasBankAssignment NOTIFY changed)
    Q_PROPERTY(bool canReviewBankDeposits READ canReviewBankDeposits NOTIFY changed)
    Q_PROPERTY(bool canCreateDeposit READ canCreateDeposit NOTIFY changed)
    Q_PROPERTY(QVariantMap bankStaff READ bankStaff NOTIFY changed)
    Q_PROPERTY(QString deskQr READ deskQr NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showErrorBanner READ showErrorBanner NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool loadingTickets READ loadingTickets NOTIFY changed)
    Q_PROPERTY(QString pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString depositsTotal READ depositsTotal NOTIFY changed)
    Q_PROPERTY(QString withdrawalsTotal READ withdrawalsTotal NOTIFY changed)
    // {label, icon, badge, index} per tab shown.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    // {title, customer, amount, age, creator, urgent, index} per ticket.
    Q_PROPERTY(QVariantList pendingTickets READ pendingTickets NOTIFY changed)
    // {label, amount} per recent operation, at most 5.
    Q_PROPERTY(QVariantList recentOperations READ recentOperations NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId NOTIFY changed)
    Q_PROPERTY(qint64 actorEpoch READ actorEpoch NOTIFY changed)
    // The still-current test of a dialog opened now (the page's epoch).
    Q_PROPERTY(bool flowCurrent READ flowCurrent NOTIFY changed)
    // The handling of one ticket (verification, payout, deposit control).
    Q_PROPERTY(BankTicketProcessing *processing READ processing CONSTANT)
    // The cash deposit desk of the "Dépôt" tab.
    Q_PROPERTY(BankDepositDesk *deposit READ deposit CONSTANT)
    // "Demandes de dépôt des clients" is shown, and enabled.
    Q_PROPERTY(bool showDepositRequests READ showDepositRequests NOTIFY changed)
    Q_PROPERTY(bool depositRequestsEnabled READ depositRequestsEnabled NOTIFY changed)

public:
    enum Tab { TicketsTab = 0, DepositTab = 1, SearchTab = 2, ActivityTab = 3 };
    Q_ENUM(Tab)

    static constexpr int refreshEveryMs = 8000;

    explicit BankTellerScreenState(QObject *parent = nullptr);
    BankTellerScreenState(PaymentHolders holders, QObject *parent = nullptr);
    BankTellerScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~BankTellerScreenState() override;

    // The first frame: the holder's error cleared, a forced refresh, the timer.
    Q_INVOKABLE void start();
    // A visible forced refresh (header, banner, pull-down, activity card).
    Q_INVOKABLE void refresh();
    // The ticket of the list at `index`, as the service sent it, for the
    // ticket dialog; an empty map when there is none.
    Q_INVOKABLE QVariantMap ticketRecord(int index) const;
    // The ticket of the row whose `key` (pendingTickets) was pressed,
    // whatever the list read since: an empty map once it is gone.
    Q_INVOKABLE QVariantMap ticketRecordOf(const QString &key) const;

    QCoro::Task<void> refreshBankData(bool force = true, bool silent = false);
    // The timer's tick: a silent refresh when the page may refresh.
    void tick();
    bool actorIsCurrent(qint64 epoch) const;
    // The scope of a bank page: user, role, signed-in and locked flags.
    static QString scopeKeyOf(const AuthProvider *auth);
    // The actor is still the signed-in, unlocked user with bank access.
    static bool actorHolds(const AuthProvider *auth, const QString &actorId);
    // The wallet holder's bank staff record; none without one (or while it
    // is not an object).
    static std::optional<OrderedJson> staffOf(const WalletProvider *wallet);

    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool value);
    int tab() const;
    void setTab(int value);
    QString title() const;
    QString headerTitle() const;
    QString headerSubtitle() const;
    bool headerLoading() const;
    bool isRoot() const;
    bool isBankManager() const;
    bool hasBankAssignment() const;
    bool canReviewBankDeposits() const;
    bool canCreateDeposit() const;
    QVariantMap bankStaff() const;
    QString deskQr() const;
    QString errorText() const;
    bool showErrorBanner() const;
    bool refreshing() const { return refreshing_; }
    bool loadingTickets() const;
    QString pendingCount() const;
    QString depositsTotal() const;
    QString withdrawalsTotal() const;
    QVariantList tabs() const;
    QVariantList pendingTickets() const;
    QVariantList recentOperations() const;
    const QString &actorId() const { return actorId_; }
    qint64 actorEpoch() const { return actorEpoch_; }
    bool flowCurrent() const { return actorIsCurrent(actorEpoch_); }
    bool loadedOnce() const { return loadedOnce_; }
    QTimer *timer() const { return timer_; }
    BankTicketProcessing *processing() const { return processing_; }
    BankDepositDesk *deposit() const { return deposit_; }
    bool showDepositRequests() const;
    bool depositRequestsEnabled() const;

    // "À l'instant", "Il y a 5 min", "Il y a 3h", "Il y a 2j", "Il y a 2sem"; empty for an
    // unreadable time.
    static QString timeAgo(const QString &time, const QDateTime &now = QDateTime::currentDateTime());
    // "$" and the ticket's amount with two decimals, a blank and its currency.
    static QString formatAmount(const BankTicket &ticket);

Q_SIGNALS:
    void changed();
    // A notice of the desk, for the page's feedback scope.
    void notice(const QString &text, bool error);

private:
    QString scopeKey() const;
    void checkScope();
    void followLifecycle();
    void startAutoRefresh();
    std::optional<OrderedJson> dashboard() const;
    std::optional<OrderedJson> staff() const;
    // The actor as the deposit desk and the ticket processing read it.
    BankActorScope actorScope();
    QList<BankTicket> tickets() const;
    QString staffText(QStringView key) const;
    // The wallet holder was reset (a new session or account): what it held
    // is gone and an answer in flight was dropped, so the page loads again.
    void followWallet();

    PaymentHolders holders_;
    QTimer *timer_ = nullptr;
    BankTicketProcessing *processing_ = nullptr;
    BankDepositDesk *deposit_ = nullptr;
    bool forwarding_ = false;
    bool pageCurrent_ = true;
    int tab_ = TicketsTab;
    QString scopeKey_;
    bool scopeInitialised_ = false;
    QString actorId_;
    qint64 actorEpoch_ = 0;
    bool refreshing_ = false;
    bool loadedOnce_ = false;
    bool started_ = false;
    qint64 walletGeneration_ = 0;
};
