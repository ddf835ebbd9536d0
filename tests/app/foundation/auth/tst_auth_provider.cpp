// AuthProvider against the fake wallet service over real HTTP: sign-in with
// and without second factor and trusted device, restore of a valid, an
// expired and a revoked session, the inactivity lock on a controllable
// clock, the PIN check and sign-out.

#include "foundation/auth/auth_provider.h"
#include "manual_timer.h"
#include "session_fixture.h"

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace AuthFixture;

namespace {

// The blank middle name is there for the display name, which must come out as "Amani Kabila" with
// a single space. `has_pin` sits beside `profile`, not inside it, so a test removes it from the
// outer object.
QJsonObject profileAnswer(const QString &userId, const QString &userType, QJsonObject extra = {})
{
    QJsonObject profile{{"user_id", userId}, {"user_type", userType}, {"first_name", "Amani"},
                        {"middle_name", " "}, {"last_name", "Kabila"}};
    // insert() replaces a key that exists, so `extra` can override the default fields as well as
    // add new ones.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        profile.insert(it.key(), it.value());
    return QJsonObject{{"success", true}, {"profile", profile}, {"has_pin", true}};
}

// The token is built from the same arguments as in storeSession(), so a test can work out the
// expected authorization header by calling accessToken() again.
QJsonObject signInAnswer(const QString &userId)
{
    return QJsonObject{{"success", true},
                       {"token", accessToken(userId, jti('1'))},
                       {"user_id", userId},
                       {"user_type", "individual"}};
}

} // namespace

class TestAuthProvider : public QObject
{
    Q_OBJECT

    struct Fixture {
        FakeWalletService service;
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        ManualTimers timers;
        // Declared after the client and the timers it uses, so it is destroyed before them. It
        // stays null until start().
        std::unique_ptr<AuthProvider> auth;
        // The restore may already raise this count, so a test for one action compares with a value
        // read just before it.
        int notificationResets = 0;

        // Sets up the client but creates no AuthProvider, so a test can store a session and
        // prepare answers before start() begins the restore.
        Fixture()
        {
            service.start();
            client.setStorage(&secure, &prefs);
            client.init(service.baseUrl());
        }
        // Has to run before start(), because the restore begins when the provider is created.
        void storeSession(const QString &userId)
        {
            runTask(client.saveToken(accessToken(userId, jti('1')), userId));
        }
        // Creates the holder (which restores at once) and waits for the restore.
        bool start()
        {
            auth = std::make_unique<AuthProvider>(client, timers.factory());
            // The restore has begun by now, but its HTTP answer arrives through the event loop,
            // which runs in the wait below. A reset caused by that answer is therefore counted.
            auth->setNotificationReset([this] { ++notificationResets; });
            // Gives false when the restore does not end in time, which is why tests wrap start()
            // in QVERIFY.
            return QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000));
        }
        ManualTimer *lockTimer() const { return timers.at(0); }
        // True only when both entries are gone; one left behind would still be part of a stored
        // session.
        bool storedSessionGone() const
        {
            return !secure.entries().contains(QStringLiteral("zorvane_access_token"))
                && !secure.entries().contains(QStringLiteral("zorvane_session_pair_v1"));
        }
    };

