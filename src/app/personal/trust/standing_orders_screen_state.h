#pragma once

// "Virements programmés": the signed-in user's standing orders, bound to one
// scope (actor, role, the personal money account they debit, the money
// context version, the session generation). A changed scope starts afresh;
// answers sent under another scope are dropped. The page suspends or
// cancels an order and reads its executions; the form quotes a new or
// changed mandate and submits it as a financial intent keyed by its quote.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsHolder;
struct RequestOptions;

class StandingOrdersScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    Q_PROPERTY(bool canAuthorize READ canAuthorizeNew NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // {orderId, title, subtitle, actions: [{value, text}]}
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The confirmation of a suspension or a cancellation.
    Q_PROPERTY(bool stopOpen READ stopOpen NOTIFY changed)
    Q_PROPERTY(bool stopCancels READ stopCancels NOTIFY changed)
    Q_PROPERTY(bool historyOpen READ historyOpen NOTIFY changed)
    Q_PROPERTY(QString historyText READ historyText NOTIFY changed)

    // The form of a new or changed mandate, then the review of its quote.
    Q_PROPERTY(bool formOpen READ formOpen NOTIFY changed)
    Q_PROPERTY(bool formQuoted READ formQuoted NOTIFY changed)
    Q_PROPERTY(bool formBusy READ formBusy NOTIFY changed)
    Q_PROPERTY(bool formCanAuthorize READ formCanAuthorize NOTIFY changed)
    Q_PROPERTY(QString formError READ formError NOTIFY changed)
    Q_PROPERTY(QString recipientError READ recipientError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString recipient READ recipient NOTIFY formReset)
    Q_PROPERTY(QString amount READ amount NOTIFY formReset)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(int frequencyIndex READ frequencyIndex WRITE setFrequencyIndex NOTIFY changed)
    Q_PROPERTY(QStringList frequencyLabels READ frequencyLabels CONSTANT)
    Q_PROPERTY(QString firstDateText READ firstDateText NOTIFY changed)
    Q_PROPERTY(QString endDateText READ endDateText NOTIFY changed)
    Q_PROPERTY(QStringList reviewLines READ reviewLines NOTIFY changed)
    // The told outcome of the mandate's authorization: in the dialog while
    // it is open (a refusal beside its cause), on the page once it closed
    // (the mandate recorded, with its receipt).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The date picker's bounds: "first" or "end".
    Q_PROPERTY(QString pickerFor READ pickerFor NOTIFY changed)
    Q_PROPERTY(QDate pickerEarliest READ pickerEarliest NOTIFY changed)
    Q_PROPERTY(QDate pickerLatest READ pickerLatest NOTIFY changed)
    Q_PROPERTY(QDate pickerStart READ pickerStart NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    struct Scope {
        std::optional<QString> account;
        QString actor;
        qint64 contextVersion = 0;
        QString role;
        qint64 session = 0;
        friend bool operator==(const Scope &, const Scope &) = default;
    };

    explicit StandingOrdersScreenState(QObject *parent = nullptr);
    StandingOrdersScreenState(HttpClient *client, AuthProvider *auth, MoneyAccountsHolder *accounts,
                              FinancialIntentProvider *intents, QObject *parent = nullptr, Clock clock = nullptr);
    ~StandingOrdersScreenState() override;

    static QString statusLabel(const QString &status);
    static QString frequencyLabel(const QString &frequency);
    static QString executionLabel(const QVariantMap &execution);
    static QString verificationText();
    // The scope read now, or none (signed out, locked, no user).
    static std::optional<Scope> scopeOf(const AuthProvider *auth, const MoneyAccountsHolder *accounts);
    // Whether a new authorization may start: the holder bound to this very
    // scope, its journal verified, and no unsettled standing-order intent of
    // the account (or, given an order id, carrying that order).
    static bool canAuthorize(const std::optional<Scope> &scope, const FinancialIntentProvider *intents,
                             const std::optional<QString> &orderId);
    // "Today" in Kinshasa: the UTC instant plus one hour.
    QDate kinshasaToday() const;

    bool hasScope() const { return bound_.has_value(); }
    bool loading() const { return loading_; }
    bool available() const { return available_; }
    bool hasAccount() const { return bound_ && bound_->account.has_value(); }
    bool canAuthorizeNew() const;
    QString errorText() const { return error_; }
    QVariantList cards() const;
    bool stopOpen() const { return stopOpen_; }
    bool stopCancels() const { return stopCancels_; }
    bool historyOpen() const { return historyOpen_; }
    QString historyText() const { return historyText_; }

    bool formOpen() const { return formOpen_; }
    bool formQuoted() const { return quote_.has_value(); }
    bool formBusy() const { return formBusy_; }
    bool formCanAuthorize() const;
    QString formError() const { return formError_; }
    QString recipientError() const { return recipientError_; }
    QString amountError() const { return amountError_; }
    QString recipient() const { return recipient_; }
    QString amount() const { return amount_; }
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    int frequencyIndex() const;
    void setFrequencyIndex(int index);
    QStringList frequencyLabels() const;
    QString firstDateText() const;
    QString endDateText() const;
    QStringList reviewLines() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    QString pickerFor() const { return pickerFor_; }
    QDate pickerEarliest() const;
    QDate pickerLatest() const;
    QDate pickerStart() const { return pickerEarliest(); }

    Q_INVOKABLE void refresh();
    // A menu item of an order's card: history, edit, pause or cancel.
    Q_INVOKABLE void choose(const QString &orderId, const QString &value);
    Q_INVOKABLE void answerStop(bool confirmed);
    Q_INVOKABLE void closeHistory();
    // "Programmer un virement" (empty id) or an order's "Modifier".
    Q_INVOKABLE void openForm(const QString &orderId);
    Q_INVOKABLE void closeForm();
    Q_INVOKABLE void openPicker(const QString &which);
    Q_INVOKABLE void pickDate(const QDate &day);
    // "Vérifier": the typed recipient and amount checked, then quoted.
    Q_INVOKABLE void review(const QString &recipient, const QString &amount);
    // "Autoriser": the PIN, then the mandate as a financial intent.
    Q_INVOKABLE void authorize();
    // The follow-up screen was visited: read the list again.
    Q_INVOKABLE void returnedFromFollowUp();

    // The PIN typed, for tests (nothing: the shared dialog asks).
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
    void setPinAsk(PinAsk ask) { askPin_ = std::move(ask); }

    QCoro::Task<void> load();
    QCoro::Task<void> quote(QString recipient, QString amount);
    QCoro::Task<void> submit();

Q_SIGNALS:
    void changed();
    void formReset();
    void stopAnswered(bool confirmed);

private:
    bool current() const;
    bool formCurrent() const;
    void scopeMayHaveChanged();
    RequestOptions options() const;
    QVariantMap orderById(const QString &orderId) const;
    static bool isFinalOrder(const QVariantMap &order);
    QCoro::Task<void> stop(QString orderId, bool cancel);
    QCoro::Task<void> history(QString orderId);
    std::optional<QString> formOrderId() const;
    // The authorization of the quoted mandate, on the shared money step.
    MoneyStep mandateStep(const OrderedJson &quoted, const std::optional<QString> &orderId);

    QPointer<HttpClient> client_;
    QPointer<AuthProvider> auth_;
    MoneyAccountsHolder *accounts_ = nullptr;
    QPointer<QObject> accountsObject_;
    QPointer<FinancialIntentProvider> intents_;
    Clock clock_;
    PinAsk askPin_;
    std::optional<Scope> bound_;
    quint64 serial_ = 0;
    bool loading_ = true;
    bool available_ = false;
    QString error_;
    QList<QVariantMap> orders_;
    bool stopOpen_ = false;
    bool stopCancels_ = false;
    bool historyOpen_ = false;
    QString historyText_;

    bool formOpen_ = false;
    bool formBusy_ = false;
    QString formOrder_;
    QString recipient_;
    QString amount_;
    QString currency_ = QStringLiteral("USD");
    QString frequency_ = QStringLiteral("monthly");
    std::optional<QDate> first_;
    std::optional<QDate> end_;
    std::optional<OrderedJson> quote_;
    QString formError_;
    QString recipientError_;
    QString amountError_;
    QString pickerFor_;
    MoneyStepOutcome *outcome_ = nullptr;
};
