// The settings page and the notification preferences page over the fake
// service: what is read and sent, the rules for stored flags and codes, one
// change at a time, answers of an ended session dropped; both pages offscreen
// in light and dark with screenshots.

#include "personal/settings/notifications_settings_screen_state.h"
#include "personal/settings/settings_screen_state.h"

#include "../../foundation/signin/signin_fixture.h"
#include "../../foundation/signin/signin_qml.h"
#include "support/qml_tab_walk.h"

#include <QJsonArray>
#include <QQuickWindow>

namespace {

// The stored session and the profile answers must name the same user, so both take the id from
// here.
const QString userId = QStringLiteral("u-set");

// Builds the service's answer with its two channels. Leaving push out omits the key, which differs
// from sending it as null.
QJsonObject preferencesAnswer(const QJsonValue &inApp, const QJsonValue &push = QJsonValue::Undefined)
{
    QJsonObject channels{{"in_app", inApp}};
    if (!push.isUndefined())
        channels.insert("push", push);
    return QJsonObject{{"success", true}, {"preferences", channels}};
}

// Starts from the common profile answer and sets the two preferences only when they are given, so
// Undefined stands for a profile without that field.
QJsonObject profileAnswer(const QJsonValue &currency, const QJsonValue &language)
{
    QJsonObject profile = AuthFixture::profileReply(userId, QStringLiteral("individual"));
    QJsonObject inner = profile.value("profile").toObject();
    if (!currency.isUndefined())
        inner.insert("preferred_currency", currency);
    if (!language.isUndefined())
        inner.insert("notification_language", language);
    // inner is a copy, so the changes have no effect until it is put back into the outer object.
    profile.insert("profile", inner);
    return profile;
}

QUrl settingsScreen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Settings/") + QLatin1String(file));
}

} // namespace

// Most tests drive the page states directly through the session's own client. Only screens() loads
// the real pages, which use the application-wide client.
class TestSettingsScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SigninFixture::Session> session_;

    // Creates a page state on the client of the current session. The state must go before session_
    // does; as a local of the test, it does.
    template<typename State>
    std::unique_ptr<State> makeState()
    {
        auto state = std::make_unique<State>();
        state->setClient(&session_->client);
        return state;
    }

