#pragma once

// The wallet service's family households, under /v1/families. The service
// only reads (households, invitations, receipts, one household with its
// requests and budgets, a future member, a payment quote): every change of
// a household is a financial intent. Each request carries the acting user
// as its expected actor and nothing else, so the HTTP client never sends it
// under another session. Every failure is a WalletException with a French
// message and, where an answer came, its HTTP status (never the service's
// error code).

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class HttpClient;

class FamilyService
{
public:
    static inline const QString incompleteAnswerText = QStringLiteral("La réponse du serveur est incomplète.");
    static inline const QString incompleteFamilyText = QStringLiteral("Les informations du foyer sont incomplètes.");
    static inline const QString notConfirmedText = QStringLiteral("Cette action n’a pas été confirmée.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
    static inline const QString incompleteListText = QStringLiteral("La liste reçue est incomplète.");
    static constexpr int pageSize = 100;

    explicit FamilyService(HttpClient &client);
    FamilyService(const FamilyService &) = delete;
    FamilyService &operator=(const FamilyService &) = delete;

    QCoro::Task<OrderedJson> mine(QString actorId, int offset) const;
    QCoro::Task<OrderedJson> invitations(QString actorId, int offset) const;
    // The caller's own receipts across households, or one household's.
    QCoro::Task<OrderedJson> receipts(QString actorId, std::optional<QString> familyId, int offset = 0) const;
    QCoro::Task<OrderedJson> detail(QString actorId, QString familyId) const;
    QCoro::Task<OrderedJson> requests(QString actorId, QString familyId, int offset = 0) const;
    QCoro::Task<OrderedJson> budgets(QString actorId, QString familyId) const;
    QCoro::Task<OrderedJson> participant(QString actorId, QString account, QString currency) const;
    QCoro::Task<OrderedJson> paymentQuote(QString actorId, QString familyId, QString requestId) const;

    // The maps under `key` of a page, in order (absent or null: none;
    // anything but maps dropped); a value that is not a list fails the
    // reading.
    static QList<OrderedJson> maps(const OrderedJson &page, QStringView key);
    // Only the boolean true says more follow.
    static bool hasMore(const OrderedJson &page);
    // Appends the items of `page` whose `idKey` value is not held yet
    // (repeats inside the page dropped too).
    static void merge(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey);

private:
    QCoro::Task<OrderedJson> get(QString actorId, QString path, OrderedJson query) const;
    // A POST the service only reads (a payment's quote).
    QCoro::Task<OrderedJson> readStep(QString actorId, QString path, OrderedJson body) const;

    HttpClient &client_;
};
