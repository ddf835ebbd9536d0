#pragma once

// One table row per facade operation: the call on a probe facade, what must
// reach the fake wallet service, and what the operation must hand back.

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <functional>

inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A well-formed bearer token naming `userId`, valid until 2100.
inline QString jwtFor(const QString &userId)
{
    const auto encode = [](const QByteArray &data) {
        return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return encode(R"({"alg":"HS256","typ":"JWT"})") + u'.'
        + encode(QStringLiteral(R"({"user_id":"%1","jti":"%2","exp":4102444800})").arg(userId, QString(32, u'a')).toUtf8())
        + u'.' + encode("signature");
}

template<typename Probe>
using OperationCall = std::function<QCoro::Task<OrderedJson>(Probe &)>;

// What an operation did: the answer it handed back (as JSON), or the
// message and code of the WalletException it raised.
struct OperationRun {
    bool threw = false;
    QString message;
    QString code;
    OrderedJson result;
};

template<typename Probe>
OperationRun runOperation(Probe &probe, const OperationCall<Probe> &call)
{
    OperationRun run;
    try {
        run.result = runTask(call(probe));
    } catch (const WalletException &e) {
        run.threw = true;
        run.message = e.message();
        run.code = e.errorCode().value_or(QString());
    }
    return run;
}

inline OrderedJson parsed(const QByteArray &json)
{
    return json.isEmpty() ? OrderedJson() : OrderedJson::parse(json).value_or(OrderedJson());
}

inline void addOperationColumns()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");   // raw encoded query, "" for none
    QTest::addColumn<QByteArray>("body");    // exact compact JSON, "" for no body
    QTest::addColumn<QByteArray>("answer");  // what the service answers
    QTest::addColumn<QByteArray>("result");  // what the operation hands back as JSON
    QTest::addColumn<QString>("error");      // message when the operation must fail
}

// Checks the one request (or none when `error` is given and `method` empty).
inline void checkRequest(const FakeWalletService &service, const OperationRun &run, const QByteArray &method,
                         const QByteArray &path, const QByteArray &query, const QByteArray &body,
                         const QByteArray &result, const QString &error)
{
    if (method.isEmpty()) {
        QVERIFY2(service.requests().isEmpty(), "nothing may be sent");
    } else {
        QCOMPARE(service.requests().size(), 1);
        const RecordedRequest &request = service.requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(request.rawQuery, query);
        QCOMPARE(request.body, body);
        if (!body.isEmpty())
            QVERIFY(request.header("content-type").startsWith("application/json"));
    }
    if (!error.isEmpty()) {
        QVERIFY2(run.threw, "the operation must fail");
        if (error.endsWith(QStringLiteral(": ")))
            QVERIFY2(run.message.startsWith(error) && run.message.size() > error.size(), qPrintable(run.message));
        else
            QCOMPARE(run.message, error);
        return;
    }
    QVERIFY2(!run.threw, qPrintable(run.message));
    QCOMPARE(run.result.serialize(), parsed(result).serialize());
}
