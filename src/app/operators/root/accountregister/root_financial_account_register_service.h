#pragma once

// The client of the financial account register: the paged list of every
// account of the platform with its fee classification, mandates and
// billing, the company zero-tariff policy for internal transfers, and the
// proposal of a change of that policy, which a second root decides in the
// sensitive approvals. Every answer is checked whole: anything that is not
// exactly what was asked is refused with a JsonFormatError whose message
// is the French text shown. Every request names the signed-in root as its
// expected actor. Holds no state of its own.

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;
class OrderedJson;
class WalletService;

struct FinancialRegisterAccount {
    QString accountId;
    QString accountNumber;
    qint64 accountSequence = 0;
    QString label;
    std::optional<QString> holderName;
    QString scope; // company, personal, partner, reserve, review
    std::optional<QString> usage;
    QString status;
    QString tariffMode; // company_exempt, company_eligible, standard, unassigned, review
    bool reservedFeeExempt = false;
    qint64 activeMandates = 0;
    qint64 canSpend = 0;
    qint64 canApprove = 0;
    qint64 contracts = 0;
    qint64 openInvoices = 0;
    qint64 scheduledChanges = 0;

    bool hasBilling() const { return contracts > 0 || openInvoices > 0 || scheduledChanges > 0; }
};

struct ScheduledFeePolicy {
    QDateTime effectiveAt;
    bool enabled = false;
};

struct PendingFeePolicy {
    QString approvalId;
    QDateTime effectiveAt;
    bool enabled = false;
    QString reason;
    bool requestedBySelf = false;
};

struct CompanyAccountFeePolicy {
    qint64 version = 0;
    qint64 effectiveVersion = 0;
    bool enabled = false;
    bool billingProtected = false;
    std::optional<QDateTime> billingProtectedFrom;
    std::optional<ScheduledFeePolicy> scheduled;
    std::optional<PendingFeePolicy> pending;
};

struct FinancialAccountRegisterPage {
    CompanyAccountFeePolicy policy;
    QList<FinancialRegisterAccount> accounts;
    qint64 total = 0;
    qint64 offset = 0;
    bool hasMore = false;
    std::optional<qint64> reservedFeeExemptThrough;
};

class RootFinancialAccountRegisterService
{
public:
    // What a policy proposal is held on while its outcome is not confirmed,
    // until the register is read again.
    static inline const QString policyItem = QStringLiteral("register-policy:zero-tariff");
    static constexpr qint64 pageSize = 30;
    static constexpr qsizetype reasonLimit = 500;

    explicit RootFinancialAccountRegisterService(HttpClient &http);
    ~RootFinancialAccountRegisterService();
    RootFinancialAccountRegisterService(const RootFinancialAccountRegisterService &) = delete;
    RootFinancialAccountRegisterService &operator=(const RootFinancialAccountRegisterService &) = delete;

    // scope: all, company, personal, partner, reserve or review.
    QCoro::Task<FinancialAccountRegisterPage> page(QString actorId, qint64 offset, QString scope, QString search);
    // The approval id of the recorded proposal; nothing is applied by it.
    QCoro::Task<QString> propose(QString actorId, QDateTime effectiveAt, bool enabled, qint64 expectedVersion, QString pin,
                                 QString reason);
    // A second root's decision on a fee policy proposal (approve needs the
    // PIN, a rejection sends none).
    QCoro::Task<void> decide(QString action, QString approvalId, QString actorId, QString notes, std::optional<QString> pin);

    // The answer checks, on their own for the tests of malformed answers.
    static FinancialAccountRegisterPage readPage(const OrderedJson &answer, qint64 requestedOffset);
    static FinancialRegisterAccount readAccount(const OrderedJson &row);
    static CompanyAccountFeePolicy readPolicy(const OrderedJson &policy);
    static QString readProposal(const OrderedJson &answer);
    // The reason, PIN and version checks made before anything is sent.
    static bool proposalInputsValid(const QString &reason, const QString &pin, qint64 expectedVersion);

    static bool isScope(const QString &scope);

private:
    HttpClient &http_;
    std::unique_ptr<WalletService> approvals_;
};

// Who may read the register and propose: a signed-in, unlocked root with a
// user id.
bool isRootRegisterViewer(const AuthProvider *auth);
// The application's authentication holder, or none.
AuthProvider *registerViewer();
