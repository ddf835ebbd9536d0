// The loans client over the fake wallet service: how an answer becomes a
// map or the failure the page shows, the user it is sent for, and the other
// party of a proposal accepted only as another user's current account.

#include "app/personal/payments/payments_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/trust/debt_service.h"

#include <QTest>

namespace {

// The fixture's session is signed in as this user: calls made for it go out, while one for
// `user-2` is refused before sending. It also serves as the forbidden `user_id` in the
// counterparty rows.
const QString actor = QStringLiteral("user-1");

QJsonObject party(const QString &user, const QString &account, const QString &name, const QString &number)
{
    return QJsonObject{{"user_id", user}, {"account_id", account}, {"display_name", name}, {"account_number", number}};
}

// The failure a task ended with: its message, status and code.
struct Failure {
    QString message;
    // Kept optional so that a failure without an HTTP status stays distinct: the 409 row would
    // fail on an empty value as well as on another number.
    std::optional<int> status;
    std::optional<QString> code;
};

// Turns the expected exception into a value the test can compare. A successful result is discarded
// and gives `nullopt`, so callers check the optional before reading it. Only `WalletException` is
// caught; another exception type escapes and fails the test.
template<typename T>
std::optional<Failure> failureOf(QCoro::Task<T> task)
{
    try {
        // `runTask` has to stay inside the `try`, since the failure of the task surfaces here and
        // not where the task was created.
        runTask(std::move(task));
    } catch (const WalletException &error) {
        return Failure{error.message(), error.statusCode(), error.errorCode()};
    }
    return std::nullopt;
}

} // namespace

// The answers of the table, by their row.

class DebtServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with `answers()` by the `_data` suffix. Each row must stream its values
    // in the order and with the types of the columns, and `QFETCH` finds them by column name.
    void answers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message"); // empty: a map comes back
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("readKey");
        // The returned map is the inner `data` object: `agreements` exists only there, so
        // returning the whole answer would fail the key check.
        QTest::newRow("data object") << FakeResponse::raw(200, R"({"success":true,"data":{"agreements":[]}})")
                                     << QString() << 0 << QString() << QStringLiteral("agreements");
        // With `data` holding the list `[1]`, there is no inner object to return, so the outer one
        // comes back and `agreements` is found beside `data`.
        QTest::newRow("data list: the outer object")
            << FakeResponse::raw(200, R"({"success":true,"data":[1],"agreements":[]})") << QString() << 0
            << QString() << QStringLiteral("agreements");
        // HTTP 200 alone is not success: `success: false` raises a failure, with a default
        // sentence when the server gives none.
        QTest::newRow("refused without words")
            << FakeResponse::raw(200, R"({"success":false})") << QStringLiteral("Cette action n’a pas été confirmée.")
            << 0 << QString() << QString();
        QTest::newRow("refused with a message")
            << FakeResponse::raw(200, R"({"success":false,"message":"Accord introuvable."})")
            << QStringLiteral("Accord introuvable.") << 0 << QString() << QString();
        QTest::newRow("not an object") << FakeResponse::raw(200, R"([1,2])")
                                       << QStringLiteral("La réponse du serveur est incomplète.") << 0 << QString()
                                       << QString();
        // Here the sentence comes from `error`, where the refused 200 above has it in `message`,
        // and `error_code` reaches the caller unchanged.
        QTest::newRow("409 with error and code")
            << FakeResponse::raw(409, R"({"error":"Conditions modifiées.","error_code":"terms_changed"})")
            << QStringLiteral("Conditions modifiées.") << 409 << QStringLiteral("terms_changed") << QString();
        // The plain text `oops` must not reach the page: the general connection sentence replaces
        // it, while status 500 is still kept.
        QTest::newRow("500 without a readable body")
            << FakeResponse::raw(500, "oops", "text/plain")
            << QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.") << 500 << QString()
            << QString();
        QTest::newRow("dropped") << FakeResponse::dropped()
                                 << QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.")
                                 << -1 << QString() << QString();
    }

    void answers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, readKey);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The answer is registered before the call. `get` without a path asks for `/v1/debts`
        // itself.
        f.service().on("GET", "/v1/debts", answer);
        DebtService service(f.session.client);
        if (message.isEmpty()) {
            const OrderedJson map = runTask(service.get(actor));
            QVERIFY(map.contains(readKey));
        } else {
            const std::optional<Failure> failure = failureOf(service.get(actor));
            QVERIFY(failure);
            QCOMPARE(failure->message, message);
            // Rows with 0 or -1 leave the status unchecked; only 409 and 500 are compared.
            if (status > 0)
                QCOMPARE(failure->status, std::optional<int>(status));
            // An absent code and an empty one count as equal here, so rows without a code simply
            // give an empty string.
            QCOMPARE(failure->code.value_or(QString()), code);
        }
        // A read may be tried again by the HTTP client after a dropped answer.
        QVERIFY(f.service().countOf("GET", "/v1/debts") >= 1);
    }

    // The HTTP client refuses a call made for another user: nothing leaves.
    void callsGoOnlyForTheSignedInUser()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // This answer has no `success` field, and the call for the signed-in user below still
        // completes: the field is not required.
        f.service().on("POST", "/v1/debts/quote", FakeResponse::json({{"agreement", QJsonObject{}}}));
        DebtService service(f.session.client);
        QVERIFY(failureOf(service.post(QStringLiteral("user-2"), QStringLiteral("/quote"), OrderedJson::object())));
        // The zero is checked before the allowed call, because the count adds up over the test.
        // The later count of 1 shows that the route matches, so this zero really means nothing was
        // sent.
        QCOMPARE(f.service().countOf("POST", "/v1/debts/quote"), 0);
        runTask(service.post(actor, QStringLiteral("/quote"), OrderedJson::object()));
        QCOMPARE(f.service().countOf("POST", "/v1/debts/quote"), 1);
        // The slash and the space inside the id are percent-encoded, so `a/b c` stays one path
        // segment after the leading slash.
        QCOMPARE(DebtService::idPath(QStringLiteral("a/b c")), QStringLiteral("/a%2Fb%20c"));
    }

    void counterpartyIsAnotherUsersCurrentAccount_data()
    {
        QTest::addColumn<QJsonValue>("counterparty");
        QTest::addColumn<bool>("accepted");
        // The only accepted row. The spaces around the name are deliberate: the test expects
        // `Bintou K.` back, trimmed.
        QTest::newRow("another user") << QJsonValue(party("user-2", "acc-9", "  Bintou K. ", "243000000000002"))
                                      << true;
        // Everything but `user_id` would pass, so the refusal rests on the party being the caller.
        QTest::newRow("the user himself") << QJsonValue(party(actor, "acc-9", "Amani", "243000000000002")) << false;
        // 18 digits, against the 15 of the accepted number.
        QTest::newRow("18-digit alias") << QJsonValue(party("user-2", "acc-9", "Bintou", "100243000000000002"))
                                        << false;
        QTest::newRow("blank name") << QJsonValue(party("user-2", "acc-9", "   ", "243000000000002")) << false;
        QTest::newRow("no account id") << QJsonValue(party("user-2", "", "Bintou", "243000000000002")) << false;
        // A double holds this value exactly, so the refusal comes from the JSON type and not from
        // lost digits: the number must arrive as a string.
        QTest::newRow("numeric number") << QJsonValue(QJsonObject{{"user_id", "user-2"}, {"account_id", "acc-9"},
                                                                  {"display_name", "Bintou"},
                                                                  {"account_number", 243000000000002.0}})
                                        << false;
        QTest::newRow("missing") << QJsonValue() << false;
    }

    void counterpartyIsAnotherUsersCurrentAccount()
    {
        QFETCH(QJsonValue, counterparty);
        QFETCH(bool, accepted);
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject answer{{"success", true}};
        if (!counterparty.isUndefined())
            answer.insert("counterparty", counterparty);
        f.service().on("POST", "/v1/debts/resolve-counterparty", FakeResponse::json(answer));
        DebtService service(f.session.client);
        OrderedJson target = OrderedJson::object();
        target.set(QStringLiteral("counterparty_reference"), OrderedJson(QStringLiteral("243000000000002")));
        target.set(QStringLiteral("counterparty_source"), OrderedJson(QStringLiteral("number")));
        if (accepted) {
            const DebtCounterparty resolved = runTask(service.resolveCounterparty(actor, QStringLiteral("CDF"), target));
            QCOMPARE(resolved.displayName(), QStringLiteral("Bintou K."));
            OrderedJson quoted = OrderedJson::object();
            quoted.set(QStringLiteral("user_id"), OrderedJson(QStringLiteral("user-2")));
            quoted.set(QStringLiteral("account_id"), OrderedJson(QStringLiteral("acc-9")));
            quoted.set(QStringLiteral("account_number"), OrderedJson(QStringLiteral("243000000000002")));
            // The quoted party carries no `display_name`, so a match does not depend on the name.
            QVERIFY(resolved.matches(quoted));
            // The same user with another money account is not the party verified.
            quoted.set(QStringLiteral("account_id"), OrderedJson(QStringLiteral("acc-10")));
            QVERIFY(!resolved.matches(quoted));
        } else {
            const std::optional<Failure> failure =
                failureOf(service.resolveCounterparty(actor, QStringLiteral("CDF"), target));
            QVERIFY(failure);
            // Whatever is wrong with the party, the page gets this one sentence.
            QCOMPARE(failure->message, QStringLiteral("Ce compte Money personnel n’a pas pu être confirmé."));
        }
        // Checked for accepted and refused rows alike: the refusal comes from reading the answer,
        // after the request has gone out.
        const QJsonObject sent = f.service().requestsTo("POST", "/v1/debts/resolve-counterparty").value(0).json();
        QCOMPARE(sent.value("currency").toString(), QStringLiteral("CDF"));
        QCOMPARE(sent.value("counterparty_source").toString(), QStringLiteral("number"));
        // The currency is added to what is sent, not to the caller's object, which can be used
        // again unchanged.
        QVERIFY(!target.contains(u"currency"));
    }
};

// Runs the tests with a `QCoreApplication`, so no display is needed. The `.moc` include below is
// required because the `Q_OBJECT` class is defined in a source file.
QTEST_GUILESS_MAIN(DebtServiceTest)
#include "tst_debt_service.moc"
