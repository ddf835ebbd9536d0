#pragma once

// The money context of the signed-in user: the money accounts the user may
// act for (personal "money" accounts and delegated "enterprise" accounts),
// the active one and the service's version of that choice. It binds the
// HTTP client's business account, so that every request carries the active
// account. Rows are kept as the service sent them.

#include "client/json/ordered_json.h"
#include "foundation/shell/holder_interfaces.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HttpClient;
struct HttpResponse;

class MoneyAccountsProvider : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantList accounts READ accountsValue NOTIFY changed)
    Q_PROPERTY(QString activeAccountId READ activeAccountIdText NOTIFY changed)
    Q_PROPERTY(QVariantMap activeAccount READ activeAccountValue NOTIFY changed)
    Q_PROPERTY(bool hasActiveAccount READ hasActiveAccount NOTIFY changed)
    Q_PROPERTY(qint64 contextVersion READ contextVersion NOTIFY changed)
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorValue NOTIFY changed)
    Q_PROPERTY(bool professionalMode READ professionalMode NOTIFY changed)
    Q_PROPERTY(bool canCreatePersonalAccount READ canCreatePersonalAccount NOTIFY changed)

public:
    // How a request to open an account ended. `Refused`: the service (or
    // the client before sending) said no, a new attempt may use a new key.
    // `Uncertain`: the request may have reached the service; a new attempt
    // must reuse its key. `Abandoned`: the session or the account changed
    // meanwhile.
    enum class CreateResult { Created, Refused, Uncertain, Abandoned };

    static const QString loadFailedText;
    static const QString notAssignedText;
    static const QString switchFailedText;
    static const QString createUncertainText;
    static const QString createForbiddenText;

    explicit MoneyAccountsProvider(HttpClient &client, QObject *parent = nullptr);
    ~MoneyAccountsProvider() override;

    // MoneyAccountsHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    std::optional<QString> sourceAccountId() const override { return activeAccountId_; }
    qint64 contextVersion() const override { return contextVersion_; }
    bool isLoading() const override { return loading_; }
    std::optional<QString> activeAppearanceTier() const override;
    std::optional<QJsonObject> activeAccount() const override;
    void bindActor(const std::optional<QString> &actorId, bool root, bool professionalAgent,
                   qint64 sessionEpoch) override;
    QCoro::Task<void> refresh() override { return refresh(false); }
    QCoro::Task<void> refreshSilently() override { return refresh(true); }
    qint64 generation() const override { return generation_; }
    std::optional<QString> errorText() const override { return error_; }
    QList<OrderedJson> activeAccountPositions() const override;

    // Reloads the list and the context. Never fails.
    QCoro::Task<void> refresh(bool silent);
    // Switches the active account on the service; true once confirmed.
    QCoro::Task<bool> selectAccount(QString accountId);
    // Opens a personal money account under `idempotencyKey` (see
    // newCreationKey), then reloads the list.
    QCoro::Task<CreateResult> create(QString label, QString pin, QString idempotencyKey);
    // "account-" and the current time in microseconds since the epoch.
    static QString newCreationKey();

    const QList<OrderedJson> &accounts() const { return accounts_; }
    std::optional<OrderedJson> activeAccountRow() const;
    bool professionalMode() const { return agentFromSession_ || agentFromMetadata_; }
    bool canCreatePersonalAccount() const { return !professionalMode() && canCreatePersonal_; }
    const std::optional<QString> &boundActor() const { return actorId_; }

    void dispose();

    // QML views.
    QVariantList accountsValue() const;
    QString activeAccountIdText() const { return activeAccountId_.value_or(QString()); }
    QVariantMap activeAccountValue() const;
    bool hasActiveAccount() const { return activeAccountRow().has_value(); }
    QString errorValue() const { return error_.value_or(QString()); }
    Q_INVOKABLE void refreshVisible();

Q_SIGNALS:
    void changed();

private:
    struct Context {
        std::optional<QString> id;
        qint64 version = 0;
        std::optional<OrderedJson> detail;
    };
    struct Snapshot {
        QList<OrderedJson> accounts;
        std::optional<QString> activeAccountId;
        qint64 contextVersion = 0;
        bool professional = false;
        bool canCreate = true;
        std::optional<QString> error;
        std::optional<OrderedJson> detail;
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    static Context readContext(const OrderedJson &map);
    static OrderedJson payloadOf(const HttpResponse &response);
    void applyMetadata(const OrderedJson &primary, const OrderedJson &secondary);
    OrderedJson marked(const OrderedJson &row) const;
    static bool isProfessionalAccount(const OrderedJson &markedRow);
    void bindContext(const std::optional<QString> &id, qint64 version, const std::optional<OrderedJson> &detail);
    Snapshot snapshot() const;
    void notify();

    HttpClient &client_;
    std::optional<QString> actorId_;
    std::optional<qint64> sessionEpoch_;
    qint64 generation_ = 0;
    qint64 contextVersion_ = 0;
    qint64 refreshSerial_ = 0;
    bool silentRefreshRunning_ = false;
    bool selecting_ = false;
    std::optional<QString> activeAccountId_;
    std::optional<OrderedJson> activeDetail_;
    QList<OrderedJson> accounts_;
    bool loading_ = false;
    std::optional<QString> error_;
    bool disposed_ = false;
    bool bootstrapSupported_ = true;
    bool isRoot_ = false;
    bool agentFromSession_ = false;
    bool agentFromMetadata_ = false;
    bool canCreatePersonal_ = true;
    std::optional<QString> founderPersonalAccountId_;
    bool bound_ = false;
};
