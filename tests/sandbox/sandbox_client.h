#pragma once

// A client of the sandbox as the program has one: its own stores, its HTTP
// client and the services over it, and the steps the state holders take
// (sign-in, binding the money context). The end-to-end tests build their
// steps on it; app-level steps drive the screen states over the same client.

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/wallet/wallet_service.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/http_client_test_access.h"
#include "support/task_runner.h"

#include <QDateTime>

// The demo users these tests follow, as the sandbox seeds them.
namespace sandbox_demo {

const QString password = QStringLiteral("Demo2026!");
const QString pin = QStringLiteral("1234");

struct Demo {
    QString email;
    QString id;
    QString accountNumber;
};
const Demo amani{QStringLiteral("amani@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0001-4a00-8000-000000000001"),
                 QStringLiteral("243000000000017")};
const Demo bintou{QStringLiteral("bintou@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0002-4a00-8000-000000000002"),
                  QStringLiteral("243000000000025")};
const Demo boutique{QStringLiteral("boutique@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0003-4a00-8000-000000000003"),
                    QStringLiteral("243000000000033")};

const Demo agence{QStringLiteral("agence@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0004-4a00-8000-000000000004"),
                  QStringLiteral("243000000000041")};
const Demo cabine{QStringLiteral("cabine@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0005-4a00-8000-000000000005"),
                  QStringLiteral("243000000000058")};
const Demo banque{QStringLiteral("banque@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0006-4a00-8000-000000000006"),
                  QStringLiteral("243000000000066")};
const Demo root{QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008"),
                QStringLiteral("243000000000082")};
// The second root, who proposed the changes root@ approves.
const Demo root2{QStringLiteral("root2@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0010-4a00-8000-000000000010"),
                 QStringLiteral("243000000000108")};
// The founder: a super administrator whose own money is his personal
// account (200 USD at the start).
const Demo fondateur{QStringLiteral("fondateur@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0009-4a00-8000-000000000009"),
                     QStringLiteral("243000000000090")};

// The loan Amani offered Bintou, as the sandbox seeds it.
const QString offeredLoan = QStringLiteral("7a5e3c10-0005-4b00-8000-000000000005");

// An exact balance text of the sandbox ("1250.5000", four decimals) in
// ten-thousandths, or -1 when it is not one.
inline qint64 balanceUnits(const QString &exact)
{
    const QStringList parts = exact.split(QLatin1Char('.'));
    if (parts.size() != 2 || parts[1].size() != 4)
        return -1;
    return parts[0].toLongLong() * 10000 + parts[1].toLongLong();
}

} // namespace sandbox_demo

// One client as the program has it: its own stores, its HTTP client and the
// services over it.
struct SandboxClient {
    MemorySecureStore secure;
    MemoryPreferencesStore preferences;
    HttpClient http;
    AuthService auth{http};
    WalletService wallet{http, false};
    QString accountId;
    qint64 contextVersion = 0;

    explicit SandboxClient(const QString &baseUrl)
    {
        http.setStorage(&secure, &preferences);
        http.init(baseUrl);
    }

    QJsonObject signIn(const sandbox_demo::Demo &who, std::optional<QString> code = std::nullopt)
    {
        return runTask(auth.login(who.email, sandbox_demo::password, std::move(code))).toQJson().toObject();
    }

    // What the money-accounts holder does at sign-in: read the bootstrap and
    // bind the active account.
    void bindMoneyContext()
    {
        const HttpResponse answer = runTask(http.get(QStringLiteral("/v1/money/bootstrap")));
        const OrderedJson context = answer.data.value(u"data").value(u"context");
        accountId = context.value(u"active_account_id").toString();
        contextVersion = context.value(u"context_version").numberText().toLongLong();
        http.bindBusinessAccount(accountId, contextVersion);
    }

    // The exact balance text of a currency in the active account.
    QString exactBalance(const QString &currency)
    {
        const HttpResponse answer = runTask(http.get(QStringLiteral("/v1/money/context")));
        const OrderedJson positions = answer.data.value(u"data").value(u"account").value(u"positions");
        for (const OrderedJson &position : positions.elements()) {
            if (position.value(u"currency").toString() == currency)
                return position.value(u"balance").toString();
        }
        return {};
    }

