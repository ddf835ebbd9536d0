#pragma once

// The one reading of a write, run over the rows of every facade operation
// table: each write of a table is answered done, held for a second
// approval, refused inside a 2xx, unreadable, without its proof, 408, 409,
// 5xx, timed out and dropped, and must end as the outcome the client gives
// every screen. The rows come from each table's own data function, so a
// write added to a table joins here by itself.

#include "client/core/http_client.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/write_outcome.h"
#include "money_fault_rows.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <chrono>
#include <functional>

namespace write_outcome_rows {

using Kind = WriteOutcome::Kind;

inline const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Applied: return "applied";
    case Kind::Held: return "held";
    case Kind::Refused: return "refused";
    case Kind::NotConfirmed: return "not confirmed";
    }
    return "?";
}

// The answer with `members` set at its top and in its `data` object.
inline QJsonObject withMembers(QJsonObject answer, const QJsonObject &members)
{
    for (auto it = members.begin(); it != members.end(); ++it)
        answer.insert(it.key(), it.value());
    if (answer.value(QStringLiteral("data")).isObject()) {
        QJsonObject data = answer.value(QStringLiteral("data")).toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            data.insert(it.key(), it.value());
        answer.insert(QStringLiteral("data"), data);
    }
    return answer;
}

// The answer without any of `keys`, at its top or in its objects.
inline QJsonObject withoutKeys(QJsonObject answer, const QStringList &keys)
{
    for (const QString &key : keys)
        answer.remove(key);
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it.value().isObject())
            it.value() = withoutKeys(it.value().toObject(), keys);
    }
    return answer;
}

struct Case {
    const char *name;
    FakeResponse answer;
    Kind expected;
    QString text; // the text shown, when the case fixes it
    bool timesOut = false;
};

inline const QString heldText = QStringLiteral("Proposition enregistrée : un second root doit la valider.");
inline const QString refusalText = QStringLiteral("Refusé par le service.");
inline const QString conflictText = QStringLiteral("L’état a changé depuis votre lecture.");
inline const QString failedText = QStringLiteral("L’opération a échoué chez le fournisseur.");
inline const QString wrongPinText = QStringLiteral("PIN de transaction incorrect.");

inline bool holds(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("requires_second_approval")).toBool()
        || answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("requires_second_approval")).toBool();
}

inline QList<Case> casesFor(const QJsonObject &good, const QStringList &proof)
{
    QList<Case> cases = {
        {"2xx done", FakeResponse::json(good), holds(good) ? Kind::Held : Kind::Applied, {}},
        {"2xx held", FakeResponse::json(withMembers(good, {{"requires_second_approval", true}, {"message", heldText}})),
         Kind::Held, heldText},
        {"2xx success false",
         FakeResponse::json(withMembers(good, {{"success", false}, {"error", refusalText}})), Kind::Refused, refusalText},
        {"2xx error code alone", FakeResponse::json(QJsonObject{{"error_code", "limit_reached"}}), Kind::Refused,
         WriteOutcome::refusedText()},
        {"2xx unreadable", FakeResponse::raw(200, "{\"success\":tr"), Kind::NotConfirmed, operationUncertainText()},
        {"408", FakeResponse::json(408, {{"error", "Délai de la requête dépassé."}}), Kind::NotConfirmed,
         operationUncertainText()},
        {"409", FakeResponse::json(409, {{"error", conflictText}, {"error_code", "state_changed"}}), Kind::Refused,
         conflictText},
        {"500", FakeResponse::json(500, {{"error", "Erreur interne"}}), Kind::NotConfirmed, operationUncertainText()},
        {"502", FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html"), Kind::NotConfirmed,
         operationUncertainText()},
        {"2xx success as a text",
         FakeResponse::json(withMembers(good, {{"success", "false"}})), Kind::NotConfirmed, operationUncertainText()},
        {"2xx empty object", FakeResponse::json(QJsonObject()), Kind::NotConfirmed, operationUncertainText()},
        {"2xx list", FakeResponse::raw(200, "[1,2,3]"), Kind::NotConfirmed, operationUncertainText()},
        {"2xx html", FakeResponse::raw(200, "<html><body>OK</body></html>", "text/html"), Kind::NotConfirmed,
         operationUncertainText()},
        {"202 processing", FakeResponse::json(202, withMembers(good, {{"status", "processing"}})), Kind::Held, {}},
        {"2xx status failed",
         FakeResponse::json(withMembers(good, {{"status", "failed"}, {"message", failedText}})), Kind::Refused,
         failedText},
        {"403", FakeResponse::json(403, {{"error", wrongPinText}, {"error_code", "invalid_transaction_pin"}}),
         Kind::Refused, wrongPinText},
        {"time-out", FakeResponse::json(good).withDelay(900), Kind::NotConfirmed, operationUncertainText(), true},
        {"dropped", FakeResponse::dropped(), Kind::NotConfirmed, operationUncertainText()},
    };
    if (!proof.isEmpty())
        cases.append({"2xx without its proof", FakeResponse::json(withoutKeys(good, proof)),
                      holds(good) ? Kind::Held : Kind::NotConfirmed, holds(good) ? QString() : operationUncertainText()});
    return cases;
}