private Q_SLOTS:
    // Stores a session and starts from it before each test. The profile answer, CDF and "ln", must
    // be registered before start(), and saveOnceAndBackToClean() later relies on those values.
    void init()
    {
        session_ = std::make_unique<SigninFixture::Session>();
        session_->storeSession(userId);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer(QStringLiteral("CDF"), QStringLiteral("ln"))));
        QVERIFY(session_->start());
        // Drops the requests made while starting, so the counts in a test cover only what that
        // test caused.
        session_->service.clearRequests();
    }
    void cleanup()
    {
        session_.reset();
    }

    // Each row names the keys expected to be off; all others must be on, including those the
    // answer does not mention.
    void flags_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("off");
        QTest::newRow("empty in_app") << preferencesAnswer(QJsonObject{}) << QString();
        // When in_app is null the push channel is read in its place.
        QTest::newRow("push when in_app null")
            << preferencesAnswer(QJsonValue::Null, QJsonObject{{"promotionnel", false}}) << QStringLiteral("promotionnel");
        // 0, "0" and "false" are off, and so is a word the page does not know, such as "yes".
        QTest::newRow("off values")
            << preferencesAnswer(QJsonObject{{"transaction", 0}, {"securite", "0"}, {"message", "false"}, {"rappel", "yes"}})
            << QStringLiteral("transaction,securite,message,rappel");
        QTest::newRow("on values")
            << preferencesAnswer(QJsonObject{{"transaction", 1}, {"securite", "1"}, {"message", "true"}, {"rappel", true}})
            << QString();
    }
    void flags()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, off);
        // Splitting an empty string gives a list with one empty entry, so that case is handled
        // apart to get a truly empty list.
        const QStringList offKeys = off.isEmpty() ? QStringList() : off.split(',');
        const auto decoded = NotificationsSettingsScreenState::decode(answer);
        // The result holds all seven keys whatever the answer contains.
        QCOMPARE(decoded.size(), 7);
        for (const auto &[key, enabled] : decoded)
            QCOMPARE(enabled, !offKeys.contains(key));
    }

    // A text where the channel should be an object is an error, unlike null, which falls back to
    // push. The page then has no preferences to show but can try again.
    void unusableChannelReadsAsConnectionFailure()
    {
        session_->service.on("GET", "/v1/notifications/preferences",
                             FakeResponse::json(QJsonObject{{"success", true}, {"preferences", QJsonObject{{"in_app", "x"}}}}));
        auto state = makeState<NotificationsSettingsScreenState>();
        state->load();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->errorText(), QStringLiteral("Connexion impossible. Vérifiez votre réseau et réessayez."));
        QVERIFY(!state->hasPreferences());
        QVERIFY(state->canRetry());
    }

    // The saving answer is delayed by 200 ms, so the second change falls while the first is still
    // being saved and is ignored.
    void oneChangeAtATime()
    {
        session_->service.on("GET", "/v1/notifications/preferences", FakeResponse::json(preferencesAnswer(QJsonObject{})));
        // The answer names only "rappel", the changed key.
        FakeResponse slow = FakeResponse::json(preferencesAnswer(QJsonObject{{"rappel", false}}));
        slow.delayMs = 200;
        session_->service.on("PUT", "/v1/notifications/preferences", slow);
        auto state = makeState<NotificationsSettingsScreenState>();
        state->load();
        QVERIFY(QTest::qWaitFor([&] { return state->hasPreferences() && !state->loading(); }, zorvane::testing::waitBudget(5000)));
        state->change(QStringLiteral("rappel"), false);
        state->change(QStringLiteral("message"), false);
        // Still the first key: the call for "message" neither replaced it nor queued behind it.
        QCOMPARE(state->savingKey(), QStringLiteral("rappel"));
        QVERIFY(QTest::qWaitFor([&] { return state->savingKey().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> puts = session_->service.requestsTo("PUT", "/v1/notifications/preferences");
        QCOMPARE(puts.size(), 1);
        // Only the changed flag is sent, not the whole set of seven.
        QCOMPARE(puts.first().json(), (QJsonObject{{"preferences", QJsonObject{{"in_app", QJsonObject{{"rappel", false}}}}}}));
        QCOMPARE(state->noticeText(), QStringLiteral("Préférence de notification enregistrée."));
        // The fourth row is the one for "rappel".
        QCOMPARE(state->rows().at(3).toMap().value("enabled").toBool(), false);
    }

    // The last column is the number of currencies offered: normally two, and three when the
    // profile holds another one.
    void profileValues_data()
    {
        QTest::addColumn<QJsonValue>("currency");
        QTest::addColumn<QJsonValue>("language");
        QTest::addColumn<QString>("shownCurrency");
        QTest::addColumn<QString>("shownLanguage");
        QTest::addColumn<int>("currencies");
        QTest::newRow("known") << QJsonValue("CDF") << QJsonValue("ln") << "CDF" << "ln" << 2;
        // An unknown language gives way to French, while the unknown currency in the next row is
        // kept and added to the choices.
        QTest::newRow("other language") << QJsonValue("USD") << QJsonValue("de") << "USD" << "fr" << 2;
        QTest::newRow("other currency") << QJsonValue("EUR") << QJsonValue("sw") << "EUR" << "sw" << 3;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << "USD" << "fr" << 2;
        // A language that is not text is treated like a missing one.
        QTest::newRow("language number") << QJsonValue("USD") << QJsonValue(3) << "USD" << "fr" << 2;
    }
    void profileValues()
    {
        QFETCH(QJsonValue, currency);
        QFETCH(QJsonValue, language);
        QFETCH(QString, shownCurrency);
        QFETCH(QString, shownLanguage);
        QFETCH(int, currencies);
        // Replaces the answer set by init(), and the page's own load() reads this one.
        session_->service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer(currency, language)));
        auto state = makeState<SettingsScreenState>();
        state->load();
        QVERIFY(QTest::qWaitFor([&] { return state->loaded(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->currency(), shownCurrency);
        QCOMPARE(state->language(), shownLanguage);
        QCOMPARE(state->currencyChoices().size(), currencies);
        // Showing a default for a missing or unknown value does not count as a change by the user.
        QVERIFY(!state->dirty());
    }

    void saveOnceAndBackToClean()
    {
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = makeState<SettingsScreenState>();
        state->load();
        QVERIFY(QTest::qWaitFor([&] { return state->loaded(); }, zorvane::testing::waitBudget(5000)));
        state->setCurrency(QStringLiteral("USD"));
        QVERIFY(state->canSave());
        state->setCurrency(QStringLiteral("CDF"));
        QVERIFY(!state->canSave()); // changed and changed back
        state->setLanguage(QStringLiteral("en"));
        // The second call comes while the first save is still running and must not send another
        // request.
        state->save();
        state->save();
        QVERIFY(QTest::qWaitFor([&] { return !state->saving(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.countOf("POST", "/auth/update-profile"), 1);
        const QJsonObject body = session_->service.requestsTo("POST", "/auth/update-profile").first().json();
        // The language may stand at the top of the body or inside "profile". The inner value
        // serves as the default when the outer one is missing.
        QCOMPARE(body.value("notification_language").toString(body.value("profile").toObject().value("notification_language").toString()),
                 QStringLiteral("en"));
        // The saved values become the new starting point for comparison.
        QVERIFY(!state->dirty());
        QCOMPARE(state->noticeText(), QStringLiteral("Préférences enregistrées."));
    }

    // If the first read fails there are no values to edit, so the form stays away and saving is
    // barred; the error text is shown instead.
    void failedFirstReadShowsNoForm()
    {
        session_->service.on("GET", "/auth/profile", FakeResponse::json(500, QJsonObject{{"error", "Service indisponible"}}));
        auto state = makeState<SettingsScreenState>();
        state->load();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!state->loaded());
        QVERIFY(!state->errorText().isEmpty());
        QVERIFY(!state->canSave());
    }

    // Both themes in one run: the application's client is set up once, for
    // this test's service.
    void screens()
    {
        // The application-wide client must still be unused, since it is about to be bound to this
        // test's service address.
        QVERIFY(!HttpClient::instance().isInitialised());
        HttpClient::instance().init(session_->service.baseUrl());
        screensIn(false);
        screensIn(true);
    }

private:
    // A plain private method, not a slot, so Qt Test does not run it as a test of its own.
    void screensIn(bool dark)
    {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The pages use the application's client; its session is the stored one.
        HttpClient::instance().setStorage(&session_->secure, &session_->prefs);
        // Only "promotionnel" is off here; the switch checks further down compare it with a key
        // the answer leaves out.
        session_->service.on("GET", "/v1/notifications/preferences",
                             FakeResponse::json(preferencesAnswer(QJsonObject{{"promotionnel", false}})));
        SigninHarness harness(dark);

        QQuickItem *screen = harness.load(settingsScreen("SettingsScreen.qml"),
                                          QVariantMap{{"auth", QVariant::fromValue(session_->auth.get())}});
        QVERIFY(screen);
        // The button may not exist until the profile is read, so it is checked for null before its
        // visibility is asked.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "settings-save") && findNamed(screen, "settings-save")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(harness.render(420, 1100));
        QTest::qWait(200);
        // Rendered again after the pause, so the picture includes whatever changed in those 200
        // ms.
        QVERIFY(harness.render(420, 1100));
        QVERIFY(!harness.saveScreenshot("settings-" + theme).isEmpty());
        // Tab goes round the page's controls, never to a container of theirs.
        harness.window().requestActivate();
        QTRY_VERIFY(harness.window().isActive());
        {
            const QList<QQuickItem *> stops = tabWalk(harness.window(), 120);
            // With no stops at all the loop below would pass without checking anything.
            QVERIFY2(!stops.isEmpty(), "no Tab stop");
            for (QQuickItem *stop : stops)
                QVERIFY2(!isContainerStop(stop), qPrintable(tabStopNames(stops)));
        }
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();

        // The former page went with clear(), so the pointer is set anew before it is used again.
        screen = harness.load(settingsScreen("NotificationsSettingsScreen.qml"));
        QVERIFY(screen);
        // The switches appear once the preferences are read, so finding one shows that the answer
        // has arrived.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "notification-switch-promotionnel") != nullptr; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(findNamed(screen, "notification-switch-promotionnel")->property("checked").toBool(), false);
        // "rappel" is missing from the answer, so its switch has to be on by default.
        QCOMPARE(findNamed(screen, "notification-switch-rappel")->property("checked").toBool(), true);
        QVERIFY(harness.render(420, 1000));
        QTest::qWait(200);
        QVERIFY(harness.render(420, 1000));
        QVERIFY(!harness.saveScreenshot("notifications-settings-" + theme).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }
};

// Loading the pages, rendering and moving focus need a graphical application.
QTEST_MAIN(TestSettingsScreens)
#include "tst_settings_screens.moc"
