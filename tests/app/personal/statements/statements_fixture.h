#pragma once

// The statement service and page over the fake wallet service: user-1
// signed in and unlocked, the money accounts holder loaded with acc-1
// (active) and acc-2, both open to statements, and the answers of the
// statement routes built from small records. A real PDF for downloads.

#include "app/foundation/accounts/accounts_fixture.h"
#include "app/foundation/shell/session_holder_fixture.h"
#include "support/test_keychain.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "platform/file_selector.h"
#include "platform/keychain_secure_store.h"
#include "personal/statements/account_statement_screen_state.h"
#include "personal/statements/account_statement_service.h"
#include "support/wait_budget.h"

#include <QBuffer>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

#include <memory>

namespace StatementsFixture {

inline const QByteArray statementsPath = "/v1/money/accounts/acc-1/statements";
inline const QString quoteId = QString(64, QLatin1Char('a'));

inline QString statementId(int n)
{
    return QStringLiteral("0000000%1-aaaa-4bbb-8ccc-0123456789ab").arg(n % 10);
}

inline QJsonObject statement(int n, const QString &from = QStringLiteral("2025-01-01"),
                             const QString &to = QStringLiteral("2025-01-31"), const QString &currency = QStringLiteral("USD"),
                             const QString &account = QStringLiteral("acc-1"))
{
    return {{"statement_id", statementId(n)}, {"account_id", account},        {"currency", currency},
            {"period_from", from},            {"period_to", to},              {"issued_at", "2025-02-01T08:15:00Z"},
            {"entry_count", 12 + n},          {"fee_currency", currency},     {"fee_amount", currency == u"CDF" ? "2850" : "1.5"}};
}

inline void addPricing(QJsonObject &object, const QString &currency = QStringLiteral("USD"))
{
    object.insert("account_tier_code", "silver");
    object.insert("pricing_tier_code", "silver");
    object.insert("pricing_month_limit", 12);
    object.insert("fee_usd", "1.5");
    if (currency == u"CDF")
        object.insert("exchange_rate", "2850.50");
}

inline QJsonObject historyReply(const QJsonArray &statements, bool hasMore = false, bool canIssue = true)
{
    QJsonObject reply{{"success", true}, {"statements", statements}, {"has_more", hasMore},
                      {"available", true}, {"can_issue", canIssue}};
    addPricing(reply);
    return reply;
}

inline QJsonObject termsReply(const QString &from, const QString &to, const QString &currency = QStringLiteral("USD"),
                              const QDateTime &expiry = QDateTime::currentDateTimeUtc().addSecs(600))
{
    QJsonObject reply{{"success", true},
                      {"account_id", "acc-1"},
                      {"quote_id", quoteId},
                      {"expires_at", expiry.toString(Qt::ISODateWithMs)},
                      {"currency", currency},
                      {"period_from", from},
                      {"period_to", to},
                      {"fee_currency", currency},
                      {"total_debited", currency == u"CDF" ? "4275.75" : "1.5"}};
    addPricing(reply, currency);
    return reply;
}

// A PDF drawn by Qt's own writer.
inline QByteArray realPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Relevé"));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Relevé Zorvane · USD"));
    }
    return bytes;
}

inline FakeResponse pdfAnswer(const QByteArray &body, const QByteArray &type = "application/pdf")
{
    return FakeResponse::raw(200, body, type);
}

inline QJsonObject accountRow(const QString &id, const QString &label, bool history = true, bool spend = true)
{
    QJsonObject row = AccountsFixture::row(id, label);
    row.insert("permissions", QJsonObject{{"view", true}, {"history", history}, {"spend", spend}});
    row.insert("account_version", 4);
    row.insert("membership_version", 2);
    return row;
}

// Signed-in user-1 with the two accounts loaded, acc-1 active.
struct Fixture {
    explicit Fixture(SecureStore *store, QJsonObject one = accountRow(QStringLiteral("acc-1"), QStringLiteral("Compte courant")),
                     QJsonObject two = accountRow(QStringLiteral("acc-2"), QStringLiteral("Épargne")))
        : secure(store)
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        rows = QJsonArray{one, two};
        serveAccounts(QStringLiteral("acc-1"), 3);
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        started = started && QTest::qWaitFor([this] { return !accounts->isLoading(); }, zorvane::testing::waitBudget(5000))
            && accounts->sourceAccountId() == QStringLiteral("acc-1");
    }

    void serveAccounts(const QString &active, int version)
    {
        QJsonObject activeRow;
        for (const QJsonValue &row : rows) {
            if (row.toObject().value("account_id").toString() == active)
                activeRow = row.toObject();
        }
        session.service.on("GET", "/v1/money/bootstrap",
                           AccountsFixture::wrapped(AccountsFixture::bootstrap(
                               rows, AccountsFixture::context(active, version, activeRow))));
        session.service.on("POST", "/v1/money/context",
                           AccountsFixture::wrapped(AccountsFixture::context(active, version + 1, activeRow)));
    }

    StatementScope scope() const { return {QStringLiteral("user-1"), QStringLiteral("acc-1")}; }
    AccountStatementService service() { return AccountStatementService(session.client, secure); }
    FakeWalletService &fake() { return session.service; }

    StatementHolders holders(FileSelector *files = nullptr)
    {
        StatementHolders h;
        h.auth = session.auth.get();
        h.accounts = accounts.get();
        h.client = &session.client;
        h.secureStore = secure;
        h.files = files;
        return h;
    }

    SessionHolderFixture session;
    SecureStore *secure = nullptr;
    QJsonArray rows;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    bool started = false;
};

} // namespace StatementsFixture