inline QStringList proofOf(const RecordedRequest &request)
{
    const std::optional<OrderedJson> body = request.body.isEmpty() ? std::nullopt : OrderedJson::parse(request.body);
    QString path = QString::fromUtf8(request.path);
    if (!request.rawQuery.isEmpty())
        path += u'?' + QString::fromUtf8(request.rawQuery);
    return OperationSpec::appliedProof(request.method, path, body);
}

using Attempt = std::function<QCoro::Task<OrderedJson>(HttpClient &)>;
using DoorAttempt = std::function<QCoro::Task<WriteOutcome>(HttpClient &)>;

inline void checkWriteOutcomes(const DoorAttempt &attempt, const QJsonObject &good, bool settledEndsKey);

// One write under every case. `good` is the answer the table gives it.
inline void checkWriteOutcomes(const Attempt &attempt, const QJsonObject &good)
{
    const Attempt write = attempt;
    checkWriteOutcomes(
        DoorAttempt([write](HttpClient &http) { return WriteOutcome::of(write(http)); }), good, false);
}

// The same for a write sent through the door; `settledEndsKey`: a definite
// outcome ends the key, so that the next intent goes under a new one.
inline void checkWriteOutcomes(const DoorAttempt &attempt, const QJsonObject &good, bool settledEndsKey)
{
    // The route's proof, from what the write sends.
    QStringList proof;
    bool asksRejection = false;
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([good](const RecordedRequest &) { return FakeResponse::json(good); });
        HttpClient http;
        http.init(service.baseUrl());
        runTask(attempt(http));
        if (service.requests().isEmpty())
            return; // refused before sending
        proof = proofOf(service.requests().first());
        const QByteArray body = service.requests().first().body.toLower();
        for (const char *word : {"\"reject", "\"refuse", "\"decline", "\"deny", "\"denied", "\"fail", "_failure\""})
            asksRejection = asksRejection || body.contains(word);
    }
    for (const Case &c : casesFor(good, proof)) {
        // A rejection the write asks for is answered with its word.
        if (QByteArray(c.name) == "2xx status failed" && asksRejection)
            continue;
        FakeWalletService service;
        QVERIFY(service.start());
        const FakeResponse first = c.answer;
        int seen = 0;
        service.setFallback([&seen, first, good](const RecordedRequest &) {
            return seen++ == 0 ? first : FakeResponse::json(good);
        });
        HttpClient http;
        http.init(service.baseUrl());
        if (c.timesOut)
            http.setDefaultReceiveTimeout(std::chrono::milliseconds(150));
        const WriteOutcome outcome = runTask(attempt(http));
        QVERIFY(!service.requests().isEmpty());
        const RecordedRequest sent = service.requests().first();
        const QByteArray where = QByteArray(c.name) + " on " + sent.method + ' ' + sent.path + ": "
            + kindName(outcome.kind()) + ", " + outcome.text().toUtf8();
        QVERIFY2(outcome.kind() == c.expected, where.constData());
        if (!c.text.isEmpty())
            QVERIFY2(outcome.text() == c.text, where.constData());
        QVERIFY2(!outcome.text().isEmpty(), where.constData());
        // Not confirmed: the same intent goes again only under its first key.
        const QByteArray key = sentKey(sent);
        if (c.expected == Kind::NotConfirmed && !key.isEmpty()) {
            if (c.timesOut)
                http.setDefaultReceiveTimeout(std::chrono::seconds(30));
            runTask(attempt(http));
            QVERIFY2(service.requests().size() >= 2, ("no resend: " + where).constData());
            QVERIFY2(sentKey(service.requests().last()) == key, ("a new key on the resend: " + where).constData());
        } else if (settledEndsKey && outcome.settled()) {
            // Settled: a new key; a refusal for now (409, 425, 429) keeps it
            // for the same intent's next send.
            QVERIFY2(!key.isEmpty(), ("no key: " + where).constData());
            runTask(attempt(http));
            QVERIFY2(service.requests().size() >= 2, ("not sent again: " + where).constData());
            if (outcome.endsKey())
                QVERIFY2(sentKey(service.requests().last()) != key, ("the settled key again: " + where).constData());
            else
                QVERIFY2(sentKey(service.requests().last()) == key, ("a new key after a refusal for now: " + where).constData());
        }
    }
}

} // namespace write_outcome_rows

