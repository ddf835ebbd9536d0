#pragma once

// The one session-wide holder of the vote feature: the public list with its
// revision, the detail of the vote a page shows, the outcome of the last
// ballot and the root list of votes. It casts free ballots (one plain POST
// whose answer the client classifies) and paid ones (a financial intent of
// kind votePayment), sends candidatures and runs the root operations.
//
// Every operation captures the generation at its start; `reset` (every
// change of actor, account or account context) and `dispose` move it, so an
// answer of an older session is dropped whole. Loads of the list and of a
// detail also carry a serial: a newer load of the same kind wins. Silent
// reads send the last accepted revision; an `unchanged` answer with that
// revision changes nothing and does not notify.

#include "client/core/http_types.h"
#include "client/outcomes/operation_outcome.h"
#include "client/outcomes/write_outcome.h"
#include "foundation/shell/holder_interfaces.h"
#include "vote_records.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class FinancialIntentProvider;
class HttpClient;
class VoteWire;

class VoteProvider : public QObject, public ObservableHolder, public ResettableHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantList votes READ votes NOTIFY changed)
    Q_PROPERTY(QVariantList rootVotes READ rootVotes NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedVote READ selectedVoteMap NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    VoteProvider(FinancialIntentProvider *intents, HttpClient &client, QObject *parent = nullptr);
    ~VoteProvider() override;

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // ResettableHolder
    void reset() override;
    void dispose();

    const QVariantList &votes() const { return votes_; }
    const QVariantList &rootVotes() const { return rootVotes_; }
    const std::optional<QVariantMap> &selectedVote() const { return selectedVote_; }
    QVariantMap selectedVoteMap() const { return selectedVote_.value_or(QVariantMap()); }
    bool isLoading() const { return isLoading_; }
    bool isSaving() const { return isSaving_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    const std::optional<QString> &castError() const { return castError_; }
    const std::optional<QString> &castIntentKey() const { return castIntentKey_; }
    const std::optional<OperationOutcomeStatus> &castOutcome() const { return castOutcome_; }
    bool castFeedbackPublished() const { return castFeedbackPublished_; }
    qint64 generation() const { return generation_; }
    const std::optional<QString> &votesRevision() const { return votesRevision_; }

    QCoro::Task<void> loadVotes(bool silent = false);
    QCoro::Task<std::optional<QVariantMap>> loadVote(QString voteId, bool publicApi = false, bool silent = false);
    // The held detail when it belongs to `voteId` (and, for a public read,
    // was read through the public endpoint).
    std::optional<QVariantMap> selectedVoteFor(const QString &voteId, bool publicApi = false) const;
    // `amount` none is a free ballot; a paid one is an exact decimal text.
    QCoro::Task<bool> castVote(std::optional<QString> amount, QString candidateId, std::optional<QString> pin,
                               QString voteId);
    // A paid ballot of `amount` (an exact decimal text), sent once as a
    // financial intent of kind votePayment under `pin`, and what it came to;
    // the vote is read again after it applied.
    QCoro::Task<WriteOutcome> castPaidVote(QString amount, QString candidateId, QString pin, QString voteId);
    QCoro::Task<bool> submitCandidate(QVariantMap fields, std::optional<QByteArray> photoBytes,
                                      std::optional<QString> photoFilename);

    // Root operations (base /v1/admin when `adminApi`, else /v1/root).
    QCoro::Task<void> loadRootVotes(bool adminApi = false);
    QCoro::Task<bool> createRootVote(QVariantMap payload, bool adminApi, QMap<int, VotePrizeImage> prizeImages = {});
    QCoro::Task<bool> setCandidateStatus(bool adminApi, QString candidateId, QString status);
    QCoro::Task<bool> setRootVoteStatus(bool adminApi, QString status, QString voteId);
    QCoro::Task<bool> resetRootVote(bool adminApi, bool resetCandidates, QString status, QString voteId);
    QCoro::Task<std::optional<VoteFinalistReview>> previewRootFinalists(QStringList provincialVoteIds, QString voteId);
    QCoro::Task<bool> importRootFinalists(VoteFinalistReview review);
    Q_INVOKABLE void clearError();

    // The text shown for a failure: a WalletException's message, else the
    // service's `error` text found in the failure's text, else `fallback`.
    static QString errorMessage(std::exception_ptr failure, const QString &fallback);

    // The service's words for the last save it recorded to carry out later
    // (held: never an error, nothing to send again); empty after any other.
    QString lastHeldText() const { return lastHeldText_; }

Q_SIGNALS:
    void changed();

private:
    QString lastHeldText_;
    bool current(qint64 generation) const { return !disposed_ && generation_ == generation; }
    void notify();
    void setLoading();
    void setSaving();
    // Ends a save with `error` as the page's error text (none: saved); true when saved.
    bool finishSaving(std::optional<QString> error);
    void clearCastFeedback();
    // What a ballot sends: the vote, the candidate, a paid one's exact amount
    // and the bound business account.
    OrderedJson ballotBody(const std::optional<QString> &amount, const QString &candidateId, const QString &voteId) const;
    // A write under the saving flag: `form` uploaded to `path`, else `body`
    // posted there, then `reload` while the generation holds; the saving flag
    // falls with the failure's text (`fallback` when it has none).
    QCoro::Task<bool> savingWrite(QString path, QVariantMap body, std::optional<MultipartForm> form, QString fallback,
                                  std::function<QCoro::Task<void>()> reload);
    QCoro::Task<void> reloadVote(QString voteId);
    QCoro::Task<bool> rootWrite(bool adminApi, QString path, QVariantMap body, std::optional<MultipartForm> form,
                                QString fallback);

    FinancialIntentProvider *intents_;
    HttpClient &http_;
    std::unique_ptr<VoteWire> wire_;

    QVariantList votes_;
    QVariantList rootVotes_;
    std::optional<QVariantMap> selectedVote_;
    bool isLoading_ = false;
    bool isSaving_ = false;
    std::optional<QString> error_;
    std::optional<QString> castError_;
    std::optional<QString> castIntentKey_;
    std::optional<OperationOutcomeStatus> castOutcome_;
    bool castFeedbackPublished_ = false;

    qint64 generation_ = 0;
    bool disposed_ = false;
    qint64 listLoadSerial_ = 0;
    qint64 voteLoadSerial_ = 0;
    std::optional<QString> votesRevision_;
    std::optional<QString> selectedVoteId_;
    std::optional<bool> selectedPublicApi_;
    std::optional<QString> selectedRevision_;
};
