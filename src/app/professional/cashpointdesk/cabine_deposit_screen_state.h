#pragma once

// The cash point's counter deposit: a customer identified by his QR (the
// holder confirmed by the service) is credited at once with the cash he
// hands over, after the service's quote (amount, fee, total, who pays) was
// reviewed and the PIN given; a customer's deposit request announced to
// this cash point is counted and forwarded by the teller (at his own PIN
// pad, held for the control) or controlled by another member, the manager
// (at his, credited from the cash point's account), as the service marks
// each request. All three take the shared money step, told by one outcome.
// Every step keeps the scope it started in (signed-in user, lock, cash
// point, wallet generation, account) and stops silently once it changed.
//
// Keys: the direct deposit keeps one idempotency key for as long as its
// draft (customer, exact amount, currency, note, cash point, actor,
// generation) is unchanged, so that a retry of an unconfirmed deposit
// finds the first outcome; the approval's key is derived from the request.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "personal/payments/payment_context.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CashDepositRequestService;

class CabineDepositScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY changed)
    Q_PROPERTY(QString cabineId READ cabineId NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    // The page's refusals, each once, beside what it is about: the
    // customer's identification, the line under the submit button (a
    // refusal of the deposit or of a request forwarded, or,
    // `actionUnsettled`, a result not confirmed) and the line under the
    // customers' requests button (a request's control; `requestUnsettled`).
    Q_PROPERTY(QString customerError READ customerError NOTIFY changed)
    Q_PROPERTY(QString actionError READ actionError NOTIFY changed)
    Q_PROPERTY(bool actionUnsettled READ actionUnsettled NOTIFY changed)
    Q_PROPERTY(QString requestError READ requestError NOTIFY changed)
    Q_PROPERTY(bool requestUnsettled READ requestUnsettled NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(bool amountLocked READ amountLocked NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity customerIdentity READ customerIdentity NOTIFY changed)
    Q_PROPERTY(bool requestMode READ requestMode NOTIFY changed)
    Q_PROPERTY(QString requestBanner READ requestBanner NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(CashDepositRequestChooserState *chooser READ chooser NOTIFY changed)
    // The confirmation of a direct deposit, open while the flow waits.
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY changed)
    Q_PROPERTY(QString confirmAmount READ confirmAmount NOTIFY changed)
    // Its quoted fee, total and who pays, as { label, value } rows.
    Q_PROPERTY(QVariantList confirmRows READ confirmRows NOTIFY changed)
    // The whole review as one text (the confirmation's description).
    Q_PROPERTY(QString confirmSummary READ confirmSummary NOTIFY changed)
    // The review of a request forwarded or controlled, open while the flow
    // waits, when the page answers it itself (under a scripted PIN).
    Q_PROPERTY(bool summaryOpen READ summaryOpen NOTIFY changed)
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY changed)
    Q_PROPERTY(QString summaryClosing READ summaryClosing NOTIFY changed)
    Q_PROPERTY(bool flowCurrent READ flowCurrent NOTIFY changed)
    // The deposits' told outcome (a refusal, a success or a request held,
    // with its receipt): the lines' texts come from it.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(QString successText READ successText NOTIFY changed)

public:
    explicit CabineDepositScreenState(QObject *parent = nullptr);
    CabineDepositScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~CabineDepositScreenState() override;

    // The scope a step runs in; none while signed out, locked or without a
    // selected cash point.
    struct Scope {
        PaymentSession session;
        QString cabine;
        friend bool operator==(const Scope &, const Scope &) = default;
    };
    std::optional<Scope> scope() const;
    bool hasScope() const { return scope().has_value(); }
    QString cabineId() const;
    bool busy() const { return busy_; }
    const QString &currency() const { return currency_; }
    const QString &amountText() const { return amount_; }
    void setAmountText(const QString &text);
    QString amountError() const;
    const QString &customerError() const { return customerError_; }
    QString actionError() const;
    bool actionUnsettled() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    // A deposit's success or a request forwarded, while it is told (with
    // its receipt).
    QString successText() const;
    QString requestError() const;
    bool requestUnsettled() const;
    QString amountLabel() const;
    bool amountLocked() const;
    const QString &note() const { return note_; }
    void setNote(const QString &text);
    const QString &reference() const { return reference_; }
    void setReference(const QString &text);
    bool hasCustomer() const { return customer_.has_value(); }
    ZorvaneQrIdentity customerIdentity() const;
    bool requestMode() const { return request_.has_value(); }
    QString requestBanner() const;
    QString submitLabel() const;
    CashDepositRequestChooserState *chooser() const { return chooser_; }
    bool confirmOpen() const { return dialog_ == Dialog::Confirm; }
    const QString &confirmAmount() const { return confirmAmount_; }
    const QVariantList &confirmRows() const { return confirmRows_; }
    QString confirmSummary() const;
    bool summaryOpen() const { return dialog_ == Dialog::Summary; }
    const QVariantList &summaryRows() const { return summaryRows_; }
    const QString &summaryTitle() const { return summaryTitle_; }
    const QString &summaryClosing() const { return summaryClosing_; }
    bool flowCurrent() const;

    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void takeCustomer(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void openRequests();
    // The chooser closed: with the request picked, or none.
    Q_INVOKABLE void requestsClosed();
    Q_INVOKABLE void leaveRequest();
    Q_INVOKABLE void submit();
    // The answer of the open confirmation, summary or completion dialog.
    Q_INVOKABLE void answerDialog(bool confirmed);

    QCoro::Task<void> submitTask();
    QCoro::Task<void> requestChosenTask(OrderedJson row, Scope scope);

Q_SIGNALS:
    void changed();
    // A confirmation for the snack bar (a refusal is said on the page).
    void notice(const QString &text, bool error);
    void scannerRequested();
    void requestsShown();
    void kycRefused(const QVariantMap &kycData);
    void dialogAnswered(bool confirmed);

private:
    enum class Dialog { None, Confirm, Summary };
    void followScope();
    void clearRequest();
    bool current(const Scope &scope) const;
    bool toldAtRequests() const;
    // The member has a transaction PIN: the deposit and the forwarding ask
    // it; without one they go without a PIN card and without `pin`.
    bool pinRequired() const;
    void clearErrors();
    QCoro::Task<bool> ask(Dialog dialog);
    // Under a scripted PIN (a test), the step's review is answered through
    // `dialog`, the page's own.
    void answerThroughPage(MoneyStep &step, Dialog dialog);
    // Runs the step to its told outcome, its review answered through
    // `dialog` under a scripted PIN; the page is free again unless it
    // moved on from `scope` meanwhile.
    QCoro::Task<void> runStep(MoneyStep step, Dialog dialog, Scope scope);
    QCoro::Task<void> directDeposit();
    QCoro::Task<void> forwardRequest(OrderedJson row);
    QCoro::Task<void> approveRequest(OrderedJson row, Scope scope);
    CashDepositRequestService &requests();

    PaymentHolders holders_;
    PinAsk askPin_;
    // Made with a scripted PIN (a test): the review is answered through
    // the page's own confirmation.
    bool scripted_ = true;
    MoneyStepOutcome *outcome_ = nullptr;
    std::unique_ptr<CashDepositRequestService> requests_;
    QPointer<CashDepositRequestChooserState> chooser_;
    std::optional<Scope> chooserScope_;
    std::optional<Scope> lastScope_;
    bool scopeSeen_ = false;
    bool busy_ = false;
    QString currency_ = QStringLiteral("USD");
    QString amount_;
    QString amountError_;
    QString customerError_;
    QString requestError_;
    QString note_;
    QString reference_;
    std::optional<ZorvaneQrPayload> customer_;
    std::optional<OrderedJson> request_;
    Dialog dialog_ = Dialog::None;
    std::optional<Scope> dialogScope_;
    QString confirmAmount_;
    QVariantList confirmRows_;
    QVariantList summaryRows_;
    QString summaryTitle_;
    QString summaryClosing_;
};
