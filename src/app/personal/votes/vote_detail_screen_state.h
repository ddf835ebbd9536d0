#pragma once

// One public vote in one of its three modes: the overview (prizes, header,
// the two ways to take part), the candidature mode (the user's own
// candidature or the way to stand) and the voter mode (the ranked
// candidates and their ballot buttons). It reads the vote through the vote
// holder, refreshes it silently every 3 seconds until its results are final,
// and runs the ballot and the candidature (profile sheet with its photo). A
// free ballot asks its PIN and is cast; a paid one is a money step: its
// amount typed in the amount sheet, its balance checked, reviewed and
// confirmed under the PIN, its outcome told once in the sheet (a refusal
// keeps the amount typed) or, once it went through, on the page with its
// receipt.

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FileSelector;
class MoneyAccountsHolder;
class FinancialIntentProvider;
class OperationFeedbackScope;
class VotePageRefresh;
class VoteProvider;
class WalletProvider;

class VoteDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString voteId READ voteId WRITE setVoteId NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(bool hasVote READ hasVote NOTIFY changed)
    Q_PROPERTY(bool isFinal READ isFinal NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString localMessage READ localMessage NOTIFY changed)
    Q_PROPERTY(QString localTitle READ localTitle NOTIFY changed)
    Q_PROPERTY(int localTone READ localTone NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool refreshRunning READ refreshRunning NOTIFY changed)
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(QVariantMap carousel READ carousel NOTIFY changed)
    Q_PROPERTY(QVariantMap candidature READ candidature NOTIFY changed)
    Q_PROPERTY(QVariantList guide READ guide NOTIFY changed)
    Q_PROPERTY(QVariantMap voter READ voter NOTIFY changed)
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
    Q_PROPERTY(QVariantMap amountSheet READ amountSheet NOTIFY sheetChanged)
    Q_PROPERTY(QVariantMap candidateSheet READ candidateSheet NOTIFY sheetChanged)
    // The paid ballot's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // The transaction PIN asked under a title and subtitle, or nothing.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
    // The photo picked for the candidature: a path, or empty.
    using PhotoPick = std::function<QCoro::Task<QString>()>;

    struct Holders {
        VoteProvider *votes = nullptr;
        AuthProvider *auth = nullptr;
        WalletProvider *wallet = nullptr;
        FinancialIntentProvider *intents = nullptr;
        // The account a paid ballot is debited from, named in its review.
        MoneyAccountsHolder *accounts = nullptr;
        QString baseUrl;
        // Without them, the shared PIN dialog and the platform's file picker.
        PinAsk askPin;
        // Without it, the shared review of a paid ballot.
        decltype(MoneyStep::askReview) askReview;
        PhotoPick pickPhoto;
        // The feedback host the page reports to; none: the local banner.
        std::function<bool(const QString &message, int tone)> showFeedback;
        std::function<bool(const QString &key)> authoritativeShown;
        std::function<QDateTime()> now;
    };

    explicit VoteDetailScreenState(QObject *parent = nullptr);
    VoteDetailScreenState(Holders holders, std::chrono::milliseconds refreshEvery, QObject *parent = nullptr);
    ~VoteDetailScreenState() override;

    QString voteId() const { return voteId_; }
    void setVoteId(const QString &id);
    QString mode() const { return mode_; }
    void setMode(const QString &mode);
    bool pageCurrent() const;
    void setPageCurrent(bool current);

    QString pageTitle() const;
    std::optional<QVariantMap> vote() const;
    bool hasVote() const { return vote().has_value(); }
    bool isFinal() const;
    QString errorText() const;
    QString localMessage() const { return localMessage_; }
    QString localTitle() const;
    int localTone() const { return localTone_; }
    bool saving() const;
    bool loading() const { return loading_; }
    bool refreshRunning() const;
    QVariantMap header() const;
    QVariantMap carousel() const;
    QVariantMap candidature() const;
    QVariantList guide() const;
    QVariantMap voter() const;
    QVariantList candidates() const;
    QVariantMap amountSheet() const { return amountSheet_; }
    QVariantMap candidateSheet() const { return candidateSheet_; }
    MoneyStepOutcome *outcome() const { return outcome_; }

    // Whether the page reads the public endpoint.
    bool usesPublicApi() const;
    // The candidature map of the sheet's fields (trimmed), as sent.
    static QVariantMap candidatureFields(const QString &voteId, const QVariantMap &texts);

    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    Q_INVOKABLE QString route(const QString &action) const;
    Q_INVOKABLE QVariantMap candidateDetails(const QString &candidateId) const;
    Q_INVOKABLE void voteFor(const QString &candidateId);
    Q_INVOKABLE void submitCandidature();
    // The amount sheet: "Confirmer le vote" with the typed text. A valid
    // amount starts the paid ballot's step; the sheet stays open until it
    // went through.
    Q_INVOKABLE void confirmAmount(const QString &text);
    Q_INVOKABLE void clearAmountError();
    // The candidature sheet.
    Q_INVOKABLE void pickPhoto();
    Q_INVOKABLE void removePhoto();
    Q_INVOKABLE void sendCandidature(const QVariantMap &texts);
    // Any open sheet closed without a result.
    Q_INVOKABLE void dismissSheet();

    // Runs the flows to their end (for tests); a paid ballot's ends with
    // its amount sheet open.
    QCoro::Task<void> runVote(QString candidateId);
    QCoro::Task<void> runPaidBallot(QString amount);
    QCoro::Task<void> runCandidature();
    QCoro::Task<void> load(bool silent);

Q_SIGNALS:
    void changed();
    void sheetChanged();
    // QML opens ("amount", "candidate") or closes ("") the sheet.
    void sheetRequested(const QString &kind);
    void sheetFinished(const QVariant &result);
    void navigate(const QString &route);

private:
    void setFeedback(const QString &message, int tone);
    bool scopePresent() const;
    QCoro::Task<QVariant> waitSheet(QString kind);
    QCoro::Task<std::optional<QString>> requestPin();
    QCoro::Task<void> pickFlow();
    void readPhoto(const QString &path);
    bool stillSame(qint64 walletGeneration, const QString &userId) const;
    // The paid ballot's step for `amount` (an exact decimal text), from
    // the ballot the amount sheet was opened for.
    MoneyStep paidBallotStep(const QString &amount);

    Holders h_;
    QPointer<VoteProvider> votes_;
    VotePageRefresh *refresh_ = nullptr;
    QString voteId_;
    QString mode_ = QStringLiteral("overview");
    bool loading_ = false;
    QString localMessage_;
    int localTone_ = 0;
    QVariantMap amountSheet_;
    QVariantMap candidateSheet_;
    QByteArray photoBytes_;
    QString photoName_;
    QString openSheet_;
    // The paid ballot the amount sheet is open for, as it was when opened.
    struct PaidBallot {
        QString candidateId;
        QString candidateName;
        QString currency;
        qint64 walletGeneration = 0;
        QString userId;
    };
    std::optional<PaidBallot> ballot_;
    std::unique_ptr<OperationFeedbackScope> scope_;
    MoneyStepOutcome *outcome_ = nullptr;
};
