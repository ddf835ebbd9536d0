#pragma once

// The independent control of a deposit recorded at a bank desk (or of a
// company funding contribution that the bank must confirm), before the
// credit: the controller opens the photo of the bank's ticket, retypes the
// net amount the bank credited (it must equal the ticket's exactly), types
// the bank's reference and attests the check. The result is the counted
// amount (four-decimal exact text) and the trimmed reference; the caller
// then asks the PIN and sends them. The dialog knows nothing of roles.
//
// The caller's still-current test (`current`, and in C++ a check function)
// is asked at every change of the sign-in state, after the photo loaded,
// after it was viewed and before confirming; once it fails the dialog locks:
// both fields are emptied, the photo counts as not viewed, and only
// "Session modifiée" remains.
//
// Given a step's told outcome (`outcome`, `stepName`), the counted amount
// that does not match the ticket is refused through it, as that step's
// refusal at its amount; the field shows the outcome's text.

#include "foundation/moneystep/money_step.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthProvider;
class HttpClient;

// What the controller confirmed.
class BankDepositReview
{
    Q_GADGET
    QML_VALUE_TYPE(bankDepositReview)
    Q_PROPERTY(QString countedAmount READ countedAmount CONSTANT)
    Q_PROPERTY(QString bankReference READ bankReference CONSTANT)

public:
    BankDepositReview() = default;
    BankDepositReview(QString countedAmount, QString bankReference)
        : countedAmount_(std::move(countedAmount)), bankReference_(std::move(bankReference))
    {
    }
    // The counted amount as the amount input writes it (1500.5000).
    const QString &countedAmount() const { return countedAmount_; }
    const QString &bankReference() const { return bankReference_; }
    friend bool operator==(const BankDepositReview &, const BankDepositReview &) = default;

private:
    QString countedAmount_;
    QString bankReference_;
};

class BankDepositReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs of the opening, set by the caller.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString preparedBy READ preparedBy WRITE setPreparedBy NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString recordedReference READ recordedReference WRITE setRecordedReference NOTIFY changed)
    // The funding evidence whose photo the default loader fetches.
    Q_PROPERTY(QString evidenceId READ evidenceId WRITE setEvidenceId NOTIFY changed)
    // The caller's still-current test, as a binding.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY changed)
    // The step's told outcome and its name, through which a miscount is
    // refused (none: the field tells it itself).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome WRITE setOutcome NOTIFY changed)
    Q_PROPERTY(QString stepName READ stepName WRITE setStepName NOTIFY changed)
    // The controller's inputs.
    Q_PROPERTY(QString countedAmount READ countedAmount WRITE setCountedAmount NOTIFY changed)
    Q_PROPERTY(QString bankReference READ bankReference WRITE setBankReference NOTIFY changed)
    Q_PROPERTY(bool attested READ attested WRITE setAttested NOTIFY changed)
    // What the dialog shows.
    Q_PROPERTY(bool sessionChanged READ sessionChanged NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString referenceLine READ referenceLine NOTIFY changed)
    Q_PROPERTY(QString preparedLine READ preparedLine NOTIFY changed)
    Q_PROPERTY(QString countedLabel READ countedLabel NOTIFY changed)
    Q_PROPERTY(QString countedError READ countedError NOTIFY changed)
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool proofViewed READ proofViewed NOTIFY changed)
    Q_PROPERTY(bool proofLoading READ proofLoading NOTIFY changed)
    Q_PROPERTY(FundingProofPreviewState *preview READ preview CONSTANT)

public:
    using ProofLoader = std::function<QCoro::Task<QByteArray>()>;
    using ValidityCheck = std::function<bool()>;

    static constexpr int referenceLimit = 160;

    explicit BankDepositReviewState(QObject *parent = nullptr);
    BankDepositReviewState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~BankDepositReviewState() override;

    // A new opening: the inputs kept, everything the controller did forgotten.
    Q_INVOKABLE void begin();
    // Loads the photo and opens it in the preview; viewed once it is closed.
    Q_INVOKABLE void view();
    // "Continuer avec mon PIN": true, with `reviewed` emitted, when every
    // check passed.
    Q_INVOKABLE bool confirm();
    // The fields are forgotten when the dialog closes.
    Q_INVOKABLE void release();

    // In C++: the loader of the photo (default: the funding evidence of
    // `evidenceId`) and a validity check asked with `current`.
    void setProofLoader(ProofLoader loader) { loader_ = std::move(loader); }
    void setValidityCheck(ValidityCheck check);

    QCoro::Task<void> viewTask();

    const QString &amount() const { return amount_; }
    void setAmount(const QString &value);
    const QString &preparedBy() const { return preparedBy_; }
    void setPreparedBy(const QString &value);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &value);
    const QString &recordedReference() const { return recordedReference_; }
    void setRecordedReference(const QString &value);
    const QString &evidenceId() const { return evidenceId_; }
    void setEvidenceId(const QString &value);
    bool current() const { return current_; }
    void setCurrent(bool value);
    MoneyStepOutcome *outcome() const { return outcome_; }
    void setOutcome(MoneyStepOutcome *value);
    const QString &stepName() const { return stepName_; }
    void setStepName(const QString &value);
    const QString &countedAmount() const { return counted_; }
    void setCountedAmount(const QString &value);
    const QString &bankReference() const { return reference_; }
    void setBankReference(const QString &value);
    bool attested() const { return attested_; }
    void setAttested(bool value);

    bool sessionChanged() const { return locked_ || !valid(); }
    QString amountLabel() const;
    QString referenceLine() const;
    QString preparedLine() const;
    QString countedLabel() const;
    // The field's own text, else the step's refusal of the amount counted.
    QString countedError() const;
    const QString &referenceError() const { return referenceError_; }
    const QString &errorText() const { return error_; }
    bool proofViewed() const { return viewed_; }
    bool proofLoading() const { return loading_; }
    bool locked() const { return locked_; }
    FundingProofPreviewState *preview() const { return preview_; }

Q_SIGNALS:
    void changed();
    void reviewed(const BankDepositReview &review);

private:
    // Ends the opening shown: its preview, its typed fields and its wait.
    void closeOpening();
    bool valid() const;
    // Locks the dialog once the validity check fails; true when it is locked.
    bool recheck();
    void previewChanged();
    // Withdraws the miscount this dialog told through the step's outcome.
    void withdrawTold();

    QPointer<AuthProvider> auth_;
    HttpClient *client_ = nullptr;
    ProofLoader loader_;
    ValidityCheck check_;
    FundingProofPreviewState *preview_ = nullptr;
    bool previewOpen_ = false;

    QString amount_;
    QString preparedBy_;
    QString currency_ = QStringLiteral("USD");
    QString recordedReference_;
    QString evidenceId_;
    bool current_ = true;
    QPointer<MoneyStepOutcome> outcome_;
    QMetaObject::Connection outcomeChanged_;
    QString stepName_;
    // The refusal told through the outcome, while it still shows it.
    QString told_;

    QString counted_;
    QString reference_;
    bool attested_ = false;
    bool viewed_ = false;
    bool loading_ = false;
    bool locked_ = false;
    QString countedError_;
    QString referenceError_;
    QString error_;
    // A view started for an earlier opening does not count for this one.
    quint64 opening_ = 0;
};
