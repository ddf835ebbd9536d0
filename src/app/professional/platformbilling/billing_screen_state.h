#pragma once

// "Factures & abonnements": the platform's contracts and invoices of the
// active money account and its scheduled tier change, loaded together for
// one scope (user, role, account, context version); the holder's writes
// (accept a contract, pay an invoice, cancel a contract or the tier change)
// and root's (propose a contract, issue or void an invoice, generate the
// due invoices, see every account) through the billing request runner.

#include "professional/platformbilling/billing_request_runner.h"

#include "client/json/ordered_json.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthProvider;
class HttpClient;
class MoneyStepOutcome;
class WalletProvider;
class MoneyAccountsProvider;
class PreferencesStore;

class BillingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY changed)
    Q_PROPERTY(QString pendingSummary READ pendingSummary NOTIFY changed)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QVariantList contracts READ contracts NOTIFY changed)
    Q_PROPERTY(QVariantList invoices READ invoices NOTIFY changed)
    Q_PROPERTY(bool hasTierChange READ hasTierChange NOTIFY changed)
    Q_PROPERTY(QString tierTitle READ tierTitle NOTIFY changed)
    Q_PROPERTY(QStringList tierLines READ tierLines NOTIFY changed)
    Q_PROPERTY(bool tierLegacy READ tierLegacy NOTIFY changed)
    Q_PROPERTY(bool allAccounts READ allAccounts WRITE setAllAccounts NOTIFY changed)
    // The open dialog: "", "consent", "cancel", "void" or "create".
    Q_PROPERTY(QString dialog READ dialog NOTIFY changed)
    Q_PROPERTY(QStringList dialogLines READ dialogLines NOTIFY changed)
    Q_PROPERTY(bool autoPay MEMBER autoPay_ NOTIFY changed)
    Q_PROPERTY(QString reason MEMBER reason_ NOTIFY changed)
    Q_PROPERTY(bool formSubscription READ formSubscription NOTIFY changed)
    Q_PROPERTY(QStringList formAccounts READ formAccounts NOTIFY changed)
    Q_PROPERTY(int formAccount MEMBER formAccount_ NOTIFY changed)
    Q_PROPERTY(QStringList formServices READ formServices NOTIFY changed)
    Q_PROPERTY(int formService MEMBER formService_ NOTIFY changed)
    Q_PROPERTY(QString formLabel MEMBER formLabel_ NOTIFY changed)
    Q_PROPERTY(QString formAmount MEMBER formAmount_ NOTIFY changed)
    Q_PROPERTY(QString formCurrency MEMBER formCurrency_ NOTIFY changed)
    Q_PROPERTY(QString formDate MEMBER formDate_ NOTIFY changed)
    Q_PROPERTY(QString formReference MEMBER formReference_ NOTIFY changed)
    Q_PROPERTY(QVariantMap formErrors READ formErrors NOTIFY changed)
    // The told outcome of an invoice's settlement, with its receipt, shown
    // on the invoice it concerns (`stepInvoice`).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(QString stepInvoice READ stepInvoice NOTIFY changed)

public:
    using PinAsk = BillingRequestRunner::PinAsk;

    struct Context {
        QPointer<AuthProvider> auth;
        QPointer<MoneyAccountsProvider> accounts;
        HttpClient *client = nullptr;
        PreferencesStore *preferences = nullptr;
        QPointer<WalletProvider> wallet;
        PinAsk askPin;
        // From the running application; without `askPin`, the shared PIN dialog.
        static Context fromApp();
    };

    explicit BillingScreenState(QObject *parent = nullptr);
    BillingScreenState(Context context, QObject *parent = nullptr);
    ~BillingScreenState() override;

    BillingRequestRunner *runner() const { return runner_; }
    bool loading() const { return loading_; }
    bool busy() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    const QString &stepInvoice() const { return stepInvoice_; }
    bool isRoot() const;
    QString accountLabel() const;
    QString accountNumber() const;
    QString errorText() const { return runner_->error().value_or(QString()); }
    bool hasPending() const { return runner_->pending().has_value(); }
    QString pendingSummary() const;
    int tab() const { return tab_; }
    void setTab(int tab);
    QVariantList contracts() const;
    QVariantList invoices() const;
    const QList<OrderedJson> &subscriptionRows() const { return subscriptions_; }
    const QList<OrderedJson> &invoiceRows() const { return invoices_; }
    bool hasTierChange() const { return pendingChange_.has_value(); }
    bool tierLegacy() const;
    QString tierTitle() const;
    QStringList tierLines() const;
    bool allAccounts() const { return allAccounts_; }
    void setAllAccounts(bool on);
    const QString &dialog() const { return dialog_; }
    QStringList dialogLines() const;
    bool formSubscription() const { return formSubscription_; }
    QStringList formAccounts() const;
    QStringList formServices() const;
    QVariantMap formErrors() const { return formErrors_; }

    // A display date: "dd/MM/yyyy HH:mm" in local time, "—" when absent or unreadable.
    static QString displayDate(const OrderedJson &value);
    static QString statusLabel(const QString &status);
    // A root amount: 0, or up to 14 digits without a leading zero, up to 4 decimals.
    static std::optional<QString> rootAmount(const QString &typed);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void consent(int index);
    Q_INVOKABLE void pay(int index);
    Q_INVOKABLE void endContract(int index);
    Q_INVOKABLE void voidInvoice(int index);
    Q_INVOKABLE void cancelTierChange();
    Q_INVOKABLE void verifyPending();
    Q_INVOKABLE void retryPending();
    Q_INVOKABLE void create(bool subscription);
    Q_INVOKABLE void generate();
    // The open dialog's answer: "Continuer"/"Vérifier" (true) or its dismissal.
    Q_INVOKABLE void answerDialog(bool proceed);

    QCoro::Task<void> load();
    QCoro::Task<void> runGenerate();
    QCoro::Task<void> runCreate(bool subscription);
    QCoro::Task<void> runPay(OrderedJson row);

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

private:
    void scopeMoved();
    QString currentScopeKey() const;
    bool canSpend() const;
    bool canAct(const OrderedJson &row) const;
    QVariantMap card(const OrderedJson &row, bool invoice) const;
    QString accountText(const OrderedJson &row) const;
    void openDialog(const QString &kind, std::optional<OrderedJson> row);
    void closeDialog();
    bool validateForm();

    Context context_;
    QPointer<QObject> pinHost_;
    BillingRequestRunner *runner_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    QString stepInvoice_;
    QList<OrderedJson> subscriptions_;
    QList<OrderedJson> invoices_;
    std::optional<OrderedJson> pendingChange_;
    bool loading_ = true;
    qint64 generation_ = 0;
    int tab_ = 0;
    bool allAccounts_ = false;
    bool opening_ = false;
    QString dialog_;
    std::optional<OrderedJson> dialogRow_;
    bool autoPay_ = false;
    QString reason_;
    bool formSubscription_ = true;
    QList<OrderedJson> formAccountRows_;
    QList<QPair<QString, QString>> formServiceRows_;
    int formAccount_ = -1;
    int formService_ = -1;
    QString formLabel_;
    QString formAmount_;
    QString formCurrency_ = QStringLiteral("USD");
    QString formDate_;
    QString formReference_;
    QVariantMap formErrors_;
};
