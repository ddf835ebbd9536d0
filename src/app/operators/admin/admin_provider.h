#pragma once

// The one session-wide holder of the administrators' space: the admin
// dashboard with its loading flags and last failure, one reader for every
// paged admin list, the billing summary and the admin changes, over a
// wallet service facade of its own on the shared HTTP client.
//
// Every wait is tied to the admin session generation: `reset` (a new
// signed-in session or account) and `dispose` raise it, and an answer that
// comes back under another generation writes nothing. Changes answer their
// outcome and leave a refusal's text in `error`.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/holder_interfaces.h"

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
class WalletService;

// The named filters of a page read; a resource reads only its own.
struct AdminPageFilters {
    AdminPageFilters() {}
    std::optional<QString> agencyType;
    std::optional<QString> bankId;
    std::optional<QString> currency;
    std::optional<QString> operationType;
    std::optional<QString> role;
    std::optional<QString> search;
    std::optional<QString> status;
};

class AdminProvider : public QObject, public ObservableHolder, public ResettableHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantMap stats READ statsMap NOTIFY changed)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString staffActionMessage READ staffActionMessageText NOTIFY changed)
    Q_PROPERTY(int sessionGeneration READ sessionGenerationValue NOTIFY changed)

public:
    static inline const QString timeoutText =
        QStringLiteral("Le chargement admin a expiré. Vérifiez la connexion puis réessayez.");
    static inline const QString sessionEndedText = QStringLiteral("Session terminée");

    // `dashboardLimit`: how long a dashboard read may take.
    explicit AdminProvider(HttpClient &client, QObject *parent = nullptr,
                           std::chrono::milliseconds dashboardLimit = std::chrono::seconds(20));
    ~AdminProvider() override;

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // ResettableHolder: a new generation, nothing held.
    void reset() override;
    void dispose();

    const std::optional<OrderedJson> &stats() const { return stats_; }
    QVariantMap statsMap() const;
    bool hasStats() const { return stats_.has_value(); }
    bool isLoading() const { return isLoading_; }
    bool isRefreshing() const { return isRefreshing_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    // The last dashboard read's failure alone: a refused change elsewhere in
    // the admin space never shows on the dashboard.
    const std::optional<QString> &dashboardError() const { return dashboardError_; }
    const std::optional<OrderedJson> &staffActionResult() const { return staffActionResult_; }
    std::optional<QString> staffActionMessage() const;
    QString staffActionMessageText() const { return staffActionMessage().value_or(QString()); }
    qint64 sessionGeneration() const { return generation_; }
    int sessionGenerationValue() const { return int(generation_); }
    bool isDisposed() const { return disposed_; }
    bool sessionIsCurrent(qint64 generation) const { return !disposed_ && generation == generation_; }

    QCoro::Task<void> loadDashboard();
    QCoro::Task<void> refreshDashboardSilently();
    Q_INVOKABLE void requestDashboard();

    // One page of an admin list: "users", "banks", "branches", "staff",
    // "agencies", "transactions", "requests" or "items" (identity dossiers).
    // Fails with "Session terminée" after a reset or the disposal, and with
    // std::invalid_argument for another resource.
    QCoro::Task<OrderedJson> readPage(QString resource, qint64 limit, qint64 offset,
                                      AdminPageFilters filters = AdminPageFilters());

    // An empty object after the disposal or a session change; empty fee
    // rules and revenue rows after a service error (kept in `error`).
    QCoro::Task<OrderedJson> billingSummary();

    // The admin changes, each read by the client's one reading: carried
    // out, held, refused (its text also kept in `error`) or not confirmed.
    // A decision on a user, a dossier, an agency or a staff member that is
    // not confirmed holds that item (`kycItem`, …): it takes no new decision
    // until its list was read again, and the same decision goes again only
    // under its first key.
    QCoro::Task<WriteOutcome> createStaff(OrderedJson staff);
    QCoro::Task<WriteOutcome> removeStaff(QString staffId);
    QCoro::Task<WriteOutcome> createBranch(OrderedJson branch);
    QCoro::Task<WriteOutcome> createBank(OrderedJson bank);
    QCoro::Task<WriteOutcome> updateUserRole(QString userId, QString userType);
    QCoro::Task<WriteOutcome> updateKyc(QString userId, QString status, QString reason);
    QCoro::Task<WriteOutcome> updateAgencyStatus(QString agencyId, QString status);
    // The change of one rule of the fee grid, read by the client's one
    // reading: carried out, held for a second root, refused or not confirmed.
    QCoro::Task<WriteOutcome> updateFeeRule(OrderedJson rule);

    static QString kycItem(const QString &userId) { return QStringLiteral("kyc:") + userId; }
    static QString roleItem(const QString &userId) { return QStringLiteral("role:") + userId; }
    static QString agencyItem(const QString &agencyId) { return QStringLiteral("agency:") + agencyId; }
    static QString staffItem(const QString &staffId) { return QStringLiteral("staff:") + staffId; }
    // Whether the item waits for a reading of its list.
    bool holds(const QString &item) const;

    // What a screen shows of a change's outcome: `appliedText` when it was
    // carried out, the outcome's text when it is held or refused, and a
    // result to check when it is not confirmed.
    static QString outcomeText(const WriteOutcome &outcome, const QString &appliedText);
    // The text of a change whose outcome is not confirmed.
    static inline const QString notConfirmedText =
        QStringLiteral("La modification n’a pas pu être confirmée. Actualisez la liste avant de recommencer.");

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> loadDashboardAs(bool silent);
    // One change through the write door; `staff` keeps its answer for
    // `staffActionMessage`.
    QCoro::Task<WriteOutcome> write(WriteRequest request, bool staff);
    void failWith(const QString &message);

    HttpClient *http_;
    std::unique_ptr<WalletService> service_;
    std::chrono::milliseconds dashboardLimit_;
    std::optional<OrderedJson> stats_;
    bool isLoading_ = false;
    bool isRefreshing_ = false;
    std::optional<QString> error_;
    std::optional<QString> dashboardError_;
    std::optional<OrderedJson> staffActionResult_;
    qint64 generation_ = 0;
    bool disposed_ = false;
};
