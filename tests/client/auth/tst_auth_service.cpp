// AuthService against the fake wallet service: what it sends and how it
// reads the service's answers and errors.

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "client/core/session_store.h"
#include "../core/session_fixtures.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QStandardPaths>
#include <QTest>

#include <functional>

#include "support/optional_metatypes.h"

namespace {

// Only the payload varies with userId; the header and signature segments are constants. Base64url
// without padding is the form a JWT segment takes, and the jti has 32 characters, so the client
// can read user and token id from the result.
QString token(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// Runs `call` and returns the WalletException it raised, if any.
template <typename Call>
std::optional<WalletException> failureOf(Call call)
{
    // A WalletException becomes a return value; an exception of another type leaves the function
    // and fails the test instead of passing for "no failure". The exception is copied as a plain
    // WalletException, so members added by a derived type would be lost here.
    try {
        // call() sits inside the try as well, so an exception thrown before a task exists is
        // caught like one thrown while the task runs. The result of the task is dropped.
        runTask(call());
    } catch (const WalletException &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// Each test and each data row builds its own Fixture on the stack, so routes, stored secrets and
// sessions do not carry over from one case to the next.
class TestAuthService : public QObject
{
    Q_OBJECT

    struct Fixture {
        // The order of the members matters: they are destroyed in reverse, so auth goes before the
        // client it was built on, and the client goes before the two stores whose addresses it was
        // given.
        FakeWalletService service;
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        AuthService auth{client};
        Fixture()
        {
            // The service starts before its base address is read, and the storage is attached
            // before init() gives the client that address.
            service.start();
            client.setStorage(&secure, &prefs);
            client.init(service.baseUrl());
        }
    };

private Q_SLOTS:
    // Test mode sends the QStandardPaths locations to separate test directories, so a run does not
    // touch the user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loginSendsTheTrimmedCodeAndOpensTheSession()
    {
        Fixture f;
        // The answer opens a session and also carries a trust token, deliberately without an
        // expiry, for the last check of this test.
        f.service.on("POST", "/auth/login",
                     FakeResponse::json({{"success", true}, {"token", token("u-1")}, {"user_id", "u-1"},
                                         {"mfa_trust_token", QString(64, QLatin1Char('d'))}}));
        // The spaces around the code are the point of the call: " 42 " has to leave as "42".
        const OrderedJson answer = runTask(f.auth.login("a@b.cd", "Secret123", QStringLiteral(" 42 ")));
        QCOMPARE(answer.value(u"user_id").toString(), QStringLiteral("u-1"));
        const QJsonObject sent = f.service.last()->json();
        QCOMPARE(sent.value("tfa_code").toString(), QStringLiteral("42"));
        // Comparing with QJsonValue(true) checks the type too; the text "true" would not match.
        QCOMPARE(sent.value("session_refresh"), QJsonValue(true));
        // The user id is asked of the client, not of the answer, which shows that login() also
        // handed the session over to the client.
        QCOMPARE(runTask(f.client.getUserId()), std::optional<QString>(QStringLiteral("u-1")));
        // A trust token without its expiry is not stored.
        QVERIFY(!f.secure.entries().contains(QStringLiteral("zorvane_mfa_trust_v1")));
    }

    // Every sign-in asks for a refresh token and the service sends one: the
    // stored session must keep it intact, several sign-ins in a row, and
    // renew with it after a 401.
    void signInWithARefreshTokenKeepsIt_data()
    {
        // The flag picks the route and the AuthService method: false signs in through /auth/login,
        // true registers through /auth/register. The expectations are the same for both.
        QTest::addColumn<bool>("registration");
        QTest::newRow("sign-in") << false;
        QTest::newRow("registration") << true;
    }

    void signInWithARefreshTokenKeepsIt()
    {
        QFETCH(bool, registration);
        Fixture f;
        const QByteArray path = registration ? "/auth/register" : "/auth/login";
        fixtures::Session last;
        // Three sessions in a row on one client, each replacing the one before. For 'a' the user
        // is u-a, the jti is 31 times 'a' followed by '1', and the refresh token is that jti, a
        // dot and 64 times 'a'. Distinct families make a leftover of an earlier session visible.
        for (const char family : {'a', 'b', 'c'}) {
            last = fixtures::sessionFor(QStringLiteral("u-") + QLatin1Char(family), family);
            // The same route is set again in every pass; the user id compared below shows that the
            // newest answer is the one served.
            f.service.on("POST", path,
                         FakeResponse::json({{"success", true}, {"token", last.token}, {"user_id", last.userId},
                                             {"refresh_token", last.refresh}}));
            // registerAccount() yields a QJsonObject while login() yields an OrderedJson, so the
            // second is converted to let both share the checks below.
            const QJsonObject answer = registration
                ? runTask(f.auth.registerAccount("a@b.cd", "Secret123", "+243812345678"))
                : runTask(f.auth.login("a@b.cd", "Secret123")).toQJson().toObject();
            QCOMPARE(answer.value("user_id").toString(), last.userId);
            QCOMPARE(runTask(sessionStoreOf(f.client).refreshCredential()), std::optional<QString>(last.refresh));
        }
        // Looks into the secure store itself: the refresh token must be part of the stored session
        // pair, not just held in memory.
        QVERIFY(f.secure.entries().value(SessionStore::sessionPairKey).contains(last.refresh));

        // The kept refresh token renews the session after a 401.
        const QString rotated = fixtures::refreshFor(last.refresh.left(32), 'e');
        // The renewed token names the same user and the same jti as the refresh token, taken from
        // its first 32 characters, since the two must belong together. The rest of its payload
        // differs, so its text is not that of the token it replaces.
        const QString renewedToken = fixtures::jwtWithPayload(
            QStringLiteral(R"({"user_id":"%1","jti":"%2","n":2})").arg(last.userId, last.refresh.left(32)).toUtf8());
        // The queued 401 answers the first profile request and the standing route answers the
        // replay, so getProfile() succeeds only after a renewal.
        f.service.enqueue("GET", "/auth/profile", FakeResponse::json(401, {{"error_code", "access_session_rejected"}}));
        f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}, {"user_id", last.userId}}));
        f.service.on("POST", "/auth/refresh",
                     FakeResponse::json({{"success", true}, {"token", renewedToken}, {"user_id", last.userId},
                                         {"refresh_token", rotated}}));
        QCOMPARE(runTask(f.auth.getProfile()).value("user_id").toString(), last.userId);
        const QList<RecordedRequest> refreshes = f.service.requestsTo("POST", "/auth/refresh");
        QCOMPARE(refreshes.size(), 1);
        // The refresh request must carry the token of the third sign-in; the check after it shows
        // that the rotated one has then taken its place.
        QCOMPARE(refreshes.first().json().value("refresh_token").toString(), last.refresh);
        QCOMPARE(runTask(sessionStoreOf(f.client).refreshCredential()), std::optional<QString>(rotated));
    }

