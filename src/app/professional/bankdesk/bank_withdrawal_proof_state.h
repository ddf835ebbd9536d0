#pragma once

// The last step before the PIN of a withdrawal paid at a bank desk: the
// bank issues its own exit ticket for the amount, and the teller types its
// exact reference, attaches its photo, confirms the exit was checked and
// reads a summary. The result is the trimmed reference and the photo; the
// caller asks the PIN, uploads the photo and pays. Nothing is sent here.
//
// Once the caller's still-current test fails (asked at every change of the
// sign-in and before every action) the dialog loses its session for good:
// the reference and the photo are dropped and only "Annuler" remains.

#include "professional/bankdesk/bank_still_current.h"
#include "personal/deposit/funding_proof.h"
#include "foundation/scanner/zorvane_qr_identity.h"

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class BankWithdrawalProof
{
    Q_GADGET
    QML_VALUE_TYPE(bankWithdrawalProof)
    Q_PROPERTY(QString bankReference READ bankReference CONSTANT)
    Q_PROPERTY(FundingProofFile file READ file CONSTANT)

public:
    BankWithdrawalProof() = default;
    BankWithdrawalProof(QString reference, FundingProofFile file)
        : reference_(std::move(reference)), file_(std::move(file))
    {
    }
    const QString &bankReference() const { return reference_; }
    const FundingProofFile &file() const { return file_; }
    friend bool operator==(const BankWithdrawalProof &, const BankWithdrawalProof &) = default;

private:
    QString reference_;
    FundingProofFile file_;
};

class BankWithdrawalProofState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString feeAmount READ feeAmount WRITE setFeeAmount NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString bankName READ bankName WRITE setBankName NOTIFY changed)
    Q_PROPERTY(QString branchName READ branchName WRITE setBranchName NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity identity READ identity WRITE setIdentity NOTIFY changed)
    Q_PROPERTY(bool hasIdentity READ hasIdentity NOTIFY changed)
    // The caller offers to hand the ticket to a manager instead.
    Q_PROPERTY(bool reviewOffered READ reviewOffered WRITE setReviewOffered NOTIFY changed)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY changed)

    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(FundingProofFile proof READ proof WRITE setProof NOTIFY changed)
    Q_PROPERTY(bool receiptChecked READ receiptChecked WRITE setReceiptChecked NOTIFY changed)
    Q_PROPERTY(bool summaryStep READ summaryStep NOTIFY changed)
    Q_PROPERTY(bool sessionLost READ sessionLost NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString feeLine READ feeLine NOTIFY changed)
    Q_PROPERTY(QString summaryReference READ summaryReference NOTIFY changed)
    Q_PROPERTY(QString summaryFile READ summaryFile NOTIFY changed)
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY changed)
    Q_PROPERTY(bool previewDrawable READ previewDrawable NOTIFY changed)

public:
    static constexpr int referenceLimit = 160;

    explicit BankWithdrawalProofState(QObject *parent = nullptr);
    explicit BankWithdrawalProofState(AuthProvider *auth, QObject *parent = nullptr);

    void setValidityCheck(std::function<bool()> check);

    // A new opening: the entries forgotten, the form step.
    Q_INVOKABLE void begin();
    // "Vérifier les informations".
    Q_INVOKABLE bool verify();
    // "Modifier": back to the form with the entries kept.
    Q_INVOKABLE void edit();
    // "Continuer avec mon PIN".
    Q_INVOKABLE bool confirm();
    // "Soumettre au gérant".
    Q_INVOKABLE bool requestReview();
    Q_INVOKABLE void removeProof();
    // The dialog closed: the photo and the reference are released.
    Q_INVOKABLE void release();

    const QString &amount() const { return amount_; }
    void setAmount(const QString &value);
    const QString &feeAmount() const { return fee_; }
    void setFeeAmount(const QString &value);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &value);
    const QString &bankName() const { return bankName_; }
    void setBankName(const QString &value);
    const QString &branchName() const { return branchName_; }
    void setBranchName(const QString &value);
    const ZorvaneQrIdentity &identity() const { return identity_; }
    void setIdentity(const ZorvaneQrIdentity &value);
    bool hasIdentity() const { return identity_.isValid(); }
    bool reviewOffered() const { return reviewOffered_; }
    void setReviewOffered(bool value);
    bool current() const { return guard_.current; }
    void setCurrent(bool value);

    const QString &reference() const { return reference_; }
    void setReference(const QString &value);
    const FundingProofFile &proof() const { return proof_; }
    void setProof(const FundingProofFile &file);
    bool receiptChecked() const { return checked_; }
    void setReceiptChecked(bool value);
    bool summaryStep() const { return summary_; }
    bool sessionLost() const { return lost_; }
    QString title() const;
    const QString &referenceError() const { return referenceError_; }
    const QString &errorText() const { return error_; }
    QString amountLabel() const;
    QString feeLine() const;
    QString summaryReference() const;
    QString summaryFile() const;
    const QImage &previewImage() const { return preview_; }
    bool previewDrawable() const { return !preview_.isNull(); }

Q_SIGNALS:
    void changed();
    void proven(const BankWithdrawalProof &proof);
    void reviewRequested();

private:
    // Loses the session once the test fails; true when it is lost.
    bool recheck();
    void dropEntries();

    BankStillCurrent guard_;
    QString amount_;
    QString fee_;
    QString currency_ = QStringLiteral("USD");
    QString bankName_;
    QString branchName_;
    ZorvaneQrIdentity identity_;
    bool reviewOffered_ = false;

    QString reference_;
    FundingProofFile proof_;
    QImage preview_;
    bool checked_ = false;
    bool summary_ = false;
    bool lost_ = false;
    QString referenceError_;
    QString error_;
};
