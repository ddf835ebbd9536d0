// The sandbox's own contract and its robustness, over plain HTTP against
// the real program: refusals are JSON, the service survives bad input,
// sessions rotate and a reused refresh token ends its family, state
// survives a restart and --reset starts over.

#include "sandbox/sandbox_process.h"
#include "sandbox_feature.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Headers bearer(const QString &token)
{
    return {{"Authorization", "Bearer " + token.toUtf8()}};
}

const SandboxDemoUser &demoUser(int index)
{
    return SandboxStore::demoUsers().at(index);
}

} // namespace

class TestSandboxService : public QObject
{
    Q_OBJECT

private:
    SandboxProcess sandbox_;

    QJsonObject login(const QString &email, bool refresh = true)
    {
        const auto answer = sandbox_.request("POST", QStringLiteral("/auth/login"),
                                             json({{QStringLiteral("email"), email},
                                                   {QStringLiteral("password"), SandboxStore::demoPassword},
                                                   {QStringLiteral("session_refresh"), refresh}}));
        return answer.json();
    }
    QString token(const QString &email) { return login(email).value(QLatin1String("token")).toString(); }
    QString usd(const QString &token)
    {
        return sandbox_.request("GET", QStringLiteral("/wallet/balance"), {}, bearer(token))
            .json().value(QLatin1String("usd_balance")).toString();
    }
    void requireAlive()
    {
        QVERIFY(sandbox_.isRunning());
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/login"), "{}").status, 400);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void badInputGetsJsonRefusal_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("malformed json") << QByteArray("POST") << "/wallet/transfer/quote" << QByteArray("{\"amount\": ")
                                        << true << 400 << "invalid_json" << "Requête JSON invalide.";
        QTest::newRow("json list") << QByteArray("POST") << "/auth/login" << QByteArray("[1,2]") << false << 400
                                   << "invalid_json" << "Requête JSON invalide.";
        QTest::newRow("unknown user") << QByteArray("POST") << "/auth/login"
                                      << QByteArray(R"({"email":"personne@demo.zorvane.cd","password":"Demo2026!"})")
                                      << false << 401 << "invalid_credentials" << "E-mail ou mot de passe incorrect.";
        QTest::newRow("wrong password") << QByteArray("POST") << "/auth/login"
                                        << QByteArray(R"({"email":"amani@demo.zorvane.cd","password":"nope"})") << false
                                        << 401 << "invalid_credentials" << "E-mail ou mot de passe incorrect.";
        QTest::newRow("unknown recipient") << QByteArray("POST") << "/wallet/transfer/quote"
                                           << QByteArray(R"({"amount":"1","currency":"USD","recipient_phone":"+243899999999"})")
                                           << true << 404 << "recipient_not_found" << "Destinataire introuvable.";
        QTest::newRow("amount as a number") << QByteArray("POST") << "/wallet/transfer/quote"
                                            << QByteArray(R"({"amount":10,"currency":"USD","recipient_phone":"+243810000002"})")
                                            << true << 400 << "invalid_amount"
                                            << "Montant invalide : indiquez un montant positif avec au plus quatre décimales.";
        QTest::newRow("unknown path") << QByteArray("GET") << "/v1/no-such-feature" << QByteArray() << true << 501
                                      << "sandbox_unavailable" << "Fonction non disponible dans le bac à sable.";
        QTest::newRow("unknown path signed out") << QByteArray("POST") << "/v1/bank/cash/validate-ticket" << QByteArray("{}")
                                                 << false << 501 << "sandbox_unavailable"
                                                 << "Fonction non disponible dans le bac à sable.";
        QTest::newRow("no session") << QByteArray("GET") << "/wallet/balance" << QByteArray() << false << 401
                                    << "access_session_rejected" << "Session expirée. Veuillez vous reconnecter.";
        QTest::newRow("wrong method") << QByteArray("DELETE") << "/auth/login" << QByteArray() << false << 405
                                      << "method_not_allowed" << "Méthode non prise en charge pour cette adresse.";

        // Cash withdrawals and statements of the signed-in demo individual.
        const QString own = demoUser(0).accountId;
        const QString other = demoUser(1).accountId;
        const QString cabine = demoUser(4).id;
        const auto quote = [&](const QString &currency, const QString &amount, const QString &account,
                               const QString &channel, const QString &extra) {
            return QStringLiteral("{\"amount\":\"%1\",\"currency\":\"%2\",\"source_account_id\":\"%3\",\"channel\":\"%4\"%5}")
                .arg(amount, currency, account, channel, extra)
                .toUtf8();
        };
        const QString atCabine = QStringLiteral(",\"agency_id\":\"%1\"").arg(cabine);
        QTest::newRow("withdrawal at an unknown point")
            << QByteArray("POST") << "/v1/withdrawals/quote"
            << quote("USD", "10", own, "cabine", QStringLiteral(",\"agency_id\":\"nulle-part\"")) << true << 404
            << "withdrawal_point_not_found" << "Point de retrait introuvable.";
        QTest::newRow("withdrawal from another account") << QByteArray("POST") << "/v1/withdrawals/quote"
                                                         << quote("USD", "10", other, "cabine", atCabine) << true << 403
                                                         << "account_forbidden"
                                                         << "Ce compte n’est pas accessible avec cette session.";
        QTest::newRow("withdrawal of centimes in francs")
            << QByteArray("POST") << "/v1/withdrawals/quote" << quote("CDF", "1000.5", own, "cabine", atCabine) << true
            << 400 << "invalid_amount" << "Saisissez un nombre entier de francs.";
        QTest::newRow("withdrawal of tenths of cents")
            << QByteArray("POST") << "/v1/withdrawals/quote" << quote("USD", "10.125", own, "cabine", atCabine) << true
            << 400 << "invalid_amount" << "Utilisez au maximum deux décimales.";
        QTest::newRow("withdrawal channel unknown") << QByteArray("POST") << "/v1/withdrawals/quote"
                                                    << quote("USD", "10", own, "agency", atCabine) << true << 400
                                                    << "invalid_channel" << "Canal de retrait inconnu.";
        QTest::newRow("withdrawal for a beneficiary")
            << QByteArray("POST") << "/v1/withdrawals/quote"
            << quote("USD", "10", own, "cabine", atCabine + QStringLiteral(",\"payout_kind\":\"beneficiary\"")) << true
            << 501 << "sandbox_unavailable" << "Fonction non disponible dans le bac à sable.";
        QTest::newRow("withdrawal options in euros") << QByteArray("GET") << "/v1/withdrawals/options?currency=EUR"
                                                     << QByteArray() << true << 400 << "invalid_currency"
                                                     << "Devise non prise en charge : USD ou CDF.";
        QTest::newRow("unknown point QR") << QByteArray("POST") << "/v1/withdrawals/resolve-destination"
                                          << QByteArray(R"({"qr_data":"ZORVANE:CABINE:x","currency":"USD","channel":"cabine"})")
                                          << true << 404 << "destination_not_found"
                                          << "Ce QR ne correspond à aucun point de retrait.";
        QTest::newRow("tickets without account") << QByteArray("GET") << "/v1/withdrawals/tickets?status=all" << QByteArray()
                                                 << true << 400 << "source_account_required"
                                                 << "Indiquez le compte des tickets.";
        QTest::newRow("tickets of another account")
            << QByteArray("GET") << QStringLiteral("/v1/withdrawals/tickets?source_account_id=%1").arg(other) << QByteArray()
            << true << 403 << "account_forbidden" << "Ce compte n’est pas accessible avec cette session.";
        QTest::newRow("tickets of an unknown status")
            << QByteArray("GET") << QStringLiteral("/v1/withdrawals/tickets?source_account_id=%1&status=perdus").arg(own)
            << QByteArray() << true << 400 << "invalid_status" << "Filtre de tickets inconnu.";
        QTest::newRow("tickets with a bad page")
            << QByteArray("GET") << QStringLiteral("/v1/withdrawals/tickets?source_account_id=%1&limit=abc").arg(own)
            << QByteArray() << true << 400 << "invalid_pagination" << "Pagination invalide.";
        QTest::newRow("cancel without PIN") << QByteArray("POST") << "/v1/withdrawals/tickets/x/cancel"
                                            << QByteArray("{\"idempotency_key\":\"cancel-0123456789abcdef\"}")
                                            << true << 403 << "transaction_pin_required"
                                            << "Un PIN de quatre chiffres est requis.";
        const QString statements = QStringLiteral("/v1/money/accounts/%1/statements").arg(own);
        const QString badPeriod = QStringLiteral(
            "Période du relevé invalide : choisissez des jours passés, du plus ancien au plus récent, sur dix ans au plus.");
        const auto period = [](const char *from, const char *to) {
            return QByteArray("{\"currency\":\"USD\",\"period_from\":\"") + from + "\",\"period_to\":\"" + to + "\"}";
        };
        QTest::newRow("statements of another account")
            << QByteArray("GET") << QStringLiteral("/v1/money/accounts/%1/statements?currency=USD").arg(other)
            << QByteArray() << true << 403 << "account_forbidden" << "Ce compte n’est pas accessible avec cette session.";
        QTest::newRow("statements in euros") << QByteArray("GET") << statements + QStringLiteral("?currency=EUR")
                                             << QByteArray() << true << 400 << "invalid_currency"
                                             << "Devise non prise en charge : USD ou CDF.";
        QTest::newRow("statement period reversed") << QByteArray("POST") << statements + QStringLiteral("/quote")
                                                   << period("2026-02-01", "2026-01-01") << true << 400
                                                   << "invalid_statement_period" << badPeriod;
        QTest::newRow("statement period to come") << QByteArray("POST") << statements + QStringLiteral("/quote")
                                                  << period("2026-01-01", "2099-01-01") << true << 400
                                                  << "invalid_statement_period" << badPeriod;
        QTest::newRow("statement day malformed") << QByteArray("POST") << statements + QStringLiteral("/quote")
                                                 << period("2026-1-5", "2026-02-01") << true << 400
                                                 << "invalid_statement_period" << badPeriod;
        QTest::newRow("statement over ten years") << QByteArray("POST") << statements + QStringLiteral("/quote")
                                                  << period("2010-01-01", "2020-06-01") << true << 400
                                                  << "invalid_statement_period" << badPeriod;
        QTest::newRow("statement of an unknown quote")
            << QByteArray("POST") << statements + QStringLiteral("/confirm")
            << (QByteArray("{\"quote_id\":\"") + QByteArray(64, 'a') + "\",\"idempotency_key\":\"statement-"
                + QByteArray(32, 'c') + "\",\"transaction_pin\":\"1234\"}")
            << true << 409 << "quote_expired" << "Le devis a expiré ou a déjà servi. Demandez un nouveau devis.";
        QTest::newRow("unknown statement PDF") << QByteArray("GET") << statements + QStringLiteral("/x/pdf") << QByteArray()
                                               << true << 404 << "statement_not_found" << "Relevé introuvable.";
    }

