// The account settings client against the fake wallet service: what each
// operation sends, the answers it accepts, and the French refusals it gives
// for incomplete answers, refusals with and without a JSON body, a status
// without its flags and unreadable tokens; and the reading of service flags.

#include "foundation/auth/account_settings_service.h"
#include "session_fixture.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// The client is handed raw pointers to both stores, and the settings object is built on the
// client. All of them live here together, and reverse destruction releases the settings before the
// client, then the client before the stores and the service.
struct AccountSettingsFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    std::unique_ptr<AccountSettingsService> settings;

    // The order matters: the service is started before its base URL is read, the client gets its
    // stores and address before a token is saved, and the settings object comes last, over a
    // client that is already signed in.
    AccountSettingsFixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        // Access and refresh token share one session id, so the id currentSessionJti reads back
        // can be checked against the same helper call.
        runTask(client.saveToken(AuthFixture::accessToken("u-1", AuthFixture::jti('4')), "u-1",
                                 AuthFixture::refreshToken(AuthFixture::jti('4'))));
        settings = std::make_unique<AccountSettingsService>(client);
    }
};

// Runs a task that is expected to throw and returns the exception's message. A task that succeeds
// gives an empty string, so comparing with a non-empty refusal also catches a call that wrongly
// went through. Exceptions of other types are not caught here and reach the caller.
template<class T>
QString failureOf(QCoro::Task<T> task, std::optional<int> *status = nullptr)
{
    try {
        runTask(std::move(task));
    } catch (const WalletException &e) {
        // Written only when a WalletException was caught. After a success the caller's optional
        // keeps the value it had.
        if (status)
            *status = e.statusCode();
        return e.message();
    }
    return QString();
}

} // namespace

