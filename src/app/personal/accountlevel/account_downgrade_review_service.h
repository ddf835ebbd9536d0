#pragma once

// The managers' queue of account downgrade requests: the pending requests
// page by page and one decision (approve or reject) with the manager's
// transaction PIN. Every answer is checked strictly; a page or a decision
// that does not match what was asked is refused with a French text.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>

class HttpClient;

namespace DowngradeReview {
// A text of an answer, trimmed; anything that is not a text reads empty.
QString text(const OrderedJson &value);
} // namespace DowngradeReview

struct AccountDowngradeReviewRequest {
    QString requestId;
    QString requesterId;
    QString requesterName;
    QString accountId;
    QString accountNumber;
    QString accountLabel;
    QString currentLevel;
    QString requestedLevel;
    QString fee;
    QString currency;
    QString reference;
    QDateTime requestedAt;
    QDateTime eligibleAt;

    // Throws WalletDataFormatError ("Le dossier de rétrogradation est
    // incomplet.", or an empty text for a value that is not a map).
    static AccountDowngradeReviewRequest fromPendingJson(const OrderedJson &value);
};

struct AccountDowngradeReviewPage {
    QList<AccountDowngradeReviewRequest> requests;
    qint64 offset = 0;
    qint64 limit = 0;
    bool hasMore = false;
};

enum class AccountDowngradeDecision { approve, reject };

struct AccountDowngradeDecisionResult {
    AccountDowngradeDecision decision = AccountDowngradeDecision::approve;
    QString reference;
};

class AccountDowngradeReviewService
{
public:
    explicit AccountDowngradeReviewService(HttpClient &client);

    static constexpr qint64 pageSize = 30;
    static inline const QString listPath = QStringLiteral("/v1/admin/users/downgrade-requests");
    static inline const QString otherManagerText = QStringLiteral("Un autre responsable doit traiter cette demande.");

    static QString decisionWord(AccountDowngradeDecision decision);

    QCoro::Task<AccountDowngradeReviewPage> pending(QString actorId, qint64 offset) const;
    // The decision the service applied; a refusal, a held decision or a
    // result to check (WriteNotConfirmedException) is thrown. A decision
    // left unconfirmed holds its request (decisionItem) until the queue
    // was read again from its start.
    QCoro::Task<AccountDowngradeDecisionResult> decide(QString actorId, AccountDowngradeDecision decision, QString note,
                                                       QString pin, AccountDowngradeReviewRequest request) const;
    static QString decisionItem(const QString &requestId);

    // The French text of any failure of pending, decide or the HTTP client.
    static QString failure(std::exception_ptr error);

private:
    HttpClient &client_;
};
