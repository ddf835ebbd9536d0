#pragma once

// The requests of the enterprise revenue screen, over the one HTTP client.
// Stateless: every call returns the service's payload or throws the
// client's failure.

#include "client/outcomes/write_outcome.h"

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
    // One confirmed write for `actorId`, through the write door: its
    // outcome, never thrown. `item` is what the screen shows it on.
    QCoro::Task<WriteOutcome> send(QString path, QVariantMap body, QString actorId, QString item) const;
    // The key the write of `body` on `path` goes under, drawn by the door in
    // the FX movement's form when none is kept for it, before the screen
    // records the movement with it.
    QCoro::Task<QString> fxKey(QString path, QVariantMap body, QString actorId, QString item) const;
    // What the screen holds a write on while its outcome is not confirmed.
    static inline const QString itemFamily = QStringLiteral("revenue-action:");

    // The screen's data was read again: its writes left unconfirmed take
    // actions again.
    void releaseUnsettled() const;

    static QString accountPath(const QString &accountId, const QString &tail = QString());

private:
    HttpClient &client_;
};