// The same over a table built with addOperationColumns (operation_rows.h):
// its writes (POST, PUT, PATCH, DELETE) that the table answers with an object.
template<typename Probe>
void checkWriteOutcomesOfRow()
{
    using Call = std::function<QCoro::Task<OrderedJson>(Probe &)>;
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, answer);
    QFETCH(QString, error);
    if (method.isEmpty() || method == "GET" || !error.isEmpty())
        QSKIP("not a write the service answers");
    const QJsonDocument good = QJsonDocument::fromJson(answer);
    if (!good.isObject())
        QSKIP("not answered with an object");
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    const std::optional<OrderedJson> sent = body.isEmpty() ? std::nullopt : OrderedJson::parse(body);
    if (OperationSpec::isReadStep(method, QString::fromUtf8(QByteArray::fromPercentEncoding(path)), sent))
        QSKIP("a read step");
    const Call row = call;
    write_outcome_rows::checkWriteOutcomes(
        [row](HttpClient &http) -> QCoro::Task<OrderedJson> {
            Probe probe(http);
            co_return co_await row(probe);
        },
        good.object());
}

// A write of a table built with addOperationColumns answered 200
// {"success": false, "error": …}: the facade never hands it back as an
// answer; it throws the service's refusal, in its words, which reads as a
// refusal stated by the service. A write the table adds joins by itself.
template<typename Probe>
void checkRefusalInA2xxOfRow()
{
    using Call = std::function<QCoro::Task<OrderedJson>(Probe &)>;
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, error);
    if (method.isEmpty() || method == "GET" || !error.isEmpty())
        QSKIP("not a write the service answers");
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    const std::optional<OrderedJson> sent = body.isEmpty() ? std::nullopt : OrderedJson::parse(body);
    if (OperationSpec::isReadStep(method, QString::fromUtf8(QByteArray::fromPercentEncoding(path)), sent))
        QSKIP("a read step");
    QFETCH(QByteArray, answer);
    const QString refusal = QStringLiteral("Refusé par le test.");
    FakeWalletService service;
    QVERIFY(service.start());
    // A read the write makes first is answered as the table answers it.
    service.setFallback([answer, refusal](const RecordedRequest &request) {
        if (request.method == "GET")
            return FakeResponse::raw(200, answer);
        return FakeResponse::json(QJsonObject{{"success", false}, {"error", refusal}});
    });
    HttpClient http;
    http.init(service.baseUrl());
    Probe probe(http);
    std::exception_ptr failure;
    try {
        runTask(call(probe));
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(!service.requests().isEmpty());
    QVERIFY2(failure, "a refusal inside a 2xx was handed back as an answer");
    try {
        std::rethrow_exception(failure);
    } catch (const WriteRefusedException &refused) {
        QCOMPARE(refused.message(), refusal);
        QVERIFY(refused.statedByService());
    } catch (const WalletException &other) {
        QFAIL(qPrintable(QStringLiteral("not the service's refusal: ") + other.message()));
    } catch (...) {
        QFAIL("not the service's refusal");
    }
    const WriteOutcome outcome = WriteOutcome::ofFailure(failure);
    QCOMPARE(outcome.kind(), WriteOutcome::Kind::Refused);
    QCOMPARE(outcome.text(), refusal);
    QVERIFY(outcome.settled());
    QVERIFY(outcome.refusalAnswer().isObject());
}
