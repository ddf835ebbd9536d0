#pragma once

#include "client/outcomes/write_outcome.h"

// The one session-wide holder of the root workspace and its one gateway to
// the wallet service. It keeps the root dashboard with its loading flags,
// the last error text, the last answer of each family of root writes (user,
// finance, agency rule, partner bank, entity request) and the root session
// epoch that every root screen captures before a wait.
//
// Session rule: every operation captures `sessionEpoch` before it sends and
// checks it when the answer arrives; `reset` and `dispose` raise it, so an
// answer of an older session never changes the holder and never reaches a
// screen as data: reads then give `{}` (or none), writes give false (or a
// refusal), and `error` stays as it was.
//
// Read families (each operation names its own below):
// - guarded read: a current service error sets `error`, notifies and
//   answers the operation's fallback map, shaped like an empty answer;
// - detail read: the same, with none in place of the fallback;
// - strict read: fails with "Session terminée" when the session moved on;
//   request failures pass to the caller and nothing is recorded.
// Every write is read once, by the client (WriteOutcome). A write that
// answers true was applied in this session; a refusal sets `error` to its
// text; a write held for a second root or whose outcome is not confirmed
// is never told as applied: the families that keep their answer tell a
// held one by the derived values, the others answer false with the
// client's text in `error`.

#include "client/json/ordered_json.h"
#include "foundation/shell/holder_interfaces.h"

#include <QPointer>
#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class UnsettledItems;
class WalletService;
struct RootAgencyRule;

