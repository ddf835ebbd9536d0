#pragma once

// The payment of a connected biller's open invoice: the customer reference
// (and province) looked up with the provider, one invoice chosen, its
// provider quote reviewed and paid once as a financial intent. The sheet is
// bound to the session and the money account it was opened in: once either
// changes it stops acting and asks to be reopened.

#include "personal/bills/bill_provider_service.h"
#include "personal/bills/bills_context.h"

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class FinancialIntentProvider;

// What a bill payment's write answered that its page reads after the step:
// the identity-level refusal's data and the answer itself.
struct BillPaymentAnswer {
    std::optional<QJsonObject> kyc;
    OrderedJson answer;
};

// Sends a bill payment `body` once as a financial intent under the typed
// PIN, while `current` holds; what it answered goes to `seen`.
MoneyStep::Send billPaymentSend(QPointer<FinancialIntentProvider> intents, OrderedJson body, OrderedJson presentation,
                                std::function<bool()> current, std::shared_ptr<BillPaymentAnswer> seen);

class ConnectedBillSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par la page des factures")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString referenceLabel READ referenceLabel CONSTANT)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QVariantList provinces READ provinces CONSTANT)
    Q_PROPERTY(QString province READ province WRITE setProvince NOTIFY changed)
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showRecoveryLink READ showRecoveryLink NOTIFY changed)
    Q_PROPERTY(bool showPinLink READ showPinLink NOTIFY changed)
    Q_PROPERTY(bool noInvoice READ noInvoice NOTIFY changed)
    Q_PROPERTY(QStringList invoiceChoices READ invoiceChoices NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
    Q_PROPERTY(QStringList invoiceLines READ invoiceLines NOTIFY changed)
    // The payment's told outcome: a balance short of the total at the
    // invoice, a refusal after the PIN under the button.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    static inline const QString sessionChangedText =
        QStringLiteral("La session ou le compte actif a changé. Rouvrez la facture.");
    static inline const QString missingInputText = QStringLiteral("Indiquez la référence et la province requise.");
    static inline const QString expiredText = QStringLiteral("La consultation a expiré. Vérifiez à nouveau la référence.");
    static inline const QString noPinText = QStringLiteral("Configurez votre PIN de transaction avant de payer.");
    static inline const QString pinRefusedText = QStringLiteral("Le compte ou la vérification a changé.");

    ConnectedBillSheetState(OrderedJson biller, BillsContext context, Clock clock, QObject *parent = nullptr);

    QString title() const;
    QString referenceLabel() const;
    const QString &reference() const { return reference_; }
    void setReference(const QString &reference);
    const QVariantList &provinces() const { return provinces_; }
    const QString &province() const { return province_; }
    void setProvince(const QString &code);
    bool current() const;
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool showRecoveryLink() const;
    bool showPinLink() const;
    bool noInvoice() const { return invoices_ && invoices_->isEmpty(); }
    QStringList invoiceChoices() const;
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    QStringList invoiceLines() const;
    const std::optional<QList<ProviderInvoice>> &invoices() const { return invoices_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // Tells the payment's outcome through the page's (which outlives the
    // sheet: the success is told on the page once the sheet has closed).
    void tellThrough(MoneyStepOutcome *outcome);

    Q_INVOKABLE void lookup();
    Q_INVOKABLE void pay();
    QCoro::Task<void> runLookup();
    QCoro::Task<void> runPay();

Q_SIGNALS:
    void changed();
    // The payment reached the intent holder's result or feedback.
    void paid();
    // The service refused for the account's identity level: the page shows
    // the identity-level sheet over the payment sheet, which stays open.
    void kycRefused(const QVariantMap &kycData);

private:
    // The account debited as the review names it.
    QString debitedAccount() const;
    // The payment of `invoice` as the shared money-step road checks it.
    MoneyStep stepOf(const ProviderInvoice &invoice) const;
    void clearQuote();
    void watch();

    OrderedJson biller_;
    BillsContext context_;
    Clock clock_;
    BillProviderService provider_;
    QString actor_;
    QString role_;
    std::optional<QString> source_;
    QString reference_;
    QVariantList provinces_;
    QString province_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<QList<ProviderInvoice>> invoices_;
    int selected_ = -1;
    QPointer<MoneyStepOutcome> outcome_;
};