class TestAccountSettingsService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode redirects the standard locations to separate test directories, which keeps these
    // runs away from the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void requestRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The value -1 stands for an exception that carries no HTTP status. In this table a
        // refusal read out of a 200 answer reports none, while 403 and 500 are passed on.
        QTest::addColumn<int>("reportedStatus");
        QTest::newRow("success false without texts") << 200 << QByteArray(R"({"success":false})")
                                                     << "Action impossible. Réessayez." << -1;
        // The service's own text wins over the generic sentence of the row above.
        QTest::newRow("success false with message") << 200 << QByteArray(R"({"success":false,"message":"Non."})")
                                                    << "Non." << -1;
        QTest::newRow("a list") << 200 << QByteArray("[1,2]") << "Réponse du serveur incomplète. Réessayez." << -1;
        // The JSON body of an HTTP error is still read: its error text becomes the message and the
        // status stays attached.
        QTest::newRow("403 with an error") << 403 << QByteArray(R"({"success":false,"error":"Interdit.","error_code":"x"})")
                                           << "Interdit." << 403;
        QTest::newRow("200 with HTML") << 200 << QByteArray("<html>ok</html>") << "Réponse du serveur incomplète. Réessayez."
                                       << -1;
        // The body stops after the colon. It is served as JSON, so this row covers a parse failure
        // rather than an unexpected content type.
        QTest::newRow("200 with broken JSON") << 200 << QByteArray(R"({"success":)")
                                              << "Réponse du serveur incomplète. Réessayez." << -1;
        // With an error status and no JSON to quote, the message speaks of the connection, whereas
        // the same kind of body under a 200 is called an incomplete answer.
        QTest::newRow("500 with HTML") << 500 << QByteArray("<html>oups</html>") << "Connexion impossible. Réessayez." << 500;
    }

    void requestRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, reportedStatus);
        AccountSettingsFixture f;
        // Derived from the first byte: the two HTML bodies start with '<' and go out as text/html,
        // while the list and the cut-off object go out as application/json.
        const QByteArray type = body.startsWith('<') ? "text/html" : "application/json";
        f.service.on("GET", "/v1/notifications/preferences", FakeResponse::raw(status, body, type));
        std::optional<int> seen;
        QCOMPARE(failureOf(f.settings->notificationPreferences(), &seen), message);
        // Brings an absent status to the -1 of the table. A call that did not throw would also
        // give -1 here, so it is the message comparison above that proves the refusal.
        QCOMPARE(seen.value_or(-1), reportedStatus);
    }

    void whatIsSent()
    {
        AccountSettingsFixture f;
        f.service.on("PUT", "/v1/notifications/preferences", FakeResponse::json({{"success", true}}));
        f.service.on("POST", "/auth/2fa/send-code", FakeResponse::json({{"success", true}}));
        f.service.on("POST", "/auth/2fa/disable", FakeResponse::json({{"success", true}}));
        // The caller passes a flat map; the comparison below shows it nested under preferences and
        // then in_app on the wire.
        runTask(f.settings->saveNotificationPreferences({{"securite", false}}));
        runTask(f.settings->sendTwoFactorCode());
        // The blanks around the password must reach the service unchanged, since they may be part
        // of it. The empty third argument must add no key to the body.
        runTask(f.settings->disableTwoFactor(QStringLiteral("123456"), QStringLiteral(" mdp "), std::nullopt));
        // Whole objects are compared, so an extra key fails the test just as a lost one does. Key
        // order plays no part in QJsonObject equality.
        QCOMPARE(f.service.requestsTo("PUT", "/v1/notifications/preferences").first().json(),
                 (QJsonObject{{"preferences", QJsonObject{{"in_app", QJsonObject{{"securite", false}}}}}}));
        QCOMPARE(f.service.requestsTo("POST", "/auth/2fa/send-code").first().json(), (QJsonObject{{"channel", "email"}}));
        QCOMPARE(f.service.requestsTo("POST", "/auth/2fa/disable").first().json(),
                 (QJsonObject{{"current_password", " mdp "}, {"current_tfa_code", "123456"}}));
    }

    void answersThatMustBeConfirmed()
    {
        AccountSettingsFixture f;
        // The answer says success but leaves out tfa_enforced. The client must refuse it rather
        // than take the absent flag as false.
        f.service.on("GET", "/auth/2fa/status", FakeResponse::json({{"success", true}, {"tfa_enabled", true}}));
        QCOMPARE(failureOf(f.settings->securityStatus()),
                 QStringLiteral("Le statut de sécurité n’a pas pu être vérifié. Réessayez."));
        // A revoked flag alone does not count as confirmation that the session was closed.
        f.service.on("POST", "/auth/sessions/revoke", FakeResponse::json({{"revoked", true}}));
        QCOMPARE(failureOf(f.settings->revokeSession(QStringLiteral("j1"))),
                 QStringLiteral("La fermeture de la session n’a pas été confirmée. Réessayez."));
        // The profile key is there but holds a text instead of an object, which is treated like
        // incomplete data.
        f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}, {"profile", "x"}}));
        QCOMPARE(failureOf(f.settings->preferences()), QStringLiteral("Les préférences reçues sont incomplètes."));
        // Registering the route again replaces the earlier answer. Both flags are now present and
        // both are false, which shows that their presence is what is required, not a true value.
        f.service.on("GET", "/auth/2fa/status",
                     FakeResponse::json({{"success", true}, {"tfa_enabled", false}, {"tfa_enforced", false}}));
        // An absent key would read as undefined, which differs from false, so this also proves the
        // flag was kept in the result.
        QCOMPARE(runTask(f.settings->securityStatus()).value("tfa_enforced"), QJsonValue(false));
    }

    void currentSessionJti()
    {
        AccountSettingsFixture f;
        // No route is registered for this test: the id comes out of the token the fixture saved.
        QCOMPARE(runTask(f.settings->currentSessionJti()), std::optional<QString>(AuthFixture::jti('4')));
        // The percent sign is outside the base64url alphabet, so the middle segment cannot be
        // decoded and the result is empty instead of an exception.
        QCOMPARE(AccountSettingsService::jtiOf(QStringLiteral("a.%%%.c")), std::nullopt);
        QCOMPARE(AccountSettingsService::jtiOf(QStringLiteral("a.b")), std::nullopt);
        // Token segments use the URL alphabet without padding, so the handmade payloads are
        // encoded the same way. This one decodes to valid JSON that simply has no jti.
        const QByteArray noJti = QByteArray(R"({"sub":"u"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QCOMPARE(AccountSettingsService::jtiOf("a." + QString::fromLatin1(noJti) + ".c"), std::nullopt);
        // A numeric id is accepted and turned into its plain decimal text, so 12345 becomes
        // "12345".
        const QByteArray numeric = QByteArray(R"({"jti":12345})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QCOMPARE(AccountSettingsService::jtiOf("a." + QString::fromLatin1(numeric) + ".c"),
                 std::optional<QString>(QStringLiteral("12345")));
    }

    void flags_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("\"1\"") << QJsonValue("1") << true;
        QTest::newRow("\"true\"") << QJsonValue("true") << true;
        // The text form is case-sensitive: "true" enables, "TRUE" does not.
        QTest::newRow("\"TRUE\"") << QJsonValue("TRUE") << false;
        QTest::newRow("\"yes\"") << QJsonValue("yes") << false;
        QTest::newRow("0") << QJsonValue(0) << false;
        // A default-constructed QJsonValue is JSON null, and it counts as switched off.
        QTest::newRow("null") << QJsonValue() << false;
    }

    void flags()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, enabled);
        QCOMPARE(settingEnabled(value), enabled);
    }
};

// The HTTP client and the tasks need an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestAccountSettingsService)
#include "tst_account_settings_service.moc"
