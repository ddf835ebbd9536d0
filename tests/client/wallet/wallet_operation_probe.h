#pragma once

// A facade over the fake wallet service for tables of operations: each row
// calls one operation, and the probe checks what went over the wire.

#include "client/core/http_client.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_bill_operations.h"
#include "client/wallet/wallet_contact_operations.h"
#include "client/wallet/wallet_transfer_operations.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

class OperationProbe : public WalletTransferOperations, public WalletContactOperations, public WalletBillOperations
{
public:
    OperationProbe(HttpClient &http, bool compact = false) : WalletServiceBase(http, compact, HttpClientTestAccess::part()) {}
};

using ProbeCall = std::function<void(OperationProbe &)>;
using ExpectedHeaders = QList<QPair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(ProbeCall)
Q_DECLARE_METATYPE(ExpectedHeaders)

inline QString probeJwt(const QString &userId)
{
    const auto encode = [](const QByteArray &data) {
        return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return encode(R"({"alg":"HS256","typ":"JWT"})") + u'.'
        + encode(QStringLiteral(R"({"user_id":"%1","jti":"%2","exp":4102444800})")
                     .arg(userId, QString(32, u'a')).toUtf8())
        + u'.' + encode("signature");
}

// The rows of every table: the call, then what the service must receive.
// `body` is compact JSON compared as JSON values (so a number and a text
// differ); "-" means no body at all and "*" means not compared.
inline void addProbeColumns()
{
    QTest::addColumn<ProbeCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<ExpectedHeaders>("headers");
}

inline bool sameJson(const QByteArray &actual, const QByteArray &expected)
{
    QJsonParseError e1, e2;
    const QJsonDocument a = QJsonDocument::fromJson(actual, &e1);
    const QJsonDocument b = QJsonDocument::fromJson(expected, &e2);
    if (e2.error != QJsonParseError::NoError)
        qWarning() << "bad expected JSON" << expected;
    return e1.error == QJsonParseError::NoError && a == b;
}

// The signed-in user "actor-1" on a client bound to the fake service.
struct ProbeFixture {
    FakeWalletService service;
    HttpClient http;
    bool ready = false;

    explicit ProbeFixture(const QByteArray &answer = R"({"success":true,"data":{"id":"x","transaction_id":"tx-1"},"transactions":[],"platform_stats":{}})")
    {
        if (!service.start())
            return;
        service.setFallback([answer](const RecordedRequest &) { return FakeResponse::raw(200, answer); });
        http.init(service.baseUrl());
        runTask(http.saveToken(probeJwt(QStringLiteral("actor-1")), QStringLiteral("actor-1")));
        ready = true;
    }
};

// Runs the row's call and checks the one request it sent.
inline void checkProbeRow()
{
    QFETCH(ProbeCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QFETCH(ExpectedHeaders, headers);

    ProbeFixture fixture;
    QVERIFY(fixture.ready);
    OperationProbe probe(fixture.http);
    call(probe);
    QCOMPARE(fixture.service.requests().size(), 1);
    const RecordedRequest request = fixture.service.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.rawQuery, query);
    if (body == "-")
        QVERIFY2(request.body.isEmpty(), request.body.constData());
    else if (body != "*")
        QVERIFY2(sameJson(request.body, body), request.body.constData());
    for (const auto &[name, value] : headers)
        QCOMPARE(request.header(name), value);
}

// A write of a probe table answered 200 {"success": false, "error": …}:
// the facade never hands it back as an answer; it throws the service's
// refusal, in its words. A write the table adds joins by itself.
inline void checkProbeRefusalInA2xx()
{
    QFETCH(ProbeCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    if (method == "GET")
        QSKIP("a read");
    const std::optional<OrderedJson> sent =
        body == "-" || body == "*" ? std::nullopt : OrderedJson::parse(body);
    if (OperationSpec::isReadStep(method, QString::fromUtf8(QByteArray::fromPercentEncoding(path)), sent))
        QSKIP("a read step");
    const QString refusal = QStringLiteral("Refusé par le test.");
    ProbeFixture fixture;
    QVERIFY(fixture.ready);
    fixture.service.setFallback([refusal](const RecordedRequest &) {
        return FakeResponse::json(QJsonObject{{"success", false}, {"error", refusal}});
    });
    OperationProbe probe(fixture.http);
    bool refused = false;
    QString other;
    try {
        call(probe);
    } catch (const WriteRefusedException &e) {
        refused = e.message() == refusal && e.statedByService();
        other = e.message();
    } catch (const WalletException &e) {
        other = e.message();
    } catch (...) {
        other = QStringLiteral("another failure");
    }
    QCOMPARE(fixture.service.requests().size(), 1);
    QVERIFY2(refused, other.isEmpty() ? "a refusal inside a 2xx was handed back as an answer" : qPrintable(other));
}