class RootProvider : public QObject, public ObservableHolder, public ResettableHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(qint64 sessionEpoch READ sessionEpoch NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(QVariantMap dashboard READ dashboardMap NOTIFY changed)
    Q_PROPERTY(bool hasDashboard READ hasDashboard NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds defaultReadLimit{20000};
    static constexpr qint64 identityDocumentLimit = 8 * 1024 * 1024;

    // `readLimit`: the limit of the dashboard, entities and critical-change
    // waits (20 s; tests shorten it).
    explicit RootProvider(HttpClient &client, QObject *parent = nullptr,
                          std::chrono::milliseconds readLimit = defaultReadLimit);
    ~RootProvider() override;

    // The holder of the running application, or null.
    static RootProvider *current();

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // ResettableHolder: a new root session; everything recorded is dropped.
    void reset() override;
    // Once only: the holder answers its disposed value from then on.
    void dispose();
    Q_INVOKABLE void clearError();

    qint64 sessionEpoch() const { return sessionEpoch_; }
    bool isDisposed() const { return disposed_; }
    bool isCurrent(qint64 epoch) const { return !disposed_ && sessionEpoch_ == epoch; }
    // The session's guard of the items a write left unsettled.
    UnsettledItems &unsettledItems() const;
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool isLoading() const { return isLoading_; }
    bool isRefreshing() const { return isRefreshing_; }
    const std::optional<OrderedJson> &dashboard() const { return dashboard_; }
    bool hasDashboard() const { return dashboard_.has_value(); }
    QVariantMap dashboardMap() const;

    // The last answers of the write families, and what screens read of them.
    const std::optional<OrderedJson> &userActionResult() const { return userActionResult_; }
    const std::optional<OrderedJson> &financeSaveResult() const { return financeSaveResult_; }
    const std::optional<OrderedJson> &agencyRuleSaveResult() const { return agencyRuleSaveResult_; }
    const std::optional<OrderedJson> &partnerBankActionResult() const { return partnerBankActionResult_; }
    const std::optional<OrderedJson> &entityActionResult() const { return entityActionResult_; }
    const std::optional<QString> &partnerBankActionError() const { return partnerBankActionError_; }
    // What the last partner-bank write came to (applied, held, refused, not
    // confirmed); none while it runs, or when it was not sent.
    const std::optional<WriteOutcome> &partnerBankActionOutcome() const { return partnerBankActionOutcome_; }
    std::optional<QString> userActionMessage() const;
    bool userActionRequiresApproval() const;
    bool financeSaveRequiresApproval() const;
    std::optional<QString> agencyRuleSaveMessage() const;
    bool agencyRuleSaveRequiresApproval() const;
    std::optional<QString> partnerBankActionMessage() const;
    bool partnerBankActionRequiresApproval() const;
    std::optional<QString> entityActionMessage() const;

    // Dashboard: one load at a time (a second one is dropped, not queued),
    // 20 s. A silent load rebuilds only when the data changed and, over a
    // held dashboard, records no failure.
    QCoro::Task<void> loadDashboard();
    QCoro::Task<void> refreshDashboardSilently();

    // One source of indicators by its word ("modules", "entities",
    // "tontines", "validations", "alerts", "quality", "support", "rules",
    // "health", "sensitive", "documents", "receipts", "dashboard"). Strict:
    // nothing is recorded; an unknown word fails with std::invalid_argument.
    QCoro::Task<OrderedJson> readModule(QString source);

    // Validation center (limit 60) and its history (limit 160, by status).
    QCoro::Task<OrderedJson> validationCenter();
    QCoro::Task<OrderedJson> validationHistory(QString status);
    // The critical security changes, or one change (its id one encoded
    // segment), read directly through the HTTP client within 20 s. Answers
    // a copy of an object whose `success` is exactly true, else fails with
    // "Lecture des alertes critiques indisponible."; "Session terminée"
    // after a session change. Nothing is recorded.
    QCoro::Task<OrderedJson> readCriticalChanges(std::optional<QString> id = std::nullopt,
                                                 std::optional<QString> actorId = std::nullopt);

    // Reads of the control center (guarded, each with its fallback map).
    QCoro::Task<OrderedJson> workQueue();
    QCoro::Task<OrderedJson> alerts();
    QCoro::Task<OrderedJson> dataQuality();
    QCoro::Task<OrderedJson> supportCenter();
    QCoro::Task<OrderedJson> businessRules();
    QCoro::Task<OrderedJson> accountingConsolidation();
    QCoro::Task<OrderedJson> cashClosures();
    QCoro::Task<OrderedJson> entityHealth();
    QCoro::Task<OrderedJson> documentCenter();
    QCoro::Task<OrderedJson> decisionHistory();
    QCoro::Task<OrderedJson> viewAsUser(QString userId);
    QCoro::Task<OrderedJson> evaluateUserRisk(QString userId);
    QCoro::Task<OrderedJson> globalSearch(QString query, qint64 limit);
    QCoro::Task<OrderedJson> receiptProofJournal(std::optional<QString> search = std::nullopt);
    QCoro::Task<OrderedJson> sensitiveApprovals(QString status);
    QCoro::Task<OrderedJson> simulateBusinessRule(OrderedJson body);
    QCoro::Task<OrderedJson> getSystemSettings();
    // Detail reads (none when stale, disposed or failed).
    QCoro::Task<std::optional<OrderedJson>> entityDetail(QString entityId, QString entityType);
    QCoro::Task<std::optional<OrderedJson>> receiptProofDetail(QString operationId);
    QCoro::Task<std::optional<OrderedJson>> tontineDetail(QString tontineId);
    QCoro::Task<std::optional<OrderedJson>> runTontineMaintenance();
    QCoro::Task<std::optional<OrderedJson>> exportTontinesReport();
    QCoro::Task<std::optional<OrderedJson>> userDetail(QString userId);
    QCoro::Task<std::optional<OrderedJson>> getPartnerBank(QString bankId);
    QCoro::Task<std::optional<OrderedJson>> listPartnerBankBranches(QString bankId);

    // Network, finance and users.
    QCoro::Task<OrderedJson> listAgencies(std::optional<QString> agencyType = std::nullopt,
                                          std::optional<QString> search = std::nullopt,
                                          std::optional<QString> status = std::nullopt);
    QCoro::Task<OrderedJson> listPendingAgencies();
    QCoro::Task<OrderedJson> listAgencyRules();
    QCoro::Task<OrderedJson> entityCreationRules();
    // The entity register within 20 s; a current failure answers
    // {"error": message} and records nothing.
    QCoro::Task<OrderedJson> entities();
    QCoro::Task<OrderedJson> listTontines(std::optional<QString> rootStatus = std::nullopt,
                                          std::optional<QString> rootVisibility = std::nullopt,
                                          std::optional<QString> status = std::nullopt,
                                          std::optional<QString> tontineType = std::nullopt);
    QCoro::Task<OrderedJson> tirageGames();
    QCoro::Task<OrderedJson> finance();
    // A current failure answers {"success": false, "error": message} and
    // records nothing.
    QCoro::Task<OrderedJson> revenueReport();
    QCoro::Task<OrderedJson> listPartnerBanks(std::optional<QString> search = std::nullopt,
                                              std::optional<QString> status = std::nullopt);
    QCoro::Task<OrderedJson> listBankReconciliations(std::optional<QString> status = std::nullopt);
    QCoro::Task<OrderedJson> readUsersPage(qint64 limit, qint64 offset, std::optional<QString> role = std::nullopt,
                                           std::optional<QString> search = std::nullopt,
                                           std::optional<QString> status = std::nullopt);
    QCoro::Task<OrderedJson> adminPermissions();
    QCoro::Task<OrderedJson> audit(std::optional<QString> risk = std::nullopt);
    QCoro::Task<OrderedJson> riskReport();

    // The six CSV exports: the body as text (empty when empty), none when
    // stale, disposed or failed.
    QCoro::Task<std::optional<QString>> exportUsersCsv();
    QCoro::Task<std::optional<QString>> exportTransactionsCsv();
    QCoro::Task<std::optional<QString>> exportAgenciesCsv();
    QCoro::Task<std::optional<QString>> exportZorvaneRevenueCsv();
    QCoro::Task<std::optional<QString>> exportAuditCsv();
    QCoro::Task<std::optional<QString>> exportComplianceCsv();

    // Writes of the control-center sections, as the client reads them:
    // applied, held (with its text), refused (its text is also `error`) or
    // not confirmed. A write not confirmed holds its item (below) and is
    // never an error: the item takes no new write until the list that shows
    // it was read again (the validation center, the support center, the
    // cash closures, the document center, the entity's detail), which
    // releases it. An outcome of another session reads as refused, and
    // `error` stays as it was.
    QCoro::Task<WriteOutcome> validationAction(QString action, std::optional<QString> reason, QString targetId,
                                               QString targetType);
    QCoro::Task<WriteOutcome> supportAction(QString action, QString notes, QString targetId, QString targetType);
    QCoro::Task<WriteOutcome> reviewCashClosure(QString action, QString closureId, QString notes);
    QCoro::Task<WriteOutcome> sendDocumentReminder(QString documentType, QString entityId, QString entityType,
                                                   QString notes);
    QCoro::Task<WriteOutcome> addInternalNote(QString entityId, QString entityType, QString note);
    static QString validationItem(const QString &targetType, const QString &targetId)
    {
        return QStringLiteral("validation:") + targetType + u':' + targetId;
    }
    static QString supportItem(const QString &targetType, const QString &targetId)
    {
        return QStringLiteral("support:") + targetType + u':' + targetId;
    }
    static QString cashClosureItem(const QString &closureId) { return QStringLiteral("cash-closure:") + closureId; }
    static QString documentReminderItem(const QString &entityType, const QString &entityId)
    {
        return QStringLiteral("document-reminder:") + entityType + u':' + entityId;
    }
    static QString internalNoteItem(const QString &entityType, const QString &entityId)
    {
        return QStringLiteral("internal-note:") + entityType + u':' + entityId;
    }

    // Settings, as the client reads the write; a refusal without a text of
    // its own reads "Les paramètres n’ont pas été enregistrés.".
    QCoro::Task<WriteOutcome> updateSystemSettings(OrderedJson settings);

    // User writes, recorded in `userActionResult`.
    QCoro::Task<bool> updateUserEmail(QString email, QString expectedEmail, QString userId);
    QCoro::Task<bool> updateUserDetails(OrderedJson changes, OrderedJson expected, QString reason, QString userId);
    QCoro::Task<bool> updateUserRole(QString expectedUserType, QString userId, QString userType);
    QCoro::Task<bool> updateUserRiskScore(qint64 riskScore, QString userId);
    QCoro::Task<bool> updateUserStatus(bool isActive, QString reason, qint64 riskScore, QString userId);
    // Read like the control-center writes; its item ("admin-permission:
    // <role>:<capability>") is released once the permissions were read.
    QCoro::Task<WriteOutcome> saveAdminPermission(QString capabilityKey, bool enabled, QString roleName);
    static QString adminPermissionItem(const QString &roleName, const QString &capabilityKey)
    {
        return QStringLiteral("admin-permission:") + roleName + u':' + capabilityKey;
    }
    // The reversal of an operation moves money: a failure after sending
    // fails with the client's uncertain exception (never false), and a
    // resend of the same reversal reuses its key.
    // Applied, held for a second root (with the service's text), refused or
    // not confirmed; an outcome of another session reads as refused.
    QCoro::Task<WriteOutcome> reverseOperation(QString operationId, QString reason);

    // Finance saves, recorded in `financeSaveResult` (no notification on
    // success: the screen reads `financeSaveRequiresApproval` next).
    QCoro::Task<bool> saveLimit(OrderedJson body);
    QCoro::Task<bool> saveFeeRule(OrderedJson body);
    QCoro::Task<bool> saveExchangeRate(OrderedJson body);

    // Network writes, read like the control-center writes. A creation not
    // confirmed holds its kind ("bank-reconciliation:new", "root-entity:bank",
    // "root-entity:agency"): no second one goes out until the
    // reconciliations or the entities were read again.
    QCoro::Task<WriteOutcome> createBankReconciliation(OrderedJson body);
    QCoro::Task<WriteOutcome> createBank(OrderedJson body);
    QCoro::Task<WriteOutcome> createAgency(OrderedJson body);
    // Decisions on a structure, as the client reads them: applied, held for
    // a second root, refused, or not confirmed (the structure, "agency:<id>",
    // then takes no new decision until the agencies were read again).
    QCoro::Task<WriteOutcome> approveAgency(QString agencyId);
    QCoro::Task<WriteOutcome> rejectAgency(QString agencyId);
    QCoro::Task<WriteOutcome> updateAgencyStatus(QString agencyId, QString status);
    // The agencies were read again: their decisions left unconfirmed may be
    // taken up again.
    void agenciesRead();
    static QString agencyItem(const QString &agencyId) { return QStringLiteral("agency:") + agencyId; }
    QCoro::Task<bool> saveAgencyRule(std::optional<QString> currency, std::optional<QString> description, bool active,
                                     std::optional<QString> ruleId, QString ruleKey, QString ruleName, QString value,
                                     QString valueType);
    // The same save with the rule's identifier and value as typed JSON (an
    // integer, a boolean, an exact decimal number or a text).
    QCoro::Task<bool> saveTypedAgencyRule(RootAgencyRule rule);
    // Games ("tirage-game:<id>", a new one "tirage-game:new"), tontines
    // ("root-tontine:<id>") and entity rules ("entity-rule:<entity type>"),
    // released once their list was read again.
    QCoro::Task<WriteOutcome> createTirageGame(OrderedJson body);
    QCoro::Task<WriteOutcome> updateTirageGameStatus(QString gameId, QString status);
    QCoro::Task<WriteOutcome> updateTontineStatus(QString tontineId, std::optional<QString> rootStatus = std::nullopt,
                                                  std::optional<QString> status = std::nullopt);
    QCoro::Task<WriteOutcome> updateTontineVisibility(QString visibility, QString tontineId);
    QCoro::Task<WriteOutcome> saveEntityCreationRule(OrderedJson rule);
    static QString tirageGameItem(const QString &gameId) { return QStringLiteral("tirage-game:") + gameId; }
    static QString tontineItem(const QString &tontineId) { return QStringLiteral("root-tontine:") + tontineId; }
    // Recorded in `entityActionResult` (no notification on success).
    QCoro::Task<bool> updateEntityRequestStatus(QString entityId, QString entityType, QString reason, QString status);

    // Partner-bank writes, recorded in `partnerBankActionResult`: true only
    // when applied at once; a proposal answers false with no error set.
    QCoro::Task<bool> createPartnerBank(OrderedJson payload);
    QCoro::Task<bool> updatePartnerBank(OrderedJson payload);
    QCoro::Task<bool> savePartnerBankBranch(QString bankId, std::optional<QString> branchId, OrderedJson payload);
    QCoro::Task<bool> togglePartnerBankStatus(QString bankId, QString subscriptionStatus);
    QCoro::Task<bool> certifyPartnerBank(OrderedJson payload);
    QCoro::Task<bool> recordBankOnboardingPayment(OrderedJson payload);
    // The partner banks were read again: their writes left unconfirmed may
    // be taken up again.
    void partnerBanksRead();
    // The same under the caller's key (one per payment until a definite
    // answer); a failure after sending fails with the client's uncertain
    // exception, never false.
    QCoro::Task<bool> recordBankOnboardingPayment(OrderedJson payload, QString idempotencyKey);
    QCoro::Task<bool> updateBankStatus(QString bankId, bool expectedActive, bool active, QString reason);

    // Four eyes: "approve" or "reject" a proposal; notes and PIN only when
    // given.
    QCoro::Task<WriteOutcome> decideSensitiveApproval(QString action, QString approvalId, QString notes,
                                              std::optional<QString> pin = std::nullopt);
    // Bound to `actorId`, through the write door: a decision whose outcome
    // is not confirmed holds the change ("critical-change:<id>") until it
    // was read again, and goes again only under its first key.
    QCoro::Task<WriteOutcome> reviewCriticalChange(QString actorId, QString changeId, QString note, QString pin,
                                                   QString status);
    static QString criticalChangeItem(const QString &changeId) { return QStringLiteral("critical-change:") + changeId; }
    // The image of one identity document of an approval: exactly
    // "image/jpeg" or "image/png", 1 byte to 8 MiB, redirects refused;
    // anything else fails with "Aperçu de la pièce indisponible.".
    QCoro::Task<QByteArray> rootIdentityDocument(QString actorId, QString approvalId, QString documentKey);

Q_SIGNALS:
    void changed();

private:
    using Request = std::function<QCoro::Task<OrderedJson>()>;
    using TextRequest = std::function<QCoro::Task<QString>()>;

    void notify();
    void setError(const QString &text);
    QCoro::Task<void> runDashboardLoad(bool silent);
    // The session a request went out in, with its holder: a request that
    // resumes after the holder went finds it gone and touches nothing of it.
    struct SessionMark {
        QPointer<RootProvider> holder;
        qint64 epoch = 0;
    };
    SessionMark sessionMark();
    static bool isCurrent(const SessionMark &mark);
    // What one request answered for the session it was sent in.
    struct Reading {
        std::optional<OrderedJson> answer;
        // The service's text when there is no answer.
        QString failure;
        // A later session's: nothing of it may show.
        bool stale = false;
    };
    QCoro::Task<Reading> read(Request request);
    // The answer for this session, `failed(text)` when the service refused
    // or failed, an empty object for another session or a disposed holder.
    QCoro::Task<OrderedJson> answerOr(Request request, std::function<OrderedJson(const QString &)> failed);
    QCoro::Task<OrderedJson> guardedRead(Request request, OrderedJson fallback, bool clearErrorFirst = false);
    // A read whose failure is an answer of its own, {"success": false,
    // "error": text}; where keepsError, the text is the holder's error too.
    QCoro::Task<OrderedJson> failureAnsweredRead(Request request, bool keepsError);
    QCoro::Task<std::optional<OrderedJson>> detailRead(Request request, bool clearErrorFirst = false);
    QCoro::Task<std::optional<QString>> textRead(TextRequest request);
    QCoro::Task<OrderedJson> strictRead(Request request);
    // The client's one reading of a write; its refusal text is kept as the
    // holder's error.
    // `item`, when given, is held while the outcome is not confirmed.
    QCoro::Task<WriteOutcome> outcomeWrite(Request request, QString item = QString());
    // A write sent under a key of the screen's own, the shell's notices for
    // it withdrawn once answered; nothing when the holder went or the session
    // changed meanwhile.
    QCoro::Task<std::optional<WriteOutcome>> screenOwnedWrite(Request request, SessionMark epoch);
    QCoro::Task<bool> userWrite(Request request, QString otherFailure);
    // A write whose answer is kept in `slot` (reset first) for the screen to read.
    QCoro::Task<bool> recordedWrite(Request request, std::optional<OrderedJson> RootProvider::*slot,
                                    bool clearErrorFirst);
    QCoro::Task<bool> financeSave(Request request);
    // The item a partner-bank write holds while its outcome is not confirmed.
    static QString partnerBankItem(const QString &bankId) { return QStringLiteral("partner-bank:") + bankId; }
    QCoro::Task<bool> partnerBankAction(Request request, QString item = QString());
    bool recordUserAction(const WriteOutcome &outcome);
    // The agencies as `read` answers them; once read, their decisions left
    // unconfirmed are released.
    QCoro::Task<OrderedJson> agenciesReadBy(QCoro::Task<OrderedJson> read);
    // The answer of `read`; once it came, the items it shows are released:
    // a whole family ("validation:") or one item.
    QCoro::Task<OrderedJson> releasingRead(QCoro::Task<OrderedJson> read, QString items);

    HttpClient &client_;
    std::unique_ptr<WalletService> service_;
    std::chrono::milliseconds readLimit_;
    bool isLoading_ = false;
    bool isRefreshing_ = false;
    std::optional<QString> error_;
    std::optional<OrderedJson> dashboard_;
    std::optional<OrderedJson> financeSaveResult_;
    std::optional<OrderedJson> agencyRuleSaveResult_;
    std::optional<OrderedJson> partnerBankActionResult_;
    std::optional<WriteOutcome> partnerBankActionOutcome_;
    std::optional<OrderedJson> userActionResult_;
    std::optional<OrderedJson> entityActionResult_;
    std::optional<QString> partnerBankActionError_;
    qint64 sessionEpoch_ = 0;
    bool disposed_ = false;
};

// What a kept answer of a root write says: its message, and whether the
// client reads it as held for a second root.
namespace RootAnswers {
std::optional<QString> message(const std::optional<OrderedJson> &answer);
bool requiresSecondApproval(const std::optional<OrderedJson> &answer);
} // namespace RootAnswers
