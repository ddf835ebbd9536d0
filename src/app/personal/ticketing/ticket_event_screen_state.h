#pragma once

// The sheet of one ticketed event or transport offer, reached by its id or
// through its invitation token (signed out: the public preview): the
// event, the caller's orders and their tickets, and for the owner the gate
// mandates and the payouts, each list paged by the service's `has_more`.
// Built on the group-finance guard: a change of session clears the sheet
// and reloads; a newer load or a closed screen drops older answers.
// What each party may do on it: the buyer buys, asks the refund of a held
// order once the event is cancelled and reconfirms one after a protection
// of his account; a gate agent checks tickets in; the organiser cancels
// before the start, is paid the available orders after the end and grants
// or revokes gate mandates. The purchase, the refund and the payout are
// money steps of the shared road (checked before the PIN, reviewed in
// full, one outcome told on the sheet with its receipt); the check-in and
// the cancellation, which move no money, run as financial intents of their
// own: review, PIN, one submission under the intent's key, the result,
// then a reload, each only while the money context it started in holds
// (same generation, actor, accounts revision and active source account).

#include "client/json/ordered_json.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_context.h"
#include "widgets/form_rows_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsProvider;
class MoneyReviewState;
class TicketBoardingState;
class TicketPrivateState;
class TicketPurchaseState;
class TicketReceiptState;
class TicketingService;
class WalletProvider;
enum class FinancialIntentKind;

// The holders a money operation of the sheet runs through.
using TicketingMoney = MoneyStepContext;

class TicketEventScreenState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("personal/ticketing/ticket_operation_states.h")
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(bool transport READ transport WRITE setTransport NOTIFY changed)
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY changed)
    // What the sheet shows of the event: the card's lines and the sheet's.
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    // The same orders as rows that change in place, keyed by their id: a
    // card keeps its controls (and the keyboard) across a reload.
    Q_PROPERTY(FormRowsModel *orderRows READ orderRows CONSTANT)
    Q_PROPERTY(QVariantList staff READ staff NOTIFY changed)
    Q_PROPERTY(QVariantList payouts READ payouts NOTIFY changed)
    Q_PROPERTY(bool ordersHaveMore READ ordersHaveMore NOTIFY changed)
    Q_PROPERTY(bool staffHasMore READ staffHasMore NOTIFY changed)
    Q_PROPERTY(bool payoutsHaveMore READ payoutsHaveMore NOTIFY changed)
    Q_PROPERTY(bool loadingMoreOrders READ loadingMoreOrders NOTIFY changed)
    Q_PROPERTY(bool loadingMoreStaff READ loadingMoreStaff NOTIFY changed)
    Q_PROPERTY(bool loadingMorePayouts READ loadingMorePayouts NOTIFY changed)
    Q_PROPERTY(QString shareToken READ shareToken NOTIFY changed)
    // The buttons of the sheet: which show, their texts, which are enabled.
    Q_PROPERTY(QVariantMap actions READ actions NOTIFY changed)
    Q_PROPERTY(MoneyReviewState *review READ review CONSTANT)
    // The told outcome of a purchase, a refund or the takings paid out,
    // and its receipt; told beside the control of its step (a refund's: on
    // its order's card, whose `toldHere` says so).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(ToldAt toldAt READ toldAt NOTIFY changed)
    Q_PROPERTY(TicketPurchaseState *purchaseForm READ purchaseForm CONSTANT)
    Q_PROPERTY(TicketReceiptState *receiptDialog READ receiptDialog CONSTANT)
    Q_PROPERTY(TicketPrivateState *privateTicket READ privateTicket CONSTANT)
    Q_PROPERTY(TicketBoardingState *boarding READ boarding CONSTANT)

