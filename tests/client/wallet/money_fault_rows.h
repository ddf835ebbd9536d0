#pragma once

// The money faults, run over the rows of every facade operation table: an
// operation whose sent request the client's classification calls money
// must read a 5xx, a garbled 2xx or a dropped answer as uncertain, and a
// resend must carry the key of the first attempt. The rows come from each
// table's own data function, so an operation added to a table joins here
// by itself; the classification is asked about what actually went out.

#include "client/core/http_client.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/financial_intent_operations.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

struct MoneyFault {
    const char *name;
    FakeResponse answer;
};

inline QList<MoneyFault> moneyFaults()
{
    return {
        {"500", FakeResponse::json(500, {{"error", "Erreur interne"}})},
        {"502", FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html")},
        {"503", FakeResponse::json(503, {{"error", "Service indisponible"}, {"error_code", "maintenance"}})},
        {"504", FakeResponse::raw(504, "<html>Gateway Timeout</html>", "text/html")},
        {"garbled 200", FakeResponse::raw(200, "{\"success\":tr")},
        {"dropped answer", FakeResponse::dropped()},
    };
}

// The key a request carries: its Idempotency-Key header, else its body's
// `idempotency_key`.
inline QByteArray sentKey(const RecordedRequest &request)
{
    if (request.hasHeader("idempotency-key"))
        return request.header("idempotency-key");
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    return body.isObject() ? body.object().value(QStringLiteral("idempotency_key")).toString().toUtf8() : QByteArray();
}

inline bool classifiedMoney(const RecordedRequest &request)
{
    const std::optional<OrderedJson> body =
        request.body.isEmpty() ? std::nullopt : OrderedJson::parse(request.body);
    QString path = QString::fromUtf8(request.path);
    if (!request.rawQuery.isEmpty())
        path += u'?' + QString::fromUtf8(request.rawQuery);
    return OperationSpec::uncertainAfterSending(request.method, path, body);
}

// One attempt of a row's call on a client of the fake service; it throws
// what the operation throws.
using MoneyAttempt = std::function<void(HttpClient &)>;
using MoneyClientSetup = std::function<void(HttpClient &)>;

// `answer` is what the service says to the resend.
inline void checkMoneyFaults(const MoneyAttempt &attempt, const QByteArray &answer,
                             const MoneyClientSetup &setup = nullptr)
{
    for (const MoneyFault &fault : moneyFaults()) {
        FakeWalletService service;
        QVERIFY(service.start());
        int seen = 0;
        const FakeResponse faulty = fault.answer;
        service.setFallback([&seen, faulty, answer](const RecordedRequest &) {
            return seen++ == 0 ? faulty : FakeResponse::raw(200, answer);
        });
        HttpClient http;
        http.init(service.baseUrl());
        if (setup)
            setup(http);
        bool uncertain = false;
        try {
            attempt(http);
        } catch (const FinancialIntentUncertainException &) {
            uncertain = true;
        } catch (...) {
        }
        if (service.requests().isEmpty())
            return; // refused before sending: nothing to be uncertain about
        const RecordedRequest first = service.requests().first();
        const QByteArray where = QByteArray(fault.name) + " on " + first.method + ' ' + first.path;
        if (!classifiedMoney(first)) {
            // The classification decides both ways: what it does not call
            // money is read as the service answered it.
            QVERIFY2(!uncertain, where.constData());
            return;
        }
        QVERIFY2(uncertain, ("not uncertain: " + where).constData());
        const QByteArray key = sentKey(first);
        QVERIFY2(!key.isEmpty(), ("no key: " + where).constData());
        try {
            attempt(http);
        } catch (...) {
        }
        QVERIFY2(service.requests().size() == 2, ("no resend: " + where).constData());
        QVERIFY2(sentKey(service.requests().at(1)) == key, ("a new key on the resend: " + where).constData());
    }
}

// The same over a table built with addOperationColumns (operation_rows.h).
template<typename Probe>
void checkMoneyFaultsOfRow()
{
    using Call = std::function<QCoro::Task<OrderedJson>(Probe &)>;
    QFETCH(Call, call);
    QFETCH(QByteArray, answer);
    const Call row = call;
    checkMoneyFaults([row](HttpClient &http) {
        Probe probe(http);
        runTask(row(probe));
    }, answer);
}