private Q_SLOTS:
    // Test mode points QStandardPaths at separate test folders, so a run does not touch the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void signInWithoutSecondFactor()
    {
        Fixture f;
        QVERIFY(f.start());
        // With no stored session the provider still finishes initializing, signed out and locked.
        QVERIFY(!f.auth->isAuthenticated());
        QVERIFY(f.auth->isLocked());
        f.service.on("POST", "/auth/login", FakeResponse::json(signInAnswer("u-1")));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-1", "individual")));

        // The third argument is the second-factor code. Blanks count as no code, so the request
        // must not contain `tfa_code`, as checked below.
        QVERIFY(runTask(f.auth->login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123"),
                                             QStringLiteral("   "))));
        QVERIFY(f.auth->isAuthenticated());
        QVERIFY(!f.auth->isLocked());
        QVERIFY(!f.auth->isLoading());
        QCOMPARE(f.auth->userIdText(), QStringLiteral("u-1"));
        QCOMPARE(f.auth->transactionPinStatus(), TransactionPinStatus::present);
        QCOMPARE(f.auth->displayName(), std::optional<QString>(QStringLiteral("Amani Kabila")));
        QCOMPARE(f.auth->homeRoute(), QStringLiteral("/dashboard"));
        QVERIFY(f.lockTimer()->isActive());
        // 300000 ms are the 300 seconds of inactivity after which the app locks.
        QCOMPARE(f.lockTimer()->interval(), std::chrono::milliseconds(300000));

        const RecordedRequest login = f.service.requestsTo("POST", "/auth/login").first();
        QCOMPARE(login.json().value("email").toString(), QStringLiteral("amani@example.cd"));
        // Compared as a JSON value, so the text "true" in place of the boolean would fail.
        QCOMPARE(login.json().value("session_refresh"), QJsonValue(true));
        QVERIFY(!login.json().contains("tfa_code"));
        QVERIFY(!login.hasHeader("x-zorvane-mfa-trust"));
        // The profile answer carried the PIN flag: no separate status read.
        QCOMPARE(f.service.countOf("GET", "/auth/pin/status"), 0);
        // The profile read has to carry the token that the sign-in answer has just delivered.
        QCOMPARE(f.service.requestsTo("GET", "/auth/profile").first().header("authorization"),
                 QByteArray("Bearer ") + accessToken(QStringLiteral("u-1"), jti('1')).toLatin1());
    }

    void secondFactorAndTrustedDevice()
    {
        Fixture f;
        QVERIFY(f.start());
        // Each queued answer serves one request, so the successive sign-ins in this test get
        // different replies from the same path. The lifetime is sent as the text "300" and has to
        // be read as the number 300.
        f.service.enqueue("POST", "/auth/login",
                          FakeResponse::json({{"success", false},
                                              {"tfa_required", true},
                                              {"message", "Code envoyé par SMS."},
                                              {"channel", "sms"},
                                              {"expires_in_seconds", "300"}}));
        // Gives false because nobody is signed in yet; twoFactorRequired() is what tells this
        // apart from a refusal.
        QVERIFY(!runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"))));
        QVERIFY(f.auth->twoFactorRequired());
        QCOMPARE(f.auth->twoFactorChannel(), std::optional<QString>(QStringLiteral("sms")));
        QCOMPARE(f.auth->twoFactorExpiresInSeconds(), std::optional<int>(300));
        QCOMPARE(f.auth->errorText(), QStringLiteral("Code envoyé par SMS."));
        QVERIFY(!f.auth->isAuthenticated());

        // A wrong code keeps the user on the code step.
        f.service.enqueue("POST", "/auth/login",
                          FakeResponse::json(401, {{"success", false},
                                                   {"error", "Code de vérification invalide."},
                                                   {"error_code", "tfa_invalid"}}));
        QVERIFY(!runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"),
                                              QStringLiteral("000000"))));
        QVERIFY(f.auth->twoFactorRequired());
        QCOMPARE(f.auth->errorText(), QStringLiteral("Code de vérification invalide."));

        // An easily recognized value, looked for later in the secure store and in the request
        // header.
        const QString trust(64, QLatin1Char('c'));
        QJsonObject answer = signInAnswer("u-7");
        answer.insert("mfa_trust_token", trust);
        // Taken from the real clock and 30 days ahead, so the token is still valid at the last
        // sign-in of this test.
        answer.insert("mfa_trust_expires_at",
                      QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate));
        f.service.enqueue("POST", "/auth/login", FakeResponse::json(answer));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-7", "merchant")));
        QVERIFY(runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"),
                                             QStringLiteral(" 123456 "))));
        QVERIFY(!f.auth->twoFactorRequired());
        // Index 2 is the third sign-in, after the one without a code and the one with the wrong
        // code. The typed " 123456 " has to arrive without its blanks.
        QCOMPARE(f.service.requestsTo("POST", "/auth/login").at(2).json().value("tfa_code").toString(),
                 QStringLiteral("123456"));
        // Looks for the token inside the entry, so the test does not depend on how the entry is
        // laid out.
        QVERIFY(f.secure.entries().value(QStringLiteral("zorvane_mfa_trust_v1")).contains(trust));

        // The next sign-in from this device carries the trusted-device token.
        runTask(f.auth->logout());
        // This answer asks for no code. What matters is the request: the trust token must have
        // survived the sign-out and go along in the header.
        f.service.enqueue("POST", "/auth/login", FakeResponse::json(signInAnswer("u-7")));
        QVERIFY(runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"))));
        QCOMPARE(f.service.requestsTo("POST", "/auth/login").last().header("x-zorvane-mfa-trust"), trust.toLatin1());
    }

    void signInRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("emailVerification");
        // A plain refusal shows the service's own text and sets neither flag.
        QTest::newRow("wrong password") << 401 << QJsonObject{{"success", false}, {"error", "Identifiants invalides."}}
                                        << "Identifiants invalides." << false << false;
        // The error code, not the status alone, distinguishes this case, and the service's text is
        // kept.
        QTest::newRow("e-mail not verified")
            << 403 << QJsonObject{{"success", false}, {"error", "Vérifiez votre e-mail."},
                                  {"error_code", "email_verification_required"}}
            << "Vérifiez votre e-mail." << false << true;
        // For a 503 the service's text is replaced: "maintenance" must not reach the user as it
        // stands.
        QTest::newRow("maintenance") << 503 << QJsonObject{{"success", false}, {"error", "maintenance"}}
                                     << "Zorvane est temporairement indisponible ou en maintenance. Réessayez dans un instant."
                                     << true << false;
        // Success without a token cannot open a session, so it is reported like an unreachable
        // service even though the status is 200.
        QTest::newRow("answer without token")
            << 200 << QJsonObject{{"success", true}}
            << "Le service Zorvane est temporairement inaccessible. Vérifiez votre connexion puis réessayez." << true
            << false;
    }

    void signInRefusals()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        QFETCH(bool, unavailable);
        QFETCH(bool, emailVerification);
        Fixture f;
        QVERIFY(f.start());
        f.service.on("POST", "/auth/login", FakeResponse::json(status, body));
        QVERIFY(!runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("x"))));
        QVERIFY(!f.auth->isAuthenticated());
        QCOMPARE(f.auth->errorText(), error);
        QCOMPARE(f.auth->serviceUnavailable(), unavailable);
        QCOMPARE(f.auth->emailVerificationRequired(), emailVerification);
        QVERIFY(!f.auth->isLoading());
        // A refused sign-in has to stop before the profile read.
        QCOMPARE(f.service.countOf("GET", "/auth/profile"), 0);
    }

    void loginWhileLoginRunsSendsNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        // The delay keeps the first sign-in open while the second one is tried.
        f.service.on("POST", "/auth/login", FakeResponse::json(signInAnswer("u-1")).withDelay(200));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-1", "individual")));
        // The task is already running when login() returns, so the second call meets a sign-in in
        // progress. It is kept in a variable so that its result can be awaited later.
        QCoro::Task<bool> first = f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("x"));
        QVERIFY(!runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("x"))));
        // The refused second call must not disturb the first, which still ends signed in.
        QVERIFY(runTask(std::move(first)));
        QCOMPARE(f.service.countOf("POST", "/auth/login"), 1);
    }

    void restoreValidSessionOpensLocked()
    {
        Fixture f;
        // Stored before start(), so the provider finds a session to restore.
        f.storeSession(QStringLiteral("u-3"));
        // The extra fields mark a professional agent with the workspace "bank"; this gives the
        // home route /bank and no personal wallet.
        f.service.on("GET", "/auth/profile",
                     FakeResponse::json(profileAnswer("u-3", "bank_staff",
                                                      {{"professional_agent", true}, {"agent_workspace", "bank"}})));
        QVERIFY(f.start());
        QVERIFY(f.auth->isAuthenticated());
        QVERIFY(f.auth->isLocked());
        // The app is already locked, so there is nothing for the timer to do until unlock() starts
        // it.
        QVERIFY(!f.lockTimer()->isActive());
        QCOMPARE(f.auth->homeRoute(), QStringLiteral("/bank"));
        QCOMPARE(f.auth->agentWorkspace(), QStringLiteral("bank"));
        QVERIFY(!f.auth->hasPersonalWallet());
        // The identity values are hidden while locked.
        QVERIFY(!f.auth->profileCompletion());
        f.auth->unlock();
        QVERIFY(!f.auth->isLocked());
        QVERIFY(f.lockTimer()->isActive());
        QVERIFY(f.auth->profileCompletion());
    }

    void restoreExpiredSessionSignsOut_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // This row has no error code, so the 401 status alone must be enough to end the session.
        QTest::newRow("expired") << QJsonObject{{"success", false}, {"error", "Jeton expiré"}};
        QTest::newRow("revoked") << QJsonObject{{"success", false}, {"error", "Session révoquée"},
                                                {"error_code", "access_session_rejected"}};
    }

    void restoreExpiredSessionSignsOut()
    {
        QFETCH(QJsonObject, body);
        Fixture f;
        f.storeSession(QStringLiteral("u-4"));
        // Read after the session is stored, so a change made by storing it cannot pass for the one
        // expected from the sign-out.
        const qint64 before = f.client.sessionEpoch();
        f.service.on("GET", "/auth/profile", FakeResponse::json(401, body));
        QVERIFY(f.start());
        QVERIFY(!f.auth->isAuthenticated());
        QVERIFY(f.auth->isLocked());
        // The service has given a clear no, so no retry is offered, unlike the incomplete answers
        // tested further down.
        QVERIFY(!f.auth->sessionValidationPending());
        QCOMPARE(f.auth->errorText(), QStringLiteral("Votre session a expiré. Connectez-vous de nouveau."));
        QVERIFY(f.client.sessionEpoch() != before);
        // The entries may go after the provider reports that it is ready, so the test waits for
        // them and does not check once.
        QVERIFY(QTest::qWaitFor([&] { return f.storedSessionGone(); }, zorvane::testing::waitBudget(3000)));
        // At least one reset is required; the exact number is left open here.
        QVERIFY(f.notificationResets >= 1);
    }

    void restoreDeferredWhenTheAnswerIsIncomplete_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("unavailable");
        const QString temporary =
            QStringLiteral("Le service Zorvane est temporairement inaccessible. Vérifiez votre connexion puis réessayez.");
        // The profile answers for the right user but lacks the type, so the session can be neither
        // accepted nor rejected.
        QTest::newRow("no user type") << QJsonObject{{"success", true}, {"profile", QJsonObject{{"user_id", "u-5"}}}}
                                      << 200 << temporary << true;
        // A type of blanks counts as missing.
        QTest::newRow("blank user type")
            << QJsonObject{{"success", true}, {"profile", QJsonObject{{"user_id", "u-5"}, {"user_type", "  "}}}}
            << 200 << temporary << true;
        QTest::newRow("no profile member") << QJsonObject{{"success", true}} << 200 << temporary << true;
        // The stored session belongs to u-5, so a profile for u-6 must not sign anyone in.
        QTest::newRow("another user") << profileAnswer("u-6", "individual") << 200 << temporary << true;
        // Status 426 gets its own text asking for an update but counts as unavailable like the
        // temporary failures.
        QTest::newRow("update required") << QJsonObject{{"error", "Mise à jour"}} << 426
                                         << "Une mise à jour de Zorvane est requise. Mettez l’application à jour puis réessayez la vérification."
                                         << true;
        // Here the service's text is shown and the unavailable flag stays off, yet the session is
        // kept for a retry like in the other rows.
        QTest::newRow("not found is not temporary") << QJsonObject{{"error", "Profil introuvable"}} << 404
                                                    << "Profil introuvable" << false;
    }

    void restoreDeferredWhenTheAnswerIsIncomplete()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, unavailable);
        Fixture f;
        f.storeSession(QStringLiteral("u-5"));
        // Queued for one request only; the retry below then gets the complete profile.
        f.service.enqueue("GET", "/auth/profile", FakeResponse::json(status, profile));
        QVERIFY(f.start());
        QVERIFY(!f.auth->isAuthenticated());
        QVERIFY(f.auth->sessionValidationPending());
        QCOMPARE(f.auth->serviceUnavailable(), unavailable);
        QCOMPARE(f.auth->errorText(), error);
        // The stored session stays: the retry can complete it.
        QVERIFY(!f.storedSessionGone());
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-5", "individual")));
        // Uses the session still in the store, without a new sign-in, and like a restore at start
        // it ends signed in but locked.
        QVERIFY(runTask(f.auth->retrySessionRestore()));
        QVERIFY(f.auth->isAuthenticated());
        QVERIFY(f.auth->isLocked());
        QVERIFY(!f.auth->hasError());
    }

    void pinStatusUnreadableNeverSignsIn()
    {
        Fixture f;
        QVERIFY(f.start());
        QJsonObject profile = profileAnswer("u-1", "individual");
        // Without this flag in the profile answer the provider has to ask /auth/pin/status.
        profile.remove("has_pin");
        f.service.on("POST", "/auth/login", FakeResponse::json(signInAnswer("u-1")));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profile));
        // `has_pin` is the text "yes" and not a boolean, so the PIN status stays unknown.
        f.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", "yes"}}));
        QVERIFY(!runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("x"))));
        QVERIFY(!f.auth->isAuthenticated());
        // The sign-in itself was accepted, so the session is left waiting for a retry and not
        // thrown away.
        QVERIFY(f.auth->sessionValidationPending());
        QCOMPARE(f.service.countOf("GET", "/auth/pin/status"), 1);
    }

    void unknownUserTypeHasTheFallbackRole()
    {
        Fixture f;
        f.storeSession(QStringLiteral("u-8"));
        // "cashier" is no known type but it is not blank either, so the session is accepted, with
        // the unknown role and the ordinary dashboard.
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-8", "cashier")));
        QVERIFY(f.start());
        QVERIFY(f.auth->isAuthenticated());
        QCOMPARE(f.auth->role(), AppRole::unknown);
        QCOMPARE(f.auth->homeRoute(), QStringLiteral("/dashboard"));
        // An unknown type must not bring any professional or admin rights with it.
        QVERIFY(!f.auth->isProfessionalAgent());
        QVERIFY(!f.auth->canAccessAdmin());
    }

    void inactivityLockAfter300Seconds()
    {
        Fixture f;
        QVERIFY(f.start());
        // Created after start(), so the signals of the restore are not counted.
        QSignalSpy changed(f.auth.get(), &AuthProvider::changed);
        // Signed out: lock notifies, unlock changes nothing.
        f.auth->lock();
        QCOMPARE(changed.count(), 1);
        f.auth->unlock();
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.auth->isLocked());

        f.service.on("POST", "/auth/login", FakeResponse::json(signInAnswer("u-1")));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-1", "individual")));
        QVERIFY(runTask(f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("x"))));
        // The sign-in has already started the timer, so the check below looks for exactly one more
        // start.
        const int starts = f.lockTimer()->starts();
        f.auth->resetInactivityTimer();
        QCOMPARE(f.lockTimer()->starts(), starts + 1);
        QCOMPARE(f.lockTimer()->interval(), std::chrono::milliseconds(300000));
        // Stands for 300 seconds without input. The lock hides the app but keeps the user signed
        // in.
        QVERIFY(f.lockTimer()->fire());
        QVERIFY(f.auth->isLocked());
        QVERIFY(f.auth->isAuthenticated());
        // Locked: pointer input does not restart the timer.
        f.auth->resetInactivityTimer();
        QVERIFY(!f.lockTimer()->isActive());
    }

    void verifyPinUnlocksAndKeepsThePinNowhere()
    {
        // Built before the fixture, so messages logged while the provider starts are caught too.
        LogCatcher logs;
        Fixture f;
        f.storeSession(QStringLiteral("u-2"));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-2", "individual")));
        QVERIFY(f.start());
        QVERIFY(f.auth->isLocked());

        f.service.enqueue("POST", "/auth/pin/verify",
                          FakeResponse::json(401, {{"success", false},
                                                   {"error", "PIN incorrect."},
                                                   {"error_code", "transaction_pin_invalid"}}));
        // This 401 refuses the PIN, not the session. Unlike a 401 on the profile read during a
        // restore, it must leave the user signed in and the app locked.
        QVERIFY(!runTask(f.auth->verifyPin(QStringLiteral("4817"))));
        QCOMPARE(f.auth->errorText(), QStringLiteral("PIN incorrect."));
        QVERIFY(f.auth->isAuthenticated());
        QVERIFY(f.auth->isLocked());

        f.service.on("POST", "/auth/pin/verify", FakeResponse::json({{"success", true}}));
        QVERIFY(runTask(f.auth->verifyPin(QStringLiteral("4817"))));
        QVERIFY(!f.auth->isLocked());
        // The request body is the one place where the PIN belongs. Finding it there also shows
        // that the searches below look for the value that was really sent.
        QCOMPARE(f.service.requestsTo("POST", "/auth/pin/verify").last().json().value("pin").toString(),
                 QStringLiteral("4817"));
        // Covers both attempts, the refused one and the accepted one.
        for (const RecordedRequest &request : f.service.requestsTo("POST", "/auth/pin/verify")) {
            for (const auto &header : request.headers)
                QVERIFY(!header.second.contains("4817"));
        }

        // The fixture is still alive here, so the log, the secure store and the preferences are
        // searched right after the PIN was used.
        QVERIFY(!logs.anyContains(QStringLiteral("4817")));
        for (const QString &value : f.secure.entries())
            QVERIFY(!value.contains(QStringLiteral("4817")));
        // as_const keeps the range loop from detaching the shared Qt container.
        for (const QVariant &value : std::as_const(f.prefs.values))
            QVERIFY(!value.toString().contains(QStringLiteral("4817")));
    }

    void badPinsAreRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::newRow("three digits") << "123";
        QTest::newRow("five digits") << "12345";
        QTest::newRow("letter") << "12a4";
        // A PIN is not trimmed, unlike the second-factor code at sign-in: four digits with blanks
        // around them are refused.
        QTest::newRow("pasted with spaces") << " 1234 ";
        QTest::newRow("inner space") << "12 34";
        QTest::newRow("empty") << "";
    }

    void badPinsAreRefusedBeforeSending()
    {
        QFETCH(QString, pin);
        Fixture f;
        f.storeSession(QStringLiteral("u-2"));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-2", "individual")));
        QVERIFY(f.start());
        // The restored session is valid, so the only thing that can be wrong is the PIN itself.
        QVERIFY(!runTask(f.auth->verifyPin(pin)));
        QCOMPARE(f.auth->errorText(), QStringLiteral("Saisissez votre PIN à 4 chiffres."));
        QVERIFY(f.auth->isLocked());
        // The refusal is made in the app: no request may leave, whatever the service would have
        // answered.
        QCOMPARE(f.service.countOf("POST", "/auth/pin/verify"), 0);
    }

    void signOut()
    {
        Fixture f;
        f.storeSession(QStringLiteral("u-9"));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-9", "individual")));
        f.service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
        QVERIFY(f.start());
        QVERIFY(f.auth->isAuthenticated());
        // Only a change of this number matters, so the test keeps the old value and expects no
        // particular new one.
        const qint64 before = f.auth->sessionGeneration();
        // Taken after the restore, so that exactly one further reset can be tied to the sign-out.
        const int resets = f.notificationResets;
        runTask(f.auth->logout());
        QVERIFY(!f.auth->isAuthenticated());
        QVERIFY(!f.auth->isLoading());
        QVERIFY(f.auth->isLocked());
        QVERIFY(!f.auth->userId());
        QCOMPARE(f.notificationResets, resets + 1);
        QVERIFY(f.auth->sessionGeneration() != before);
        QCOMPARE(f.service.countOf("POST", "/auth/logout"), 1);
        // The removal from the secure store may end after logout() does, so it gets a time budget.
        QVERIFY(QTest::qWaitFor([&] { return f.storedSessionGone(); }, zorvane::testing::waitBudget(3000)));
    }

    void signOutWinsOverAnEarlierSignIn()
    {
        Fixture f;
        QVERIFY(f.start());
        // The sign-in answer is held back for 150 ms, so the sign-out begins while it is still on
        // its way.
        f.service.on("POST", "/auth/login", FakeResponse::json(signInAnswer("u-1")).withDelay(150));
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer("u-1", "individual")));
        f.service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
        // The task starts running here without being awaited; only its result is collected later.
        QCoro::Task<bool> login = f.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("x"));
        runTask(f.auth->logout());
        // Waits until the delayed sign-in is over. Its answer is a success, but it belongs to a
        // time before the sign-out, so the result must be false and the user must stay signed out.
        QVERIFY(!runTask(std::move(login)));
        QVERIFY(!f.auth->isAuthenticated());
    }
};

QTEST_GUILESS_MAIN(TestAuthProvider)
#include "tst_auth_provider.moc"