public:
    // Where the sheet tells its last money step's outcome.
    enum ToldAt { AtPurchase, AtPayout, AtRefund };
    Q_ENUM(ToldAt)

    static inline const QString wrongServiceText = QStringLiteral("L’offre ne correspond pas au service ouvert.");
    static inline const QString mismatchText =
        QStringLiteral("Le lien et l’événement confirmé ne correspondent pas.");
    static inline const QString unverifiableShareText =
        QStringLiteral("Le lien de partage ne peut pas être vérifié.");

    static inline const QString noPersonalAccountText = QStringLiteral("Un compte Money personnel actif est requis.");
    static inline const QString reconfirmedText = QStringLiteral("Commande reconfirmée. Aucun nouvel achat ni débit.");
    static inline const QString wrongTicketText = QStringLiteral("Ce QR ne correspond pas à un billet Zorvane.");
    static inline const QString wrongBoardingText = QStringLiteral("Scannez un code d’embarquement Zorvane.");
    static inline const QString notRefundableText = QStringLiteral("Cette commande ne peut plus être remboursée.");

    explicit TicketEventScreenState(QObject *parent = nullptr);
    TicketEventScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TicketEventScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QString eventId() const { return eventId_; }
    void setEventId(const QString &id);
    QString token() const { return token_; }
    void setToken(const QString &token);
    bool transport() const { return transport_; }
    void setTransport(bool transport);
    bool hasEvent() const { return event_.has_value(); }
    const std::optional<OrderedJson> &event() const { return event_; }
    QVariantMap view() const;
    QVariantList categories() const;
    QVariantList orders() const;
    FormRowsModel *orderRows() { return &orderRows_; }
    QVariantList staff() const;
    QVariantList payouts() const;
    bool ordersHaveMore() const { return ordersHaveMore_; }
    bool staffHasMore() const { return staffHasMore_; }
    bool payoutsHaveMore() const { return payoutsHaveMore_; }
    bool loadingMoreOrders() const { return loadingMoreOrders_; }
    bool loadingMoreStaff() const { return loadingMoreStaff_; }
    bool loadingMorePayouts() const { return loadingMorePayouts_; }
    // The token of the event's public page, empty when it cannot be read.
    QString shareToken() const;
    const QList<OrderedJson> &orderItems() const { return orders_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void moreOrders();
    Q_INVOKABLE void moreStaff();
    Q_INVOKABLE void morePayouts();
    // The token to share, or empty after the notice.
    Q_INVOKABLE QString share();

    void setMoney(const TicketingMoney &money);
    QVariantMap actions() const;
    MoneyReviewState *review() const { return review_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    ToldAt toldAt() const;
    // A test's review and PIN of the purchase's step, instead of the
    // shared dialogs.
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    TicketPurchaseState *purchaseForm() const { return purchase_; }
    TicketReceiptState *receiptDialog() const { return receipt_; }
    TicketPrivateState *privateTicket() const { return private_; }
    TicketBoardingState *boarding() const { return boarding_; }

    // The operations of the sheet; each stops quietly when the session or
    // the money context moved under it.
    Q_INVOKABLE void purchase();
    Q_INVOKABLE void refund(const QString &orderId);
    Q_INVOKABLE void reauthorize(const QString &orderId);
    // Asks the page for the scanner (scanRequested); the page answers with
    // acceptScan or scanClosed.
    Q_INVOKABLE void scan();
    Q_INVOKABLE void acceptScan(bool ticketTarget, bool boardingTarget, const QString &value);
    Q_INVOKABLE void scanClosed();
    // Asks the page for the agent's account number (agentRequested); the
    // page answers with chooseAgent, or nothing when dismissed.
    Q_INVOKABLE void requestAgent();
    Q_INVOKABLE void chooseAgent(const QString &account);
    Q_INVOKABLE void revoke(const QString &mandateId);
    Q_INVOKABLE void payout();
    Q_INVOKABLE void cancelEvent();
    // Opens the private QR (event) or the boarding dialog (transport) of
    // one ticket of one of my orders.
    Q_INVOKABLE void showTicket(const QString &orderId, int ticketIndex);

Q_SIGNALS:
    void changed();
    void scanRequested(const QString &title, const QString &instruction, const QString &footer);
    void agentRequested();

private:
    enum class List { Orders, Staff, Payouts };
    // What an operation captured when it started.
    using Context = GroupFinanceGuard::MoneyContext;
    // None without an actor or an active source account.
    std::optional<Context> capture() const;
    // The owner of the event may act on it (its staff, its payout, its
    // cancellation), and the context of such an action.
    bool ownerMayAct() const;
    std::optional<Context> ownerCapture() const;
    bool contextCurrent(const Context &context) const;
    // The check a step makes after each wait: the page is still there and
    // `context` is still its current one.
    std::function<bool()> stillCurrent(const Context &context);
    bool canAct() const;
    std::optional<OrderedJson> ownOrder(const QString &orderId) const;
    QCoro::Task<bool> confirm(Context context, QString title, QString text, std::optional<QString> expiresAt);
    QCoro::Task<> doPurchase();
    // The purchase of `quote` (asked for `input`) as one money step.
    MoneyStep purchaseStep(const OrderedJson &event, const OrderedJson &input, const OrderedJson &quote,
                           const Context &context);
    QCoro::Task<> doRefund(QString orderId);
    // The event's reserve, as a review and a receipt name it.
    QString reserveOf(const OrderedJson &event) const;
    // The send of a money step of the sheet: `body` as an intent of `kind`
    // under the PIN, presented with the event (and, for a transport offer,
    // `evidence`); an applied answer that says nothing is told as `done`.
    MoneyStep::Send intentStepSend(FinancialIntentKind kind, OrderedJson body, std::optional<OrderedJson> amount,
                                   const Context &context, QString done, OrderedJson evidence);
    // What an intent of the sheet keeps to present itself: the event, the
    // amount and, for a transport offer, `evidence`.
    OrderedJson presentationOf(const OrderedJson &event, const std::optional<OrderedJson> &amount,
                               const OrderedJson &evidence) const;
    // A step of the sheet: nothing typed to empty, the sheet read again
    // after success, the test's review and PIN when given.
    void runOnTheSheet(MoneyStep &step, const Context &context);
    static MoneyStepReview payoutReview(const OrderedJson &event, const OrderedJson &quote, const QString &reserve);
    QCoro::Task<> doReauthorize(QString orderId);
    QCoro::Task<> doCheckin(Context context, QString token);
    QCoro::Task<> doStaff(Context context, QString account, std::optional<OrderedJson> revoke);
    QCoro::Task<> doPayout();
    QCoro::Task<> doCancel();
    // The intent run of every money operation of the sheet; never throws.
    QCoro::Task<> execute(FinancialIntentKind kind, OrderedJson body, QString pin, Context context, QString successTitle,
                          std::optional<OrderedJson> amount, OrderedJson transportEvidence);

    void clearPrivate();
    void routeChanged();
    QString currentEventId() const;
    QCoro::Task<> doLoad(qint64 generation, QString actor);
    void more(List list);
    QCoro::Task<> doMore(qint64 generation, QString actor, QString eventId, List list, int offset);
    QCoro::Task<OrderedJson> page(List list, QString actor, QString eventId, int offset) const;

    GroupFinanceGuard *guard_ = nullptr;
    MoneyReviewState *review_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    // The order whose refund was asked last.
    QString refundedId_;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    TicketPurchaseState *purchase_ = nullptr;
    TicketReceiptState *receipt_ = nullptr;
    TicketPrivateState *private_ = nullptr;
    TicketBoardingState *boarding_ = nullptr;
    TicketingMoney money_;
    std::optional<Context> scanning_;
    std::optional<Context> granting_;
    std::unique_ptr<TicketingService> service_;
    QString eventId_;
    QString token_;
    bool transport_ = false;
    bool started_ = false;
    std::optional<OrderedJson> event_;
    QList<OrderedJson> orders_;
    FormRowsModel orderRows_{this, QStringLiteral("orderId")};
    QList<OrderedJson> staff_;
    QList<OrderedJson> payouts_;
    bool ordersHaveMore_ = false;
    bool staffHasMore_ = false;
    bool payoutsHaveMore_ = false;
    bool loadingMoreOrders_ = false;
    bool loadingMoreStaff_ = false;
    bool loadingMorePayouts_ = false;
};
