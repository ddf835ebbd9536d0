#pragma once

// Paid statements of a money account: the issued statements of one currency,
// the quote of a new period, the purchase remembered in the secure store
// before its confirmation leaves (so a crash or a lost answer never leads to
// a second purchase under a new key), the confirmation with the transaction
// PIN, and the PDF of an issued statement. No state of its own besides the
// pending entries in the secure store.

#include "foundation/shell/pending_request_store.h"
#include "personal/statements/statement_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

struct WriteRequest;

class HttpClient;
class SecureStore;

class AccountStatementService
{
public:
    AccountStatementService(HttpClient &client, SecureStore *secureStore);

    static inline const QString busyText = QStringLiteral("Une confirmation de relevé est déjà en cours.");
    static inline const QString otherPendingText =
        QStringLiteral("Vérifiez la confirmation du relevé précédent avant de continuer.");
    static inline const QString unreadablePendingText = QStringLiteral("La reprise du relevé doit être vérifiée.");
    static inline const QString notPdfText = QStringLiteral("Le fichier reçu n’est pas un PDF Zorvane valide.");
    static inline const QString unavailableText =
        QStringLiteral("La réponse de Zorvane est indisponible. Vérifiez le relevé avant de reprendre.");
    // The largest PDF accepted: a longer answer is cut off unread.
    static constexpr qint64 maxPdfBytes = 64 * 1024 * 1024;
    static constexpr int pageSize = 20;

    QCoro::Task<StatementHistory> history(StatementScope scope, QString currency,
                                          std::optional<StatementPeriod> exactPeriod, int offset);
    QCoro::Task<StatementQuote> quote(StatementScope scope, StatementPeriod period);
    QCoro::Task<PendingStatement> remember(StatementScope scope, StatementTerms terms);
    QCoro::Task<std::optional<PendingStatement>> pending(StatementScope scope);
    QCoro::Task<AccountStatement> confirm(StatementScope scope, PendingStatement request, QString pin);
    QCoro::Task<void> forget(StatementScope scope, PendingStatement request);
    QCoro::Task<QByteArray> download(StatementScope scope, AccountStatement statement);

    static QString storageKey(const StatementScope &scope);

private:
    QCoro::Task<std::optional<PendingStatement>> readPending(QString storageKey);
    // The confirmation of `request` as the door sends it (its PIN, when
    // given) and keys it.
    static WriteRequest confirmation(const StatementScope &scope, const PendingStatement &request,
                                     const std::optional<QString> &pin);

    HttpClient &client_;
    PendingRequestStore pending_;
};
