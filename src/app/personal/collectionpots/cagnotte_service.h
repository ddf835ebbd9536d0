#pragma once

// The wallet service's collection pots, under /v1/cagnottes and
// /v1/public/cagnottes. Pots stay the service's maps. Every request but the
// public preview carries the acting user as its expected actor, so the HTTP
// client never sends it under another session; the preview goes through a
// transport of its own, without the session's headers and without
// redirects. Every failure is a WalletException with a French message and,
// where an answer came, its HTTP status.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class AuthProvider;
class HttpClient;
class PublicReader;

// The application's authentication holder and HTTP client, for the pot
// pages created from QML (null outside a running application).
namespace CagnotteApp {
AuthProvider *auth();
HttpClient *client();
} // namespace CagnotteApp

class CagnotteService
{
public:
    static inline const QString incompleteAnswerText = QStringLiteral("La réponse du serveur est incomplète.");
    static inline const QString notConfirmedText = QStringLiteral("Cette action n’a pas été confirmée.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
    static inline const QString incompletePotText = QStringLiteral("Les informations de la cagnotte sont incomplètes.");
    static inline const QString incompleteListText = QStringLiteral("La liste de cagnottes est incomplète.");
    static constexpr int pageSize = 100;

    explicit CagnotteService(HttpClient &client);
    ~CagnotteService();
    CagnotteService(const CagnotteService &) = delete;
    CagnotteService &operator=(const CagnotteService &) = delete;

    // The pots the user created, or took part in.
    QCoro::Task<QList<OrderedJson>> campaigns(QString actorId, int offset, bool participations) const;
    QCoro::Task<OrderedJson> detail(QString actorId, QString campaignId) const;
    QCoro::Task<OrderedJson> invite(QString actorId, QString token) const;
    // Public: works signed out.
    QCoro::Task<OrderedJson> preview(QString token) const;
    QCoro::Task<OrderedJson> beneficiary(QString actorId, QString account, QString currency) const;
    // The body with `idempotency_key` set to `key`.
    QCoro::Task<OrderedJson> create(QString actorId, OrderedJson body, QString key) const;
    QCoro::Task<OrderedJson> payouts(QString actorId, QString campaignId, int offset) const;
    QCoro::Task<OrderedJson> contributions(QString actorId, QString campaignId, int offset) const;
    QCoro::Task<void> reauthorize(QString actorId, QString campaignId, QString contributionId, QString pin) const;
    QCoro::Task<OrderedJson> payoutQuote(QString actorId, QString campaignId) const;
    QCoro::Task<OrderedJson> setDirectoryListing(QString actorId, QString campaignId, bool listed) const;

    // Readers of an answer's payload, shared with the tests.
    static OrderedJson mapOf(const std::optional<OrderedJson> &payload);
    static QList<OrderedJson> listOf(const std::optional<OrderedJson> &payload);

private:
    QCoro::Task<std::optional<OrderedJson>> getData(QString path, OrderedJson query, QString actorId) const;
    // A POST the service only reads (a quote, a reconfirmation).
    QCoro::Task<std::optional<OrderedJson>> readStep(QString path, OrderedJson body, QString actorId) const;
    // A write through the door: its payload when applied; a refusal, a
    // result to check (WriteNotConfirmedException) or a held write thrown.
    // `item` is held while its result is unknown, until detail() read it.
    QCoro::Task<std::optional<OrderedJson>> writeData(QString path, OrderedJson body, QString actorId,
                                                      QString item) const;

    HttpClient &client_;
    std::unique_ptr<PublicReader> publicTransport_;
};
