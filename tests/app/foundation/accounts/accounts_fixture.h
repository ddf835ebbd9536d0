#pragma once

// The money accounts holder over the fake wallet service: one HTTP client
// signed in as user-1 (with a refresh token) and the service's money answers, built from small
// account rows.

#include "foundation/accounts/money_accounts_provider.h"
#include "client/core/http_client.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "app/foundation/wallet/wallet_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace AccountsFixture {

using WalletFixture::jwt;

// A 15-digit number made of the id's digits.
inline QString numberFor(const QString &id)
{
    QString digits;
    for (const QChar c : id) {
        if (c.isDigit())
            digits.append(c);
    }
    return QStringLiteral("243000000000") + digits.right(3).rightJustified(3, QLatin1Char('0'));
}

inline QJsonObject row(const QString &id, const QString &label, const QString &product = QStringLiteral("money"),
                       const QString &status = QStringLiteral("active"))
{
    return QJsonObject{
        {"account_id", id},
        {"label", label},
        {"zorvane_account_number", numberFor(id)},
        {"product", product},
        {"status", status},
        {"tier_code", "standard"},
        {"permissions", QJsonObject{{"view", true}, {"spend", true}, {"approve", false}}},
        {"positions",
         QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "125.5"}, {"account_role", "wallet"}, {"status", "active"}},
                    QJsonObject{{"currency", "CDF"}, {"balance", "35000"}, {"account_role", "wallet"}, {"status", "active"}}}},
    };
}

inline QJsonObject context(const QJsonValue &activeId, int version, const QJsonValue &account = QJsonValue::Null)
{
    return QJsonObject{{"active_account_id", activeId}, {"context_version", version}, {"account", account}};
}

inline FakeResponse wrapped(const QJsonObject &data)
{
    return FakeResponse::json(QJsonObject{{"success", true}, {"data", data}});
}

// A raw payload text inside the envelope, for values Qt's JSON cannot write
// (a version of 1.5, say).
inline FakeResponse wrappedRaw(const QByteArray &data)
{
    return FakeResponse::raw(200, R"({"success":true,"data":)" + data + "}");
}

inline QJsonObject bootstrap(const QJsonArray &accounts, const QJsonObject &context)
{
    return QJsonObject{{"accounts", accounts}, {"context", context}};
}

struct Fixture {
    Fixture()
    {
        service.start();
        http.init(service.baseUrl());
        runTask(http.saveToken(jwt(QStringLiteral("user-1")), QStringLiteral("user-1"), QStringLiteral("refresh-1")));
    }

    // The personal user's two accounts, acc-1 active at version 3.
    void serveTwoAccounts()
    {
        const QJsonObject one = row(QStringLiteral("acc-1"), QStringLiteral("Compte courant"));
        const QJsonObject two = row(QStringLiteral("acc-2"), QStringLiteral("Épargne"));
        service.on("GET", "/v1/money/bootstrap",
                   wrapped(bootstrap(QJsonArray{one, two}, context(QStringLiteral("acc-1"), 3, one))));
    }

    // Binds user-1 and waits for the first load.
    void bindAndLoad(bool root = false, bool agent = false)
    {
        provider.bindActor(QStringLiteral("user-1"), root, agent, http.sessionEpoch());
        QTRY_VERIFY(!provider.isLoading());
    }

    FakeWalletService service;
    HttpClient http;
    MoneyAccountsProvider provider{http};
};

} // namespace AccountsFixture
