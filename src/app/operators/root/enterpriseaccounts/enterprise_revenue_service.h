#pragma once

// The requests of the enterprise revenue screen, over the one HTTP client.
// Stateless: every call returns the service's payload or throws the
// client's failure.

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

class HttpClient;

struct EnterpriseRevenueLoad {
    QVariantMap revenue;
    QVariantMap accounts;
    QVariantMap fx;
    QVariantMap preview;
};

struct EnterpriseRevenueAnswer {
    int status = 0;
    QVariantMap payload;
};

class EnterpriseRevenueService
{
public:
    static inline const QString revenuePath = QStringLiteral("/v1/root/revenue-accounts");
    static inline const QString accountsPath = QStringLiteral("/v1/money/accounts");
    static inline const QString fxPath = QStringLiteral("/v1/root/money/fx-inventory");
    static inline const QString previewPath = QStringLiteral("/v1/root/revenue-accounts/activation-preview");
    static inline const QString preflightPath = QStringLiteral("/v1/root/revenue-accounts/preflight");
    static inline const QString usersPath = QStringLiteral("/v1/root/users");

    explicit EnterpriseRevenueService(HttpClient &client);

    // The four reads of the screen, sent together; any failure fails all.
    QCoro::Task<EnterpriseRevenueLoad> load() const;
    QCoro::Task<QVariantMap> read(QString path) const;
    QCoro::Task<QVariantMap> members(QString accountId) const;
    QCoro::Task<QVariantMap> reservePreflight(QString accountId) const;
    QCoro::Task<QVariantMap> users(QString search) const;
    // One confirmed write, sent once for `actorId`.
    QCoro::Task<EnterpriseRevenueAnswer> send(QString path, QVariantMap body, QString actorId) const;

    static QString accountPath(const QString &accountId, const QString &tail = QString());

private:
    HttpClient &client_;
};
