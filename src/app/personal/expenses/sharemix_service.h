#pragma once

// The wallet service's shared expenses under /v1/shared-expenses: the
// user's expenses by role, one expense, its payments, the lookup of a
// participant's account, the quote of a share payment and the creator's
// reconfirmation. Declaring, paying, refusing and closing are financial
// intents and do not go through here. Every request carries the acting
// user as its expected actor, so the HTTP client never sends it under
// another session; every answer is the envelope's `data` object, and every
// failure a WalletException with a French message (and the HTTP status
// when an answer came).

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

class HttpClient;

class ShareMixService
{
public:
    static inline const QString incompleteAnswerText = QStringLiteral("La réponse du serveur est incomplète.");
    static inline const QString notConfirmedText = QStringLiteral("Cette action n’a pas été confirmée.");
    static inline const QString incompleteDataText = QStringLiteral("Les informations de partage sont incomplètes.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
    static constexpr int pageSize = 100;

    explicit ShareMixService(HttpClient &client);
    ShareMixService(const ShareMixService &) = delete;
    ShareMixService &operator=(const ShareMixService &) = delete;

    // One page of the expenses the user declared (`created`) or shares.
    QCoro::Task<OrderedJson> mine(QString actorId, bool created = false, int offset = 0) const;
    QCoro::Task<OrderedJson> detail(QString actorId, QString expenseId) const;
    QCoro::Task<OrderedJson> payments(QString actorId, QString expenseId, int offset = 0) const;
    // The participant record of a 15-digit account in `currency`.
    QCoro::Task<OrderedJson> participant(QString actorId, QString account, QString currency) const;
    QCoro::Task<OrderedJson> paymentQuote(QString actorId, QString expenseId, QString participantId,
                                          QString sourceAccountId) const;
    QCoro::Task<void> reauthorize(QString actorId, QString expenseId, QString pin) const;

private:
    QCoro::Task<OrderedJson> get(QString path, OrderedJson query, QString actorId) const;
    // A POST the service only reads (a quote, a reconfirmation).
    QCoro::Task<OrderedJson> readStep(QString path, OrderedJson body, QString actorId) const;

    HttpClient &client_;
};
