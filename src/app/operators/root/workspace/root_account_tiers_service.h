#pragma once

// The root's reads and changes of the tier of money accounts: the paged
// accounts with the published catalogue, one account, the administrative
// tier changes waiting for a second root, the holders' own premium
// requests, the report of paid tier migrations, a proposal, and the two
// kinds of decision. Every answer is tested field by field and refused as a
// whole (a JsonFormatError) when it does not prove what was asked; every
// call carries the signed-in root as its expected actor.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class HttpClient;
class WalletService;

struct RootTierAccountPage {
    QList<OrderedJson> accounts;
    QList<OrderedJson> tiers;
    qint64 total = 0;
    qint64 offset = 0;
    qint64 limit = 1;
    bool hasMore = false;
};

struct RootPremiumTierRequestPage {
    QList<OrderedJson> requests; // review records, shaped as approval records
    qint64 offset = 0;
    qint64 limit = 1;
    bool hasMore = false;
};

struct RootTierMigrationPage {
    QList<OrderedJson> migrations;
    qint64 total = 0;
    qint64 offset = 0;
    qint64 limit = 1;
    bool hasMore = false;
};

// Either held for a second root (`approvalId`) or nothing recorded because
// the account already had the tier (`unchanged`).
struct RootTierProposal {
    std::optional<QString> approvalId;
    bool unchanged = false;
};

// `applied` or `rejected`, as the service confirmed it.
struct RootTierDecision {
    QString status;
};

class RootAccountTiersService
{
public:
    static constexpr qint64 requestPageSize = 30;
    static constexpr qint64 pendingLimit = 120;
    // What a premium-request decision is held on while its outcome is not
    // confirmed, until the requests are read again.
    static inline const QString premiumItemFamily = QStringLiteral("premium-request:");

    explicit RootAccountTiersService(HttpClient &http);
    ~RootAccountTiersService();
    RootAccountTiersService(const RootAccountTiersService &) = delete;
    RootAccountTiersService &operator=(const RootAccountTiersService &) = delete;

    QCoro::Task<RootTierAccountPage> accounts(QString actorId, QString search, qint64 offset, qint64 limit);
    QCoro::Task<OrderedJson> account(QString actorId, QString reference);
    QCoro::Task<QList<OrderedJson>> pending(QString actorId);
    QCoro::Task<RootPremiumTierRequestPage> premiumRequests(QString actorId, qint64 offset);
    QCoro::Task<RootTierMigrationPage> migrations(QString actorId, qint64 offset);
    QCoro::Task<RootTierProposal> propose(QString actorId, QString accountId, QString tierCode, QString expectedTierCode,
                                          QString reason);
    // Approve needs four digits; a rejection sends no PIN.
    QCoro::Task<RootTierDecision> decide(QString actorId, QString action, QString approvalId, QString notes,
                                         std::optional<QString> pin);
    // Four digits for both actions; blank notes are left out.
    QCoro::Task<RootTierDecision> decidePremiumRequest(QString actorId, QString action, QString requestId, QString notes,
                                                       QString pin);

    // The French text of an error of a root call: the service's or the
    // client's refusal, the answer's own `error`, a format error's message, or
    // "Le service n’a pas répondu. Vérifiez la connexion puis réessayez.".
    static QString failure(std::exception_ptr error);

    // The answer checks, on their own for the tests of malformed answers.
    static RootTierAccountPage readAccountPage(const OrderedJson &answer, qint64 requestedOffset);
    static RootPremiumTierRequestPage readPremiumPage(const OrderedJson &answer, qint64 requestedOffset);
    static RootTierMigrationPage readMigrationPage(const OrderedJson &answer, qint64 requestedOffset);
    static RootTierProposal readProposal(const OrderedJson &answer);
    static bool isUuid(QStringView text);

private:
    HttpClient &http_;
    std::unique_ptr<WalletService> approvals_;
};