    // The expected column is the serialized challenge, compared as text, so the order of the
    // members and their number is part of each row.
    void loginChallenges_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // A challenge may come with status 200. The body holds no text of its own, so the message
        // is the client's default, and success:false is added although the service did not send
        // it.
        QTest::newRow("code required")
            << 200 << QJsonObject{{"tfa_required", true}, {"channel", "email"}, {"expires_in_seconds", 120}}
            << "Un code de vérification est requis pour cette connexion."
            << R"({"success":false,"tfa_required":true,"message":"Un code de vérification est requis pour cette connexion.","channel":"email","expires_in_seconds":120})";
        // With status 503 the sign-in still ends as a challenge and not as an exception, because
        // tfa_required is set. The service's error text becomes the message, error_code is left
        // out of the result, and a missing expires_in_seconds stays missing.
        QTest::newRow("delivery unavailable")
            << 503 << QJsonObject{{"tfa_required", true}, {"error_code", "tfa_delivery_unavailable"},
                                  {"error", "Le code n’a pas pu être envoyé."}, {"channel", "sms"}}
            << "Le code n’a pas pu être envoyé."
            << R"({"success":false,"tfa_required":true,"message":"Le code n’a pas pu être envoyé.","channel":"sms"})";
    }

    void loginChallenges()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        Fixture f;
        f.service.on("POST", "/auth/login", FakeResponse::json(status, body));
        const OrderedJson challenge = runTask(f.auth.login("a@b.cd", "x"));
        QCOMPARE(challenge.value(u"message").toString(), message);
        // The challenge keeps its members in their order.
        QCOMPARE(QString::fromUtf8(challenge.serialize()), expected);
        // A challenge is not a sign-in: no session may be open after it.
        QVERIFY(!runTask(f.client.isAuthenticated()));
    }

    // An empty optional in the status or code column means that the exception must carry none,
    // which differs from carrying a zero or an empty text.
    void errorMapping_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<QString>>("code");
        // A 401 on the PIN route that names a PIN error keeps the service's own wording, status
        // and code.
        QTest::newRow("service text kept on 401")
            << FakeResponse::json(401, {{"error", "Session expirée côté service"}, {"error_code", "transaction_pin_invalid"}})
            << "Session expirée côté service" << std::optional<int>(401)
            << std::optional<QString>(QStringLiteral("transaction_pin_invalid"));
        // An error text made of spaces counts as no text, so the generic message takes its place.
        QTest::newRow("blank error") << FakeResponse::json(400, {{"error", "  "}}) << "Une erreur est survenue"
                                     << std::optional<int>(400) << std::optional<QString>();
        // The connection closes without an answer, so there is no status to report and the message
        // speaks of the connection.
        QTest::newRow("no answer") << FakeResponse::dropped() << "Erreur de connexion au serveur"
                                   << std::optional<int>() << std::optional<QString>();
        // The client's own answer check refuses a number where the service
        // writes an account number as a text: told as an unreadable answer,
        // as on the wallet service's path.
        QTest::newRow("account number not a text")
            << FakeResponse::json({{"success", true},
                                   {"profile", QJsonObject{{"zorvane_account_number", 123456789012345.0}}}})
            << ZorvaneAccountNumber::unreadableAnswerText() << std::optional<int>(200) << std::optional<QString>();
        // A 202 with success:true is not a confirmed PIN. The call must fail, and the failure
        // carries neither the 202 nor a code.
        QTest::newRow("accepted but pending") << FakeResponse::json(202, {{"success", true}})
                                              << "Zorvane n’a pas confirmé la vérification du PIN."
                                              << std::optional<int>() << std::optional<QString>();
    }

    void errorMapping()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<QString>, code);
        Fixture f;
        f.service.on("POST", "/auth/pin/verify", response);
        // The PIN has four digits so that it passes the client's own check and the request reaches
        // the route set above.
        const std::optional<WalletException> e = failureOf([&] { return f.auth.verifyPin(QStringLiteral("1234")); });
        QVERIFY(e);
        QCOMPARE(e->message(), message);
        QCOMPARE(e->statusCode(), status);
        QCOMPARE(e->errorCode(), code);
    }

    // Four digits exactly are accepted. The last row shows that a PIN is not trimmed, unlike the
    // sign-in code: " 1234" is refused as it stands.
    void badPinsAreNeverSent_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::newRow("three") << "123";
        QTest::newRow("five") << "12345";
        QTest::newRow("letter") << "1a34";
        QTest::newRow("spaces") << " 1234";
    }

    void badPinsAreNeverSent()
    {
        QFETCH(QString, pin);
        Fixture f;
        const std::optional<WalletException> check = failureOf([&] { return f.auth.verifyPin(pin); });
        QVERIFY(check);
        QCOMPARE(check->message(), QStringLiteral("Saisissez votre PIN à 4 chiffres."));
        // The refusal is made by the client itself, yet it has the status and code of a service
        // error, so callers handle both in one way.
        QCOMPARE(check->statusCode(), std::optional<int>(400));
        QVERIFY(check->hasErrorCode(u"transaction_pin_invalid"));
        // The first argument is a well-formed PIN, so the refusal can only come from the second
        // one, the value under test.
        const std::optional<WalletException> set = failureOf([&] { return f.auth.setPin(QStringLiteral("1234"), pin); });
        QVERIFY(set);
        QCOMPARE(set->message(), QStringLiteral("Saisissez un PIN à 4 chiffres."));
        // Covers both calls above: neither verifyPin() nor setPin() may have reached the service.
        QVERIFY(f.service.requests().isEmpty());
    }

    // A successful answer that lacks the PIN flag must raise an error; reading the gap as "no PIN"
    // would give the caller a wrong status.
    void pinStatusNeedsABoolean()
    {
        Fixture f;
        f.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}}));
        const std::optional<WalletException> e = failureOf([&] { return f.auth.hasTransactionPin(); });
        QVERIFY(e);
        QCOMPARE(e->message(), QStringLiteral("Statut du PIN indisponible. Réessayez."));
    }

    // An empty failure text means that the registration is expected to succeed with a pending
    // verification; the other rows must fail with the given text.
    void registration_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("failure");
        // Status 202 without session members is the one pending form accepted here. The same body
        // with status 200 is refused in the last row, so the status decides between them.
        QTest::newRow("verification pending") << 202 << QJsonObject{{"success", true}} << "";
        // A 202 that also brings a token contradicts itself and is refused instead of being taken
        // for either outcome.
        QTest::newRow("pending with a token") << 202 << QJsonObject{{"success", true}, {"token", "t"}}
                                              << "Zorvane n’a pas pu confirmer le résultat de l’inscription.";
        // success must be a JSON boolean; the text "true" does not count.
        QTest::newRow("success as a text") << 200 << QJsonObject{{"success", "true"}}
                                           << "Zorvane n’a pas pu confirmer le résultat de l’inscription.";
        QTest::newRow("no session members") << 200 << QJsonObject{{"success", true}}
                                            << "Zorvane n’a pas pu confirmer le résultat de l’inscription.";
    }

    void registration()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, failure);
        Fixture f;
        f.service.on("POST", "/auth/register", FakeResponse::json(status, body));
        QJsonObject answer;
        // This lambda is a coroutine that writes to answer through its capture. The closure must
        // live until the task ends, and it does: it is a parameter of failureOf(), which runs the
        // task to its end before returning.
        const std::optional<WalletException> e = failureOf([&]() -> QCoro::Task<void> {
            answer = co_await f.auth.registerAccount("a@b.cd", "Secret123", "+243812345678");
        });
        if (failure.isEmpty()) {
            QVERIFY(!e);
            QCOMPARE(answer.value("email_verification_required"), QJsonValue(true));
        } else {
            QVERIFY(e);
            QCOMPARE(e->message(), failure);
        }
        // Holds for accepted and refused rows alike: none of these answers may open a session.
        QVERIFY(!runTask(f.client.isAuthenticated()));
    }

    void protectedProfileChangeWaitsForASecondRoot()
    {
        Fixture f;
        // The answer reports success, but requires_second_approval turns it into an exception, so
        // a caller cannot take the change as done.
        f.service.on("POST", "/auth/update-profile",
                     FakeResponse::json({{"success", true},
                                         {"requires_second_approval", true},
                                         {"kyc_profile_request", QJsonObject{{"status", "pending"}, {"requested_level", 3}}}}));
        ProfileUpdate update;
        update.files.append(ProfileUploadFile{QStringLiteral("profile_photo"), QStringLiteral("moi.png"), "PNG"});
        update.profile = OrderedJson::object({{QStringLiteral("requested_kyc_level"), OrderedJson::integer(3)}});
        try {
            runTask(f.auth.updateProfile(update));
            // Reached only when updateProfile() returned normally, which would present a pending
            // request as an applied change.
            QFAIL("the pending approval was not reported");
        } catch (const ProfileApprovalPendingException &e) {
            // The route sets no status of its own, which elsewhere in these tests reads as 200;
            // the 202 and the code root_change_pending are given by the client.
            QCOMPARE(e.statusCode(), std::optional<int>(202));
            QVERIFY(e.hasErrorCode(u"root_change_pending"));
            QCOMPARE(e.message(), QStringLiteral("Demande transmise. Vos informations restent inchangées jusqu’à la "
                                                 "validation par un autre root actif."));
            QVERIFY(e.profileRequest());
            QCOMPARE(e.profileRequest()->value("requested_level").toInt(), 3);
        }
        const QByteArray body = f.service.last()->body;
        // The caller added a file under profile_photo and no such field; the form announces the
        // expected file by itself.
        QVERIFY(body.contains("name=\"profile_photo_expected\""));
        QVERIFY(body.contains("filename=\"moi.png\""));
    }

    // The phone first, then the profile's members in the caller's order (a
    // profile phone takes the phone's place), in a JSON body and in a form.
    void profileUpdateKeepsTheFieldOrder()
    {
        Fixture f;
        f.service.on("POST", "/auth/update-profile", FakeResponse::json({{"success", true}}));
        ProfileUpdate update;
        update.phone = QStringLiteral("+243811111111");
        // The phone stands second in the profile on purpose. The result must begin with phone,
        // carrying the profile's number, and the other two must follow in this order. The amount
        // is made from the text "12.50" to see whether its last zero survives.
        update.profile = OrderedJson::object({
            {QStringLiteral("notification_language"), OrderedJson(QStringLiteral("fr"))},
            {QStringLiteral("phone"), OrderedJson(QStringLiteral("+243822222222"))},
            {QStringLiteral("amount_limit"), *OrderedJson::number(u"12.50")},
        });
        runTask(f.auth.updateProfile(update));
        // A comparison of bytes, because parsing would hide what is tested: a changed order, or
        // 12.50 rewritten as 12.5.
        QCOMPARE(f.service.last()->body,
                 QByteArray(R"({"phone":"+243822222222","notification_language":"fr","amount_limit":12.50})"));

        // Adding one file to the same update is enough to turn the JSON body into a form; order
        // and values must stay as they were.
        update.files.append(ProfileUploadFile{QStringLiteral("identity_document_front"), QStringLiteral("a.png"), "PNG"});
        runTask(f.auth.updateProfile(update));
        const QByteArray form = f.service.last()->body;
        const qsizetype phone = form.indexOf("name=\"phone\"");
        const qsizetype language = form.indexOf("name=\"notification_language\"");
        const qsizetype limit = form.indexOf("name=\"amount_limit\"");
        // The chain also proves that all three fields are there: indexOf() gives -1 for a missing
        // one, which would break one of the comparisons.
        QVERIFY(phone >= 0 && phone < language && language < limit);
        QVERIFY(form.contains("12.50"));
        // The replaced phone must be gone altogether, not sent as a second field of the same name.
        QVERIFY(!form.contains("+243811111111"));
    }

    void publicFileUrl()
    {
        Fixture f;
        const QString base = f.service.baseUrl();
        // An absolute address loses the spaces around it and is otherwise returned unchanged,
        // without the service's base.
        QCOMPARE(f.auth.publicFileUrl(QStringLiteral(" https://cdn.example/p.png ")),
                 QStringLiteral("https://cdn.example/p.png"));
        QCOMPARE(f.auth.publicFileUrl(QStringLiteral("uploads/p.png")), base + QStringLiteral("/uploads/p.png"));
        // A path that already starts with /zorvane/api must not have that part put behind the base
        // a second time: it ends as the base followed by /uploads/p.png.
        QCOMPARE(f.auth.publicFileUrl(QStringLiteral("/zorvane/api/uploads/p.png")),
                 base + QStringLiteral("/uploads/p.png"));
    }
};


// Runs the class with a QCoreApplication and no GUI; the tasks and the network replies need its
// event loop.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