    // A transfer intent of 10 USD to Bintou from the bound account, priced
    // by `quote`, as the wallet holder records it before sending.
    FinancialIntent transferIntent(const OrderedJson &quote, const QString &userId)
    {
        OrderedJson body = FinancialIntentBodies::transfer(QStringLiteral("10"), QStringLiteral("USD"), QString(),
                                                           sandbox_demo::bintou.accountNumber);
        body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
        body.set(QStringLiteral("source_account_id"), OrderedJson(accountId));
        const OrderedJson presentation = OrderedJson::object({
            {QStringLiteral("amount"), OrderedJson(QStringLiteral("10.0000"))},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
        });
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return FinancialIntent(FinancialIntentScope(userId, QStringLiteral("individual"), accountId, contextVersion),
                               FinancialIntentKind::transfer, newIdempotencyKey(), canonicalFinancialJson(body),
                               canonicalFinancialJson(presentation), now, now);
    }
};

// Bintou's withdrawal ticket of 10 USD at Cabine Matonge, made on her phone:
// its code (and, when asked, its fee as the quote gave it).
inline QString bintouTicketAtMatonge(const QString &baseUrl, QString *fee = nullptr)
{
    using namespace sandbox_demo;
    static int made = 0;
    SandboxClient client(baseUrl);
    client.signIn(bintou);
    client.bindMoneyContext();
    OrderedJson quoteBody = OrderedJson::object();
    quoteBody.set(QStringLiteral("amount"), QStringLiteral("10"));
    quoteBody.set(QStringLiteral("currency"), QStringLiteral("USD"));
    quoteBody.set(QStringLiteral("source_account_id"), client.accountId);
    quoteBody.set(QStringLiteral("channel"), QStringLiteral("cabine"));
    quoteBody.set(QStringLiteral("agency_id"), cabine.id);
    const HttpResponse quote =
        runTask(HttpClientTestAccess::post(client.http, QStringLiteral("/v1/withdrawals/quote"), quoteBody));
    const OrderedJson quoteData = quote.data.value(u"quote");
    if (fee)
        *fee = quoteData.value(u"fee_amount").scalarText();
    OrderedJson ticketBody = OrderedJson::object();
    ticketBody.set(QStringLiteral("quote_id"), quoteData.value(u"quote_id").scalarText());
    ticketBody.set(QStringLiteral("source_account_id"), client.accountId);
    ticketBody.set(QStringLiteral("transaction_pin"), pin);
    ticketBody.set(QStringLiteral("idempotency_key"), QStringLiteral("walk-ticket-%1-%2")
                                                          .arg(QDateTime::currentMSecsSinceEpoch())
                                                          .arg(++made));
    const HttpResponse ticket =
        runTask(HttpClientTestAccess::post(client.http, QStringLiteral("/v1/withdrawals/tickets"), ticketBody));
    return ticket.data.value(u"ticket").value(u"ticket_code").toString();
}

// The USD balance of `who` as the service holds it, read by a client of its own.
inline QString demoUsdBalance(const QString &baseUrl, const sandbox_demo::Demo &who)
{
    SandboxClient client(baseUrl);
    client.signIn(who);
    client.bindMoneyContext();
    return client.exactBalance(QStringLiteral("USD"));
}



// An organization's books as its owner reads them: what its movements add
// up to in `currency` (credits less debits) against its balance. Empty when
// they agree; otherwise the two figures and the movements read.
inline QString organizationBooksGap(const QString &baseUrl, const sandbox_demo::Demo &owner, const QString &organization,
                                    const QString &currency)
{
    SandboxClient client(baseUrl);
    client.signIn(owner);
    const QString path = QStringLiteral("/v1/organizations/") + organization;
    const HttpResponse record = runTask(client.http.get(path));
    const OrderedJson organizationRecord = record.data.value(u"organization");
    const QString balanceKey = currency == u"CDF" ? QStringLiteral("balance_cdf") : QStringLiteral("balance_usd");
    const qint64 balance = sandbox_demo::balanceUnits(organizationRecord.value(balanceKey).toString());
    const HttpResponse movements = runTask(client.http.get(path + QStringLiteral("/transactions")));
    const OrderedJson list = movements.data.value(u"transactions");
    qint64 sum = 0;
    QStringList read;
    for (const OrderedJson &movement : list.elements()) {
        if (movement.value(u"currency").toString() != currency)
            continue;
        const qint64 units = sandbox_demo::balanceUnits(movement.value(u"amount").toString());
        const bool credit = movement.value(u"direction").toString() == u"credit";
        sum += credit ? units : -units;
        read << (credit ? QStringLiteral("+") : QStringLiteral("-")) + movement.value(u"amount").toString() + u' '
                    + movement.value(u"description").toString();
    }
    if (sum == balance)
        return {};
    return QStringLiteral("movements %1, balance %2: %3").arg(sum).arg(balance).arg(read.join(QStringLiteral("; ")));
}