    void badInputGetsJsonRefusal()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const Headers headers = signedIn ? bearer(token(demoUser(0).email)) : Headers{};
        const auto answer = sandbox_.request(method, path, body, headers);
        QCOMPARE(answer.status, status);
        const QJsonObject refusal = answer.json();
        QCOMPARE(refusal.value(QLatin1String("success")), QJsonValue(false));
        QCOMPARE(refusal.value(QLatin1String("error_code")).toString(), code);
        QCOMPARE(refusal.value(QLatin1String("error")).toString(), message);
        requireAlive();
    }

    void outsideTheBasePathIsJsonToo()
    {
        const QByteArray answer = sandbox_.raw("GET /ailleurs HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.constData());
        QVERIFY(answer.contains("\"error_code\":\"not_found\""));
    }

    void hugeBodiesAreCapped_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("code");
        const QByteArray big(2 * 1024 * 1024, 'a');
        QTest::newRow("2 MiB body") << ("POST /zorvane/api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                        "Content-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big)
                                    << QByteArray("413") << QByteArray("payload_too_large");
        QTest::newRow("declared 10 GB, never sent")
            << QByteArray("POST /zorvane/api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000000\r\n\r\n{")
            << QByteArray("413") << QByteArray("payload_too_large");
        QTest::newRow("40 KB of headers") << ("GET /zorvane/api/wallet/balance HTTP/1.1\r\nHost: x\r\nX-Filler: "
                                              + QByteArray(40 * 1024, 'b') + "\r\n\r\n")
                                          << QByteArray("431") << QByteArray("headers_too_large");
        QTest::newRow("chunked body") << QByteArray("POST /zorvane/api/auth/login HTTP/1.1\r\nHost: x\r\n"
                                                    "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
                                      << QByteArray("411") << QByteArray("length_required");
    }

    void hugeBodiesAreCapped()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, code);
        const QByteArray answer = sandbox_.raw(request);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.left(200).constData());
        QVERIFY(answer.contains("\"error_code\":\"" + code + '"'));
        requireAlive();
    }

    void largeBodiesUnderTheCapKeepTheConnectionInStep()
    {
        // Two 600 KB requests one after the other on one connection: the size watch must follow
        // each request's own length.
        QByteArray padded = R"({"email":"personne@demo.zorvane.cd","password":"x"})";
        padded += QByteArray(600 * 1024, ' ');
        const QByteArray one = "POST /zorvane/api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + QByteArray::number(padded.size()) + "\r\n\r\n" + padded;
        const QByteArray last = "GET /zorvane/api/auth/profile HTTP/1.1\r\nHost: x\r\n\r\n";
        const QList<QByteArray> answers = sandbox_.rawInTurn({one, one, last});
        QCOMPARE(answers.size(), 3);
        QVERIFY(answers.at(0).startsWith("HTTP/1.1 401") && answers.at(0).contains("invalid_credentials"));
        QVERIFY(answers.at(1).startsWith("HTTP/1.1 401") && answers.at(1).contains("invalid_credentials"));
        QVERIFY(answers.at(2).startsWith("HTTP/1.1 401") && answers.at(2).contains("access_session_rejected"));
    }

    void refreshRotatesAndReuseRevokes()
    {
        const QJsonObject session = login(demoUser(1).email);
        const QString firstToken = session.value(QLatin1String("token")).toString();
        const QString first = session.value(QLatin1String("refresh_token")).toString();
        QCOMPARE(first.size(), 97);

        const auto rotated = sandbox_.request("POST", QStringLiteral("/auth/refresh"),
                                              json({{QStringLiteral("refresh_token"), first}}));
        QCOMPARE(rotated.status, 200);
        const QString second = rotated.json().value(QLatin1String("refresh_token")).toString();
        const QString secondToken = rotated.json().value(QLatin1String("token")).toString();
        QCOMPARE(rotated.json().value(QLatin1String("user_id")).toString(), demoUser(1).id);
        QCOMPARE(second.left(32), first.left(32));
        QVERIFY(second != first);
        QVERIFY(secondToken != firstToken);
        QCOMPARE(usd(secondToken), QStringLiteral("300.0000"));
        // The replaced access token no longer opens anything.
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/wallet/balance"), {}, bearer(firstToken)).status, 401);

        // The spent token shown again: the whole family ends.
        const auto reused = sandbox_.request("POST", QStringLiteral("/auth/refresh"),
                                             json({{QStringLiteral("refresh_token"), first}}));
        QCOMPARE(reused.status, 401);
        QCOMPARE(reused.json().value(QLatin1String("error_code")).toString(), QStringLiteral("refresh_session_rejected"));
        const auto afterwards = sandbox_.request("POST", QStringLiteral("/auth/refresh"),
                                                 json({{QStringLiteral("refresh_token"), second}}));
        QCOMPARE(afterwards.status, 401);
        const auto balance = sandbox_.request("GET", QStringLiteral("/wallet/balance"), {}, bearer(secondToken));
        QCOMPARE(balance.status, 401);
        QCOMPARE(balance.json().value(QLatin1String("error_code")).toString(), QStringLiteral("access_session_rejected"));
    }

    void signOutEndsTheSession()
    {
        const QJsonObject session = login(demoUser(1).email);
        const QString refresh = session.value(QLatin1String("refresh_token")).toString();
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/revoke-refresh"),
                                  json({{QStringLiteral("refresh_token"), refresh}})).status, 200);
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/refresh"), json({{QStringLiteral("refresh_token"), refresh}})).status,
                 401);
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/auth/profile"), {},
                                  bearer(session.value(QLatin1String("token")).toString())).status, 401);

        const QString other = token(demoUser(1).email);
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/logout"), {}, bearer(other)).status, 200);
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/auth/profile"), {}, bearer(other)).status, 401);
    }

    void pinChecks()
    {
        const QString t = token(demoUser(6).email);
        const auto wrong = sandbox_.request("POST", QStringLiteral("/auth/pin/verify"), R"({"pin":"9999"})", bearer(t));
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.json().value(QLatin1String("error_code")).toString(), QStringLiteral("transaction_pin_invalid"));
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/pin/verify"), R"({"pin":"1234"})", bearer(t)).status, 200);
        // A wrong current PIN is not a dead session: 403, never 401.
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/pin/set"), R"({"pin":"4321","current_pin":"0000"})", bearer(t))
                     .status, 403);
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/pin/set"), R"({"pin":"4321","current_pin":"1234"})", bearer(t))
                     .status, 200);
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/pin/verify"), R"({"pin":"4321"})", bearer(t)).status, 200);
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/auth/pin/status"), {}, bearer(t)).json().value(QLatin1String("has_pin")),
                 QJsonValue(true));
    }

    void everyDemoUserSignsInAndHasAScannableCode()
    {
        const QString scanner = token(demoUser(0).email);
        for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
            const QJsonObject session = login(user.email);
            if (user.twoFactor) {
                QCOMPARE(session.value(QLatin1String("tfa_required")), QJsonValue(true));
                QVERIFY(sandbox_.lastCode(user.email).has_value());
            } else {
                QCOMPARE(session.value(QLatin1String("user_type")).toString(), user.userType);
                const QJsonObject profile = sandbox_.request("GET", QStringLiteral("/auth/profile"), {},
                                                             bearer(session.value(QLatin1String("token")).toString()))
                                                .json();
                QCOMPARE(profile.value(QLatin1String("profile")).toObject().value(QLatin1String("user_id")).toString(), user.id);
            }
            const auto scanned = sandbox_.request("POST", QStringLiteral("/v1/qr/scan"),
                                                  json({{QStringLiteral("qr_data"), user.qrCode()}}), bearer(scanner));
            QCOMPARE(scanned.status, 200);
            QCOMPARE(scanned.json().value(QLatin1String("user_id")).toString(), user.id);
        }
        const auto unknown = sandbox_.request("POST", QStringLiteral("/v1/qr/scan"),
                                              R"({"qr_data":"ZORVANE:USER:V3:5a1c0d2e-0009-4a00-8000-000000000009:243000000000990:3"})",
                                              bearer(scanner));
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.json().value(QLatin1String("error_code")).toString(), QStringLiteral("qr_not_found"));
    }

    void idempotencyKeysAndIntentCancellation()
    {
        const QString t = token(demoUser(0).email);
        const auto transfer = [&](const QString &key, const QString &amount, const QString &pin = SandboxStore::demoPin) {
            return sandbox_.request("POST", QStringLiteral("/wallet/transfer"),
                                    json({{QStringLiteral("amount"), amount},
                                          {QStringLiteral("currency"), QStringLiteral("CDF")},
                                          {QStringLiteral("recipient_phone"), demoUser(1).phone},
                                          {QStringLiteral("idempotency_key"), key},
                                          {QStringLiteral("transaction_pin"), pin}}),
                                    bearer(t));
        };
        const QString key = QStringLiteral("key-one-0000000000000001");
        // A wrong PIN keeps nothing: the same key then goes through.
        const auto wrongPin = transfer(key, QStringLiteral("500"), QStringLiteral("0000"));
        QCOMPARE(wrongPin.status, 403);
        QCOMPARE(wrongPin.json().value(QLatin1String("error_code")).toString(), QStringLiteral("transaction_pin_invalid"));
        const auto first = transfer(key, QStringLiteral("500"));
        QCOMPARE(first.status, 200);
        const auto replay = transfer(key, QStringLiteral("500"));
        QCOMPARE(replay.json().value(QLatin1String("operation_id")), first.json().value(QLatin1String("operation_id")));
        const auto other = transfer(key, QStringLiteral("501"));
        QCOMPARE(other.status, 409);
        QCOMPARE(other.json().value(QLatin1String("error_code")).toString(), QStringLiteral("idempotency_key_reused"));
        // A definitive refusal is kept under its key too.
        const QString poor = QStringLiteral("key-poor-000000000000001");
        QCOMPARE(transfer(poor, QStringLiteral("99999999")).status, 422);
        const QJsonObject refused = sandbox_.request("GET", QStringLiteral("/wallet/operation-intents/") + poor, {}, bearer(t)).json();
        QCOMPARE(refused.value(QLatin1String("status")).toString(), QStringLiteral("rejected"));
        QCOMPARE(refused.value(QLatin1String("response_status")).toInt(), 422);

        const QString unsent = QStringLiteral("key-unsent-00000000000001");
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/wallet/operation-intents/") + unsent, {}, bearer(t))
                     .json().value(QLatin1String("status")).toString(),
                 QStringLiteral("not_found"));
        const auto cancelled = sandbox_.request("POST", QStringLiteral("/wallet/operation-intents/") + unsent + QStringLiteral("/cancel"),
                                                R"({"kind":"transfer","transaction_pin":"1234"})", bearer(t));
        QCOMPARE(cancelled.json().value(QLatin1String("status")).toString(), QStringLiteral("cancelled"));
        const auto late = transfer(unsent, QStringLiteral("500"));
        QCOMPARE(late.status, 409);
        QCOMPARE(late.json().value(QLatin1String("error_code")).toString(), QStringLiteral("financial_intent_cancelled"));
        // Cancelling what was carried out answers its completion.
        const auto done = sandbox_.request("POST", QStringLiteral("/wallet/operation-intents/") + key + QStringLiteral("/cancel"),
                                           R"({"kind":"transfer","transaction_pin":"1234"})", bearer(t));
        QCOMPARE(done.json().value(QLatin1String("status")).toString(), QStringLiteral("completed"));

        // The receiver is told.
        const QJsonObject inbox = sandbox_.request("GET", QStringLiteral("/v1/notifications?limit=40&sync=1"), {},
                                                   bearer(token(demoUser(1).email))).json();
        const QJsonObject told = inbox.value(QLatin1String("notifications")).toArray().first().toObject();
        QCOMPARE(told.value(QLatin1String("title")).toString(), QStringLiteral("Transfert reçu"));
        // The amount in the wallet's own form, never the exact wire text.
        QVERIFY2(told.value(QLatin1String("message")).toString().startsWith(QStringLiteral("Vous avez reçu 500,00 ")),
                 qPrintable(told.value(QLatin1String("message")).toString()));
    }

    // The console lists every demo account that signs in, then prints only
    // what a person needs to go on (codes and links), not one line per
    // request.
    void theConsoleSaysWhatANewcomerNeeds()
    {
        const QStringList accounts = sandbox_.lines().filter(QStringLiteral("@demo.zorvane.cd — "));
        for (const QString email : {QStringLiteral("amani@"), QStringLiteral("boutique@"), QStringLiteral("root@"),
                                    QStringLiteral("root2@"), QStringLiteral("fondateur@")}) {
            QVERIFY2(accounts.filter(QStringLiteral("[sandbox]   ") + email).size() == 1, qPrintable(accounts.join(u'\n')));
        }
        QVERIFY(accounts.filter(QStringLiteral("root2@")).first().contains(QStringLiteral("Second Root (root, seconde validation)")));
        const QString t = token(demoUser(0).email);
        const qsizetype before = sandbox_.lines().size();
        const auto transfer = [&](const QString &key) {
            return sandbox_.request("POST", QStringLiteral("/wallet/transfer"),
                                    json({{QStringLiteral("amount"), QStringLiteral("100")},
                                          {QStringLiteral("currency"), QStringLiteral("CDF")},
                                          {QStringLiteral("recipient_phone"), demoUser(1).phone},
                                          {QStringLiteral("idempotency_key"), key},
                                          {QStringLiteral("transaction_pin"), SandboxStore::demoPin}}),
                                    bearer(t));
        };
        QCOMPARE(transfer(QStringLiteral("console-key-000000000001")).status, 200);
        QCOMPARE(transfer(QStringLiteral("console-key-000000000001")).status, 200);
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/wallet/balance"), {}, bearer(t)).status, 200);
        // A second-factor code still shows.
        login(demoUser(2).email);
        QTRY_VERIFY(sandbox_.lines().size() > before);
        QTest::qWait(200);
        const QStringList printed = sandbox_.lines().mid(before);
        QVERIFY2(printed.size() == 1 && printed.first().contains(QStringLiteral("Code de vérification pour ")),
                 qPrintable(printed.join(u'\n')));
    }

    void quotesAndWithdrawalTickets()
    {
        const QString t = token(demoUser(3).email);
        const QJsonObject exchange = sandbox_.request("POST", QStringLiteral("/wallet/exchange/quote"),
                                                      R"({"amount":"10.5","from_currency":"USD","to_currency":"CDF"})", bearer(t))
                                         .json();
        QCOMPARE(exchange.value(QLatin1String("converted")).toString(), QStringLiteral("29925.0000"));
        QCOMPARE(exchange.value(QLatin1String("fee")).toString(), QStringLiteral("0.1050"));
        QCOMPARE(exchange.value(QLatin1String("total_debited")).toString(), QStringLiteral("10.6050"));

        const QString account = demoUser(3).accountId;
        const QJsonObject quote = sandbox_.request("POST", QStringLiteral("/v1/withdrawals/quote"),
                                                   json({{QStringLiteral("amount"), QStringLiteral("100")},
                                                         {QStringLiteral("currency"), QStringLiteral("USD")},
                                                         {QStringLiteral("source_account_id"), account},
                                                         {QStringLiteral("channel"), QStringLiteral("cabine")},
                                                         {QStringLiteral("agency_id"), demoUser(4).id}}),
                                                   bearer(t)).json();
        const QJsonObject priced = quote.value(QLatin1String("quote")).toObject();
        QCOMPARE(priced.value(QLatin1String("fee_amount")).toString(), QStringLiteral("1.5000"));
        QCOMPARE(priced.value(QLatin1String("total_debited")).toString(), QStringLiteral("101.5000"));
        const QString before = usd(t);
        const auto ticket = sandbox_.request("POST", QStringLiteral("/v1/withdrawals/tickets"),
                                             json({{QStringLiteral("quote_id"), priced.value(QLatin1String("quote_id"))},
                                                   {QStringLiteral("source_account_id"), account},
                                                   {QStringLiteral("idempotency_key"), QStringLiteral("ticket-key-000000000001")},
                                                   {QStringLiteral("transaction_pin"), SandboxStore::demoPin}}),
                                             bearer(t));
        QCOMPARE(ticket.status, 200);
        const QJsonObject issued = ticket.json().value(QLatin1String("ticket")).toObject();
        // Its code is printed for the person who hands the cash over.
        QTRY_VERIFY(!sandbox_.lines().filter(QStringLiteral("Ticket de retrait ")).filter(
                        issued.value(QLatin1String("ticket_code")).toString()).isEmpty());
        const QString ticketId = issued.value(QLatin1String("ticket_id")).toString();
        QCOMPARE(issued.value(QLatin1String("status")).toString(), QStringLiteral("issued"));
        QCOMPARE(issued.value(QLatin1String("funds_status")).toString(), QStringLiteral("reserved"));
        QCOMPARE(issued.value(QLatin1String("ticket_code")).toString().size(), 8);
        QCOMPARE(issued.value(QLatin1String("agency_name")).toString(), QStringLiteral("Cabine Matonge"));
        QCOMPARE(issued.value(QLatin1String("source_account_id")).toString(), account);
        QCOMPARE(usd(t), QStringLiteral("24898.5000"));
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/v1/withdrawals/tickets/") + ticketId, {}, bearer(t)).status, 200);
        // Someone else's session never sees it.
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/v1/withdrawals/tickets/") + ticketId, {},
                                  bearer(token(demoUser(0).email))).status, 404);
        const auto cancelled = sandbox_.request("POST", QStringLiteral("/v1/withdrawals/tickets/") + ticketId + QStringLiteral("/cancel"),
                                                R"({"pin":"1234","idempotency_key":"ticket-cancel-000000000001"})",
                                                bearer(t));
        const QJsonObject released = cancelled.json().value(QLatin1String("ticket")).toObject();
        QCOMPARE(released.value(QLatin1String("status")).toString(), QStringLiteral("cancelled"));
        QCOMPARE(released.value(QLatin1String("can_cancel")), QJsonValue(false));
        QCOMPARE(usd(t), before);
        const QJsonObject cards = sandbox_.request("GET", QStringLiteral("/v1/virtual-cards"), {}, bearer(t)).json();
        QCOMPARE(cards.value(QLatin1String("success")), QJsonValue(true));
        QCOMPARE(cards.value(QLatin1String("data")), QJsonValue(QJsonArray()));
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/v1/presence/app"), R"({"foreground":true,"platform":"windows"})",
                                  bearer(t)).status, 200);
    }

    void statementPdfIsAWellFormedDocument()
    {
        // Its cross-reference table points at every object, so any reader opens it.
        const QString t = token(demoUser(4).email);
        const QString statements = QStringLiteral("/v1/money/accounts/%1/statements").arg(demoUser(4).accountId);
        // Eleven months up to today (Kinshasa days): the first tier, 2 USD.
        const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
        const QJsonObject quote = sandbox_.request("POST", statements + QStringLiteral("/quote"),
                                                   json({{QStringLiteral("currency"), QStringLiteral("CDF")},
                                                         {QStringLiteral("period_from"), today.addMonths(-11).toString(Qt::ISODate)},
                                                         {QStringLiteral("period_to"), today.toString(Qt::ISODate)}}),
                                                   bearer(t)).json();
        QCOMPARE(quote.value(QLatin1String("pricing_month_limit")).toInt(), 12);
        QCOMPARE(quote.value(QLatin1String("total_debited")).toString(), QStringLiteral("5700.0000"));
        const auto bought = sandbox_.request("POST", statements + QStringLiteral("/confirm"),
                                             json({{QStringLiteral("quote_id"), quote.value(QLatin1String("quote_id"))},
                                                   {QStringLiteral("idempotency_key"), QStringLiteral("statement-") + QString(32, u'd')},
                                                   {QStringLiteral("transaction_pin"), SandboxStore::demoPin}}),
                                             bearer(t));
        QCOMPARE(bought.status, 200);
        const QString id = bought.json().value(QLatin1String("statement")).toObject().value(QLatin1String("statement_id")).toString();
        const auto pdf = sandbox_.request("GET", statements + u'/' + id + QStringLiteral("/pdf"), {}, bearer(t));
        QCOMPARE(pdf.status, 200);
        const QByteArray &bytes = pdf.body;
        QVERIFY(bytes.startsWith("%PDF-1.4\n"));
        QVERIFY(bytes.endsWith("%%EOF\n"));
        const qsizetype start = bytes.lastIndexOf("startxref\n");
        const qsizetype xref = bytes.mid(start + 10).split('\n').first().toLongLong();
        QVERIFY(bytes.mid(xref).startsWith("xref\n0 "));
        const QList<QByteArray> table = bytes.mid(xref).split('\n');
        const int count = table.at(1).split(' ').at(1).toInt();
        QVERIFY(count >= 6);
        for (int n = 1; n < count; ++n) {
            const qsizetype offset = table.at(2 + n).left(10).toLongLong();
            QVERIFY2(bytes.mid(offset).startsWith(QByteArray::number(n) + " 0 obj\n"), qPrintable(QString::number(n)));
        }
        QVERIFY(bytes.contains("(Titulaire : Cabine Matonge) Tj"));
    }

    void exchangeFollowsItsQuote()
    {
        const QString t = token(demoUser(7).email);
        const QJsonObject quote = sandbox_.request("POST", QStringLiteral("/wallet/exchange/quote"),
                                                   R"({"amount":"10.5","from_currency":"USD","to_currency":"CDF"})", bearer(t))
                                      .json();
        const QByteArray body = json({{QStringLiteral("quote_id"), quote.value(QLatin1String("quote_id"))},
                                      {QStringLiteral("idempotency_key"), QStringLiteral("exchange-key-000000000001")},
                                      {QStringLiteral("transaction_pin"), SandboxStore::demoPin}});
        const auto done = sandbox_.request("POST", QStringLiteral("/wallet/exchange"), body, bearer(t));
        QCOMPARE(done.status, 200);
        QCOMPARE(done.json().value(QLatin1String("converted")).toString(), QStringLiteral("29925.0000"));
        QCOMPARE(done.json().value(QLatin1String("quote_id")), quote.value(QLatin1String("quote_id")));
        const QJsonObject balance = sandbox_.request("GET", QStringLiteral("/wallet/balance"), {}, bearer(t)).json();
        QCOMPARE(balance.value(QLatin1String("usd_balance")).toString(), QStringLiteral("589.3950"));
        QCOMPARE(balance.value(QLatin1String("cdf_balance")).toString(), QStringLiteral("79925.0000"));
        // The quote is spent: the same key replays, a new key is refused.
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/wallet/exchange"), body, bearer(t)).json().value(QLatin1String("operation_id")),
                 done.json().value(QLatin1String("operation_id")));
        const QByteArray again = json({{QStringLiteral("quote_id"), quote.value(QLatin1String("quote_id"))},
                                       {QStringLiteral("idempotency_key"), QStringLiteral("exchange-key-000000000002")},
                                       {QStringLiteral("transaction_pin"), SandboxStore::demoPin}});
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/wallet/exchange"), again, bearer(t)).status, 409);
    }

    void anotherAccountHeaderIsRefused()
    {
        const QString t = token(demoUser(0).email);
        const auto answer = sandbox_.request("GET", QStringLiteral("/wallet/balance"), {},
                                             {{"Authorization", "Bearer " + t.toUtf8()},
                                              {"X-Zorvane-Account", demoUser(1).accountId.toUtf8()}});
        QCOMPARE(answer.status, 403);
        QCOMPARE(answer.json().value(QLatin1String("error_code")).toString(), QStringLiteral("account_forbidden"));
        const auto stale = sandbox_.request("POST", QStringLiteral("/v1/money/context"),
                                            json({{QStringLiteral("account_id"), demoUser(0).accountId},
                                                  {QStringLiteral("context_version"), 0}}),
                                            bearer(t));
        QCOMPARE(stale.status, 409);
        QCOMPARE(stale.json().value(QLatin1String("error_code")).toString(), QStringLiteral("money_context_stale"));
    }

    // The account security pages' calls: the second factor on and off with
    // the password and a console code, the phone, the password.
    void accountSecurityChanges()
    {
        const SandboxDemoUser &root = demoUser(7);
        const QString other = login(root.email).value(QLatin1String("refresh_token")).toString();
        const QString t = token(root.email);
        const auto status = [&] {
            return sandbox_.request("GET", QStringLiteral("/auth/2fa/status"), {}, bearer(t)).json();
        };
        QCOMPARE(status().value(QLatin1String("tfa_enforced")), QJsonValue(false));
        QCOMPARE(status().value(QLatin1String("tfa_enabled")), QJsonValue(false));

        const auto toggle = [&](const QString &password) {
            return sandbox_.request("POST", QStringLiteral("/auth/2fa/toggle"),
                                    json({{QStringLiteral("enabled"), true}, {QStringLiteral("current_password"), password}}),
                                    bearer(t));
        };
        QCOMPARE(toggle(QStringLiteral("mauvais")).status, 400);
        QCOMPARE(status().value(QLatin1String("tfa_enabled")), QJsonValue(false));
        QCOMPARE(toggle(SandboxStore::demoPassword).json().value(QLatin1String("success")), QJsonValue(true));
        QCOMPARE(status().value(QLatin1String("tfa_enabled")), QJsonValue(true));

        const qsizetype before = sandbox_.lines().size();
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/2fa/send-code"), R"({"channel":"email"})", bearer(t)).status, 200);
        QTRY_VERIFY(sandbox_.lines().size() > before && sandbox_.lines().last().contains(root.email));
        const QString code = sandbox_.lines().last().section(u' ', -1);
        const auto disable = [&](const QString &tfaCode) {
            return sandbox_.request("POST", QStringLiteral("/auth/2fa/disable"),
                                    json({{QStringLiteral("current_password"), SandboxStore::demoPassword},
                                          {QStringLiteral("current_tfa_code"), tfaCode}}),
                                    bearer(t));
        };
        QCOMPARE(disable(code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000")).status, 400);
        QCOMPARE(disable(code).status, 200);
        QCOMPARE(disable(code).status, 400); // a code is good once
        QCOMPARE(status().value(QLatin1String("tfa_enabled")), QJsonValue(false));

        // A phone change: refused when malformed or taken, whoever asks; a
        // person's is made at once, a root's waits for a second root.
        const QString person = token(demoUser(0).email);
        const auto phone = [&](const QString &number, const QString &bearerToken) {
            return sandbox_.request("POST", QStringLiteral("/auth/update-profile"), json({{QStringLiteral("phone"), number}}),
                                    bearer(bearerToken));
        };
        QCOMPARE(phone(QStringLiteral("+33612345678"), t).status, 400);
        QCOMPARE(phone(demoUser(1).phone, t).status, 409);
        const auto waiting = phone(QStringLiteral("+243 81 999 0008"), t);
        QCOMPARE(waiting.status, 200);
        QCOMPARE(waiting.json().value(QLatin1String("requires_second_approval")), QJsonValue(true));
        QCOMPARE(phone(QStringLiteral("+33612345678"), person).status, 400);
        const auto changed = phone(QStringLiteral("+243 81 999 0007"), person);
        QCOMPARE(changed.status, 200);
        QCOMPARE(changed.json().value(QLatin1String("profile")).toObject().value(QLatin1String("phone")).toString(),
                 QStringLiteral("+243819990007"));
        QCOMPARE(phone(demoUser(0).phone, person).status, 200);

        const auto password = [&](const QString &old, const QString &fresh) {
            return sandbox_.request("POST", QStringLiteral("/auth/change-password"),
                                    json({{QStringLiteral("old_password"), old}, {QStringLiteral("new_password"), fresh}}),
                                    bearer(t));
        };
        QCOMPARE(password(QStringLiteral("mauvais"), QStringLiteral("Nouveau2026!")).status, 400);
        QCOMPARE(password(SandboxStore::demoPassword, QStringLiteral("court")).status, 400);
        QCOMPARE(password(SandboxStore::demoPassword, QStringLiteral("Nouveau2026!")).status, 200);
        // The other signed-in session ended with the old password; this one goes on.
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/refresh"), json({{QStringLiteral("refresh_token"), other}})).status,
                 401);
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/auth/profile"), {}, bearer(t)).status, 200);
        QVERIFY(login(root.email).value(QLatin1String("token")).toString().isEmpty());
        QCOMPARE(password(QStringLiteral("Nouveau2026!"), SandboxStore::demoPassword).status, 200);
        QVERIFY(!token(root.email).isEmpty());
    }

    // What every signed-in page asks besides the money: no contact
    // requests, no hold on the account.
    void quietAnswersForEveryPage()
    {
        const QString t = token(demoUser(0).email);
        const auto requests = sandbox_.request("GET", QStringLiteral("/v1/contacts/requests"), {}, bearer(t));
        QCOMPARE(requests.status, 200);
        QCOMPARE(requests.json().value(QLatin1String("requests")), QJsonValue(QJsonArray{}));
        const auto hold = sandbox_.request("GET", QStringLiteral("/v1/account-security/status"), {}, bearer(t));
        QCOMPARE(hold.status, 200);
        QCOMPARE(hold.json().value(QLatin1String("financial_hold")), QJsonValue(false));
        QCOMPARE(hold.json().value(QLatin1String("critical_change_suspended")), QJsonValue(false));
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/v1/account-security/status")).status, 401);
        // The diagnostic's health check is answered, signed in or not.
        const auto health = sandbox_.request("GET", QStringLiteral("/health"), {}, bearer(t));
        QCOMPARE(health.status, 200);
        QCOMPARE(health.json().value(QLatin1String("status")), QJsonValue(QStringLiteral("ok")));
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/health")).status, 200);
    }

    // A form sent where no form is taken (only some routes take uploads).
    void uploadsAreRefusedPlainly()
    {
        const auto answer = sandbox_.request("POST", QStringLiteral("/auth/pin/verify"), "--x\r\n\r\n--x--\r\n",
                                             {{"Authorization", "Bearer " + token(demoUser(0).email).toUtf8()},
                                              {"Content-Type", "multipart/form-data; boundary=x"}});
        QCOMPARE(answer.status, 501);
        QCOMPARE(answer.json().value(QLatin1String("error")).toString(), SandboxService::unavailableText());
    }

    // Five wrong secrets in a row lock the secret; while locked even the
    // right one is refused, with the answer the client reads for it.
    void theTransactionPinLocksAfterFiveWrongTries()
    {
        const QString t = token(demoUser(4).email);
        const auto verify = [&](const char *pin) {
            return sandbox_.request("POST", QStringLiteral("/auth/pin/verify"),
                                    json({{QStringLiteral("pin"), QString::fromLatin1(pin)}}), bearer(t));
        };
        // A right PIN clears the count: four wrong, one right, four wrong
        // still leaves it open.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 4; ++i) {
                const auto wrong = verify("9999");
                QCOMPARE(wrong.status, 401);
                QCOMPARE(wrong.json().value(QLatin1String("error_code")).toString(), QStringLiteral("transaction_pin_invalid"));
            }
            if (round == 0)
                QCOMPARE(verify("1234").status, 200);
        }
        const auto fifth = verify("9999");
        QCOMPARE(fifth.status, 401);
        QCOMPARE(fifth.json().value(QLatin1String("error_code")).toString(), QStringLiteral("transaction_pin_locked"));
        QCOMPARE(fifth.json().value(QLatin1String("error")).toString(),
                 QStringLiteral("Le PIN est temporairement verrouillé. Réessayez plus tard."));
        const auto right = verify("1234");
        QCOMPARE(right.status, 401);
        QCOMPARE(right.json().value(QLatin1String("error_code")).toString(), QStringLiteral("transaction_pin_locked"));
        // A money operation with the right PIN is refused as well, and
        // nothing moves.
        const QString before = usd(t);
        const auto paid = sandbox_.request(
            "POST", QStringLiteral("/wallet/transfer"),
            json({{QStringLiteral("amount"), QStringLiteral("1")}, {QStringLiteral("currency"), QStringLiteral("USD")},
                  {QStringLiteral("recipient_phone"), demoUser(1).phone},
                  {QStringLiteral("idempotency_key"), QStringLiteral("locked-pin-transfer-0001")},
                  {QStringLiteral("transaction_pin"), SandboxStore::demoPin}}),
            bearer(t));
        QCOMPARE(paid.status, 403);
        QCOMPARE(paid.json().value(QLatin1String("error_code")).toString(), QStringLiteral("transaction_pin_locked"));
        QCOMPARE(usd(t), before);
    }

    void passwordsLockAfterFiveWrongTries_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("demo user") << demoUser(5).email;
        // An unknown address answers alike, so the answers tell no address
        // from another.
        QTest::newRow("unknown address") << QStringLiteral("inconnu@demo.zorvane.cd");
    }

    void passwordsLockAfterFiveWrongTries()
    {
        QFETCH(QString, email);
        const auto signIn = [&](const QString &password) {
            return sandbox_.request("POST", QStringLiteral("/auth/login"),
                                    json({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}));
        };
        for (int i = 0; i < 4; ++i) {
            const auto wrong = signIn(QStringLiteral("mauvais"));
            QCOMPARE(wrong.status, 401);
            QCOMPARE(wrong.json().value(QLatin1String("error_code")).toString(), QStringLiteral("invalid_credentials"));
        }
        for (const QString &password : {QStringLiteral("mauvais"), SandboxStore::demoPassword}) {
            const auto locked = signIn(password);
            QCOMPARE(locked.status, 429);
            QCOMPARE(locked.json().value(QLatin1String("error_code")).toString(), QStringLiteral("too_many_attempts"));
            QCOMPARE(locked.json().value(QLatin1String("error")).toString(),
                     QStringLiteral("Trop de tentatives. Réessayez dans 15 minutes."));
        }
    }

    void secondFactorCodesLockAfterFiveWrongTries()
    {
        const SandboxDemoUser &user = demoUser(7);
        const QString t = token(user.email);
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/2fa/toggle"),
                                  json({{QStringLiteral("enabled"), true},
                                        {QStringLiteral("current_password"), SandboxStore::demoPassword}}),
                                  bearer(t)).status, 200);
        const auto signIn = [&](const QString &code) {
            QJsonObject body{{QStringLiteral("email"), user.email}, {QStringLiteral("password"), SandboxStore::demoPassword}};
            if (!code.isEmpty())
                body.insert(QStringLiteral("tfa_code"), code);
            return sandbox_.request("POST", QStringLiteral("/auth/login"), json(body));
        };
        // A right code clears the count of wrong ones before it.
        QCOMPARE(signIn({}).json().value(QLatin1String("tfa_required")), QJsonValue(true));
        const std::optional<QString> first = sandbox_.lastCode(user.email);
        QVERIFY(first);
        QVERIFY(signIn(*first).json().contains(QLatin1String("token")));
        QCOMPARE(signIn({}).json().value(QLatin1String("tfa_required")), QJsonValue(true));
        const std::optional<QString> live = sandbox_.lastCode(user.email);
        QVERIFY(live);
        const QString wrongCode = *live == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000");
        for (int i = 0; i < 4; ++i) {
            const auto wrong = signIn(wrongCode);
            QCOMPARE(wrong.status, 401);
            QCOMPARE(wrong.json().value(QLatin1String("error_code")).toString(), QStringLiteral("tfa_code_invalid"));
        }
        const auto fifth = signIn(wrongCode);
        QCOMPARE(fifth.status, 429);
        QCOMPARE(fifth.json().value(QLatin1String("error_code")).toString(), QStringLiteral("too_many_attempts"));
        QCOMPARE(fifth.json().value(QLatin1String("tfa_required")), QJsonValue(true));
        // The code that was live is gone, and a fresh one is refused too
        // until the lock ends.
        QCOMPARE(signIn(*live).status, 429);
        QCOMPARE(signIn({}).json().value(QLatin1String("tfa_required")), QJsonValue(true));
        const std::optional<QString> fresh = sandbox_.lastCode(user.email);
        QVERIFY(fresh);
        const auto locked = signIn(*fresh);
        QCOMPARE(locked.status, 429);
        QVERIFY(!locked.json().contains(QLatin1String("token")));
    }

    // Only a refresh token the session really issued ends it when shown
    // again: a made-up secret under a live session's identifier is refused
    // and the session goes on.
    void aMadeUpRefreshSecretDoesNotEndTheSession()
    {
        const QJsonObject session = login(demoUser(1).email);
        const QString refresh = session.value(QLatin1String("refresh_token")).toString();
        const QString madeUp = refresh.left(33) + QString(64, u'a');
        QVERIFY(madeUp != refresh);
        const auto forged = sandbox_.request("POST", QStringLiteral("/auth/refresh"),
                                             json({{QStringLiteral("refresh_token"), madeUp}}));
        QCOMPARE(forged.status, 401);
        QCOMPARE(forged.json().value(QLatin1String("error_code")).toString(), QStringLiteral("refresh_session_rejected"));
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/auth/revoke-refresh"),
                                  json({{QStringLiteral("refresh_token"), madeUp}})).status, 200);
        QCOMPARE(usd(session.value(QLatin1String("token")).toString()).isEmpty(), false);
        const auto renewed = sandbox_.request("POST", QStringLiteral("/auth/refresh"),
                                              json({{QStringLiteral("refresh_token"), refresh}}));
        QCOMPARE(renewed.status, 200);
    }

    // Transfers move whole cents and whole francs, as the client sends them.
    void transferAmountsFollowTheCurrency_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        const QString cents = QStringLiteral("Utilisez au maximum deux décimales.");
        const QString francs = QStringLiteral("Saisissez un nombre entier de francs.");
        for (const QString &path : {QStringLiteral("/wallet/transfer/quote"), QStringLiteral("/v1/money/transfer/quote"),
                                    QStringLiteral("/wallet/transfer")}) {
            const QByteArray p = path.toUtf8();
            QTest::addRow("%s sub-cent dollars", p.constData()) << path << "USD" << "10.005" << cents;
            QTest::addRow("%s a hundredth of a cent", p.constData()) << path << "USD" << "0.0001" << cents;
            QTest::addRow("%s fractional francs", p.constData()) << path << "CDF" << "100.5" << francs;
            QTest::addRow("%s cents", p.constData()) << path << "USD" << "10.01" << QString();
            QTest::addRow("%s whole francs", p.constData()) << path << "CDF" << "100.0000" << QString();
        }
    }

    void transferAmountsFollowTheCurrency()
    {
        QFETCH(QString, path);
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        const QString t = token(demoUser(0).email);
        QJsonObject body{{QStringLiteral("amount"), amount},
                         {QStringLiteral("currency"), currency},
                         {QStringLiteral("recipient_phone"), demoUser(1).phone},
                         {QStringLiteral("source_account_id"), demoUser(0).accountId},
                         {QStringLiteral("idempotency_key"), QString::fromLatin1(QCryptographicHash::hash(QTest::currentDataTag(), QCryptographicHash::Sha1).toHex())},
                         {QStringLiteral("transaction_pin"), SandboxStore::demoPin}};
        const auto answer = sandbox_.request("POST", path, json(body), bearer(t));
        if (refusal.isEmpty()) {
            QCOMPARE(answer.status, 200);
            return;
        }
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.json().value(QLatin1String("error_code")).toString(), QStringLiteral("invalid_amount"));
        QCOMPARE(answer.json().value(QLatin1String("error")).toString(), refusal);
    }

    // The exchange quote as the client takes it: a quote id of 64 lowercase
    // hexadecimal digits, the amount as sent in its exact form, both
    // currencies, a readable expiry, and the day's course.
    void exchangeQuotesSpeakTheClientsContract_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("wallet, dollars to francs") << "/wallet/exchange/quote" << "USD" << "CDF";
        QTest::newRow("money account, francs to dollars") << "/v1/money/exchange/quote" << "CDF" << "USD";
    }

    void exchangeQuotesSpeakTheClientsContract()
    {
        QFETCH(QString, path);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString t = token(demoUser(0).email);
        const auto answer = sandbox_.request("POST", path,
                                             json({{QStringLiteral("amount"), QStringLiteral("10.0000")},
                                                   {QStringLiteral("from_currency"), from},
                                                   {QStringLiteral("to_currency"), to},
                                                   {QStringLiteral("source_account_id"), demoUser(0).accountId}}),
                                             bearer(t));
        QCOMPARE(answer.status, 200);
        const QJsonObject quote = answer.json();
        static const QRegularExpression hex64(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
        QVERIFY2(hex64.match(quote.value(QLatin1String("quote_id")).toString()).hasMatch(),
                 qPrintable(quote.value(QLatin1String("quote_id")).toString()));
        QCOMPARE(quote.value(QLatin1String("amount")).toString(), QStringLiteral("10.0000"));
        QCOMPARE(quote.value(QLatin1String("from_currency")).toString(), from);
        QCOMPARE(quote.value(QLatin1String("to_currency")).toString(), to);
        QVERIFY(QDateTime::fromString(quote.value(QLatin1String("expires_at")).toString(), Qt::ISODateWithMs).isValid());
        QCOMPARE(quote.value(QLatin1String("usd_to_cdf_course")).toString(), QStringLiteral("2850.0000"));
        QCOMPARE(quote.value(QLatin1String("cdf_to_usd_course")).toString(), QStringLiteral("2850.0000"));
        QVERIFY(quote.contains(QLatin1String("reference_rate")));
        QCOMPARE(quote.value(QLatin1String("margin_percent")).toString(), QStringLiteral("0"));
    }

    // The scan answer carries the holder's identity the scanning pages
    // require before any payment, with her photo's link when she shows it.
    void aScannedCodeNamesItsHolder()
    {
        const QString t = token(demoUser(0).email);
        const SandboxDemoUser &bintou = demoUser(1);
        QCOMPARE(bintou.qrCode(), QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3"));
        const auto scanned = sandbox_.request("POST", QStringLiteral("/v1/qr/scan"),
                                              json({{QStringLiteral("qr_data"), bintou.qrCode()}}), bearer(t));
        QCOMPARE(scanned.status, 200);
        const QJsonObject answer = scanned.json();
        QCOMPARE(answer.value(QLatin1String("success")), QJsonValue(true));
        QCOMPARE(answer.value(QLatin1String("qr_type")).toString(), QStringLiteral("transfer_recipient"));
        const QJsonObject identity = answer.value(QLatin1String("identity")).toObject();
        QCOMPARE(identity.value(QLatin1String("display_name")).toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(identity.value(QLatin1String("zorvane_account_number")).toString(), bintou.accountNumber);
        // Bintou shows her photo to the people who scan her QR: its link,
        // for this scanner, names her account.
        QCOMPARE(identity.value(QLatin1String("photo_visible")), QJsonValue(true));
        QVERIFY(identity.value(QLatin1String("profile_photo_url")).toString().endsWith(QStringLiteral("?number=") + bintou.accountNumber));
        QCOMPARE(answer.value(QLatin1String("recipient")).toObject().value(QLatin1String("zorvane_account_number")).toString(),
                 bintou.accountNumber);
    }

    // Every route belongs to one feature: no two answer the same request.
    void noTwoRoutesAnswerTheSameRequest()
    {
        QVERIFY2(SandboxFeatures::conflicts().isEmpty(), qPrintable(SandboxFeatures::conflicts().join(u'\n')));
        QVERIFY(SandboxFeatures::all().size() >= 10);
    }

    void stateSurvivesARestartAndResetStartsOver()
    {
        const QString t = token(demoUser(3).email);
        const QByteArray transfer = json({{QStringLiteral("amount"), QStringLiteral("7.2500")},
                                          {QStringLiteral("currency"), QStringLiteral("USD")},
                                          {QStringLiteral("recipient_phone"), demoUser(1).phone},
                                          {QStringLiteral("idempotency_key"), QStringLiteral("restart-check-000000000001")},
                                          {QStringLiteral("transaction_pin"), SandboxStore::demoPin}});
        QCOMPARE(sandbox_.request("POST", QStringLiteral("/wallet/transfer"), transfer, bearer(t)).status, 200);
        QCOMPARE(usd(t), QStringLiteral("24992.7500"));

        QVERIFY(sandbox_.start());
        QCOMPARE(usd(token(demoUser(3).email)), QStringLiteral("24992.7500"));

        QVERIFY(sandbox_.start({QStringLiteral("--reset")}));
        QCOMPARE(usd(token(demoUser(3).email)), demoUser(3).usd);
    }
};

QTEST_GUILESS_MAIN(TestSandboxService)
#include "tst_sandbox_service.moc"
