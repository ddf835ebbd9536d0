// The sessions page over the fake service, in Kinshasa time so that a time
// read as local instead of UTC shows: which sessions are active, the device
// names, the current session by the id of this device's token, closing one
// (and this device's, which signs out), and answers that are not lists.

#include "personal/security/sessions_screen_state.h"

#include "security_fixture.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

// Every test starts signed in as this user; the tests about a change of user then sign in as
// u-other.
const QString sessionsUserId = QStringLiteral("u-ses");
// The fixed present of these tests.
const QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 15), QTimeZone::utc());

// Builds one raw entry of the service's list. The expiry and revoked flag are plain JSON values,
// so a test can send a bool, the text "1" or an unreadable date. The creation time has no zone,
// and the device name is "Poste " plus the token id, which lets names() tell the cards apart.
QJsonObject session(const QString &tokenId, const QJsonValue &expires, const QJsonValue &revoked = false,
                    const QString &jti = QString())
{
    QJsonObject s{{"token_id", tokenId},
                  {"expires_at", expires},
                  {"is_revoked", revoked},
                  {"created_at", "2026-12-14 08:00:00"},
                  {"device_info", "Poste " + tokenId}};
    // Without a jti the key is left out of the entry instead of being sent empty, so such an entry
    // cannot name this device's token.
    if (!jti.isEmpty())
        s.insert("jti", jti);
    return s;
}

// Wraps the entries in a successful answer. The array may hold values that are not objects, which
// activeAndHistory() uses.
QJsonObject listAnswer(const QJsonArray &sessions)
{
    return QJsonObject{{"success", true}, {"sessions", sessions}};
}

// Reduces the cards to their device names in display order, so one comparison checks which entries
// are shown, how many and in what order.
QStringList names(const QVariantList &cards)
{
    QStringList list;
    for (const QVariant &card : cards)
        list.append(card.toMap().value("deviceName").toString());
    return list;
}

} // namespace

// Tests share one pattern: register answers on the fake service, create a page, call load(), wait
// with loaded(), then check what the page exposes. Nothing carries over between tests except the
// time zone, because init() builds a new session for each.
class TestSessionsScreenState : public QObject
{
    Q_OBJECT

private:
    // Holds the fake service, the client, the sign-in state and the page timers. Pages are locals
    // of the test functions, so they are destroyed before cleanup() resets this.
    std::unique_ptr<SecurityFixture::Session> session_;

    // Creates a page tied to the current session and gives it the fixed clock before any load, so
    // whether an entry has expired does not depend on the day the tests run.
    std::unique_ptr<SessionsScreenState> page()
    {
        auto state = session_->page<SessionsScreenState>();
        state->setClock([] { return now; });
        return state;
    }
    // Waits until no read is running. It says nothing about success, so callers check the error
    // text or the cards afterwards. It also returns true at once if no read was started, hence
    // load() has to come first.
    static bool loaded(SessionsScreenState &state)
    {
        return QTest::qWaitFor([&] { return !state.loading(); }, zorvane::testing::waitBudget(5000));
    }

private Q_SLOTS:
    // Runs once before all tests, so every date label below is in the same zone.
    void initTestCase()
    {
        // Kinshasa, UTC+1: a zoneless time read as local would be an hour early.
        qputenv("TZ", "Africa/Kinshasa");
        // Setting the variable alone is not enough: the C library takes up the new zone when
        // tzset() reads it.
        tzset();
    }
    // Runs before each test. If signing in fails here, Qt Test skips the test function, so no test
    // runs on a half-built session.
    void init()
    {
        session_ = std::make_unique<SecurityFixture::Session>();
        QVERIFY(session_->signIn(sessionsUserId, true));
    }
    // Qt Test calls this after a failed test too, so a failure does not leave its service behind
    // for the next one.
    void cleanup() { session_.reset(); }

    // Each row gives a raw value, the instant it stands for and its label. An invalid QDateTime in
    // the second column means that no date should be read.
    void dates_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<QString>("label");
        // Five rows write this same instant in different ways. In Kinshasa, one hour ahead, it is
        // shown as 11:00.
        const QDateTime ten = QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc());
        QTest::newRow("space, no zone") << QJsonValue("2026-12-15 10:00:00") << ten << "15/12/2026 · 11:00";
        QTest::newRow("T, Z") << QJsonValue("2026-12-15T10:00:00Z") << ten << "15/12/2026 · 11:00";
        QTest::newRow("offset") << QJsonValue("2026-12-15T11:00:00+01:00") << ten << "15/12/2026 · 11:00";
        // 05:00 at five hours behind UTC is 10:00 UTC, the same instant as the rows above.
        QTest::newRow("offset without colon") << QJsonValue("2026-12-15T05:00:00-0500") << ten << "15/12/2026 · 11:00";
        // Blanks around the text are ignored. The 250 milliseconds stay in the value but do not
        // show in the label, which stops at minutes.
        QTest::newRow("fraction") << QJsonValue(" 2026-12-15 10:00:00.250 ") << ten.addMSecs(250) << "15/12/2026 · 11:00";
        // Text of blanks only, a missing key and words that are no date all end the same way: no
        // value, and the label for missing information.
        QTest::newRow("empty") << QJsonValue("  ") << QDateTime() << "Non renseignée";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QDateTime() << "Non renseignée";
        QTest::newRow("unreadable") << QJsonValue("demain") << QDateTime() << "Non renseignée";
    }
    void dates()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, utc);
        QFETCH(QString, label);
        const std::optional<QDateTime> read = SessionsScreenState::sessionDate(value);
        // Compares presence first, so a date read from nonsense fails just as a date that was not
        // read does.
        QCOMPARE(read.has_value(), utc.isValid());
        // The instants are compared in UTC, whichever zone the parsed value carries. Without a
        // value there is nothing to dereference.
        if (read)
            QCOMPARE(read->toUTC(), utc);
        // Also called with an empty optional, which has to give the "Non renseignée" label.
        QCOMPARE(SessionsScreenState::dateLabel(read), label);
    }

    // The rows follow the order in which a name is chosen: a usable device_info first, then
    // browser and system from the user agent, then a general name.
    void deviceNames_data()
    {
        QTest::addColumn<QJsonValue>("info");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("name");
        // This agent also contains "Chrome" and "Safari", so the expected "Microsoft Edge" holds
        // only if the Edg mark takes precedence over both.
        const QString edge = QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                                            "Gecko) Chrome/120.0 Safari/537.36 Edg/120.0");
        // The given name wins over the agent and loses the blanks around it.
        QTest::newRow("given name") << QJsonValue("  PC du bureau ") << edge << "PC du bureau";
        // The word "null" sent as text is not a name, and neither is JSON text in the next row;
        // both fall back to the agent.
        QTest::newRow("null text") << QJsonValue("null") << edge << "Microsoft Edge · Windows";
        QTest::newRow("json text") << QJsonValue("{\"model\":\"x\"}") << edge << "Microsoft Edge · Windows";
        // This row and the next fix the limit: 80 characters are too long and give way to the
        // agent, while 79 are kept whole.
        QTest::newRow("80 characters") << QJsonValue(QString(80, 'a')) << edge << "Microsoft Edge · Windows";
        QTest::newRow("79 characters") << QJsonValue(QString(79, 'a')) << edge << QString(79, 'a');
        // The agent names both Linux and Android, and both Chrome and Safari; the more specific
        // word of each pair decides.
        QTest::newRow("android chrome") << QJsonValue(QJsonValue::Null)
                                        << "Mozilla/5.0 (Linux; Android 14) Chrome/120.0 Mobile Safari/537.36"
                                        << "Chrome · Android";
        QTest::newRow("iphone safari") << QJsonValue("") << "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0) Version/17.0 Safari/604.1"
                                       << "Safari · iOS";
        QTest::newRow("mac firefox") << QJsonValue("") << "Mozilla/5.0 (Macintosh; Intel Mac OS X 14.0; rv:121.0) Firefox/121.0"
                                     << "Firefox · macOS";
        // The application's own agent gives its name, with the system taken from the brackets.
        QTest::newRow("our application") << QJsonValue("") << "Zorvane/1.0 (Windows)" << "Application Zorvane · Windows";
        // A bare "Mozilla/5.0" with nothing after it counts as the application too. No system is
        // known, so the name has no second part.
        QTest::newRow("our http layer") << QJsonValue("") << "Mozilla/5.0" << "Application Zorvane";
        // An agent that matches nothing gives the general name, as does an empty agent in the next
        // row.
        QTest::newRow("unknown") << QJsonValue("") << "curl/8.5.0" << "Session Zorvane";
        QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << QString() << "Session Zorvane";
    }
    void deviceNames()
    {
        QFETCH(QJsonValue, info);
        QFETCH(QString, agent);
        QFETCH(QString, name);
        QJsonObject s{{"user_agent", agent}};
        // The Undefined row leaves the key out, while the Null row sends an explicit null. Neither
        // counts as a given name.
        if (!info.isUndefined())
            s.insert("device_info", info);
        QCOMPARE(SessionsScreenState::deviceName(s), name);
    }

    // Sorts seven entries at 10:15 UTC: three are active, three go to the history, and the one
    // that is not an object is dropped. An entry with an empty token id still counts as active but
    // cannot be closed.
    void activeAndHistory()
    {
        // The id carried by the token that init() signs in with. Only the first entry has it, so
        // only that card is this device's.
        const QString current = AuthFixture::jti('1');
        const QJsonArray list{
            session("a-now", "2026-12-20 10:00:00", false, current),
            session("b-revoked", "2026-12-20 10:00:00", "1"),
            session("c-expired", "2026-12-15T09:00:00Z"),
            // 10:30 UTC is after 10:15 UTC; read as Kinshasa time it would be 09:30 UTC.
            session("d-zoneless", "2026-12-15 10:30:00"),
            session("e-unreadable", "bientôt"),
            session("", "2026-12-20 10:00:00"),
            QJsonValue("not a session"),
        };
        session_->service.on("GET", "/auth/sessions", FakeResponse::json(listAnswer(list)));
        auto state = page();
        state->load();
        QVERIFY(loaded(*state));
        QVERIFY(state->errorText().isEmpty());
        // The count covers a-now, d-zoneless and the entry without a token id. The revoked entry
        // is left out although its expiry lies five days ahead.
        QCOMPARE(state->activeCount(), 3);
        QCOMPARE(state->activeTabLabel(), QStringLiteral("Actives (3)"));
        // Cards keep the order of the service's list. The last name is "Poste" because the
        // trailing blank left by the empty id is trimmed.
        QCOMPARE(names(state->cards()), (QStringList{"Poste a-now", "Poste d-zoneless", "Poste"}));
        const QVariantMap mine = state->cards().at(0).toMap();
        QCOMPARE(mine.value("status").toString(), QStringLiteral("Cet appareil · session actuelle"));
        QCOMPARE(mine.value("closeLabel").toString(), QStringLiteral("Déconnecter cet appareil"));
        QVERIFY(mine.value("canClose").toBool());
        const QVariantMap other = state->cards().at(1).toMap();
        QCOMPARE(other.value("status").toString(), QStringLiteral("Session active"));
        QCOMPARE(other.value("closeLabel").toString(), QStringLiteral("Fermer cette session"));
        // The entry's only date besides the expiry is created_at, 08:00 without a zone. Read as
        // UTC, it shows as 09:00 in Kinshasa.
        QCOMPARE(other.value("lastActivity").toString(), QStringLiteral("14/12/2026 · 09:00"));
        QVERIFY(!state->cards().at(2).toMap().value("canClose").toBool()); // no token id

        // Switching tabs changes what cards() returns from the list already read; no second load()
        // is needed.
        state->setHistoryTab(true);
        // The label goes on counting the active sessions while the history is shown.
        QCOMPARE(state->activeTabLabel(), QStringLiteral("Actives (3)"));
        const QVariantList history = state->cards();
        QCOMPARE(names(history), (QStringList{"Poste b-revoked", "Poste c-expired", "Poste e-unreadable"}));
        // b-revoked has not expired, so "fermée" comes from the flag alone, here sent as the text
        // "1".
        QCOMPARE(history.at(0).toMap().value("status").toString(), QStringLiteral("Session fermée"));
        QCOMPARE(history.at(1).toMap().value("status").toString(), QStringLiteral("Session expirée"));
        // An expiry that cannot be read counts as passed, so such a session is not shown as
        // active, and its date label says that it is missing.
        QCOMPARE(history.at(2).toMap().value("status").toString(), QStringLiteral("Session expirée"));
        QCOMPARE(history.at(2).toMap().value("expiresAt").toString(), QStringLiteral("Non renseignée"));
        for (const QVariant &card : history)
            QVERIFY(!card.toMap().value("active").toBool());
    }

    // All three answers claim success, but "sessions" is an object, a text or absent. The text
    // "[]" must not be taken for an empty list.
    void answersThatAreNotLists_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("object") << QJsonObject{{"success", true}, {"sessions", QJsonObject{{"a", 1}}}};
        QTest::newRow("text") << QJsonObject{{"success", true}, {"sessions", "[]"}};
        QTest::newRow("missing") << QJsonObject{{"success", true}};
    }
    void answersThatAreNotLists()
    {
        QFETCH(QJsonObject, answer);
        // A good first read gives the page a card to keep. Without it, the last check could not
        // tell a kept list from an empty one.
        session_->service.on("GET", "/auth/sessions",
                             FakeResponse::json(listAnswer(QJsonArray{session("a-now", "2026-12-20 10:00:00")})));
        auto state = page();
        state->load();
        QVERIFY(loaded(*state));
        QCOMPARE(state->cards().size(), 1);
        // From here on the same address gives the unusable answer, so the second load() is the one
        // that fails.
        session_->service.on("GET", "/auth/sessions", FakeResponse::json(answer));
        state->load();
        QVERIFY(loaded(*state));
        // An answer of the wrong shape is reported with the same message as a lost connection, in
        // spite of its success flag.
        QCOMPARE(state->errorText(), QStringLiteral("Connexion impossible. Vérifiez votre réseau et réessayez."));
        QCOMPARE(state->cards().size(), 1); // the former list stays
    }

    // Follows one close from question to reload. The entry's jti is "other", so it is not this
    // device's session and closing it leaves the user signed in.
    void closingAnotherSessionReloads()
    {
        session_->service.on("GET", "/auth/sessions",
                             FakeResponse::json(listAnswer(QJsonArray{session("tok-9", "2026-12-20 10:00:00", false, "other")})));
        session_->service.on("POST", "/auth/sessions/revoke", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = page();
        QSignalSpy asked(state.get(), &SessionsScreenState::confirmationRequested);
        state->load();
        QVERIFY(loaded(*state));
        // This only asks the question and sends nothing. The request goes out once
        // answerConfirmation(true) is called.
        state->requestClose(QStringLiteral("tok-9"));
        QCOMPARE(asked.size(), 1);
        // The signal's arguments are the title, the explanation and the label of the confirming
        // button, in that order.
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Fermer cette session ?"));
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("L’appareil concerné devra se reconnecter pour utiliser votre compte."));
        QCOMPARE(asked.first().at(2).toString(), QStringLiteral("Fermer la session"));
        state->requestClose(QStringLiteral("tok-9")); // one confirmation at a time
        QCOMPARE(asked.size(), 1);
        state->answerConfirmation(true);
        // Checked before the event loop runs again, so the page has to be marked busy within the
        // call itself. Refreshing is barred during that time.
        QVERIFY(state->closing());
        QVERIFY(!state->canRefresh());
        QVERIFY(QTest::qWaitFor([&] { return !state->closing(); }, zorvane::testing::waitBudget(5000)));
        // value(0) gives an empty request when none was recorded, so the comparison fails instead
        // of reading past the end. The body carries the token id, not the jti.
        QCOMPARE(session_->service.requestsTo("POST", "/auth/sessions/revoke").value(0).json(), (QJsonObject{{"token_id", "tok-9"}}));
        QCOMPARE(state->noticeText(), QStringLiteral("Session fermée."));
        // The message shows for 4 seconds; the list is read again after it.
        QTest::qWait(50);
        // Still only the first read: finishing the close does not by itself fetch the list again.
        QCOMPARE(session_->service.countOf("GET", "/auth/sessions"), 1);
        int fired = 0;
        // Timers of the page fire only by hand here, so the test does not wait four real seconds.
        // at(i) gives null past the last timer, which ends the loop.
        for (int i = 0; ManualTimer *timer = session_->pageTimers.at(i); ++i) {
            // The interval and the active state are tested before fire(), so timers with another
            // delay are left alone.
            if (timer->isActive() && timer->interval() == std::chrono::seconds(4) && timer->fire())
                ++fired;
        }
        QCOMPARE(fired, 2); // the message's end and the reload
        // The service counts a request when it arrives, before the page has its answer, so the end
        // of loading is awaited as well.
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("GET", "/auth/sessions") == 2 && !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!state->closing());
        QVERIFY(session_->auth->isAuthenticated());
    }

    // The entry carries this device's jti, so the page uses the wording for disconnecting, and a
    // confirmed close ends the local session after the revocation.
    void closingThisDeviceSignsOut()
    {
        session_->service.on("GET", "/auth/sessions", FakeResponse::json(listAnswer(QJsonArray{
            session("tok-1", "2026-12-20 10:00:00", false, AuthFixture::jti('1'))})));
        session_->service.on("POST", "/auth/sessions/revoke", FakeResponse::json(QJsonObject{{"success", true}}));
        session_->service.on("POST", "/auth/logout", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = page();
        QSignalSpy asked(state.get(), &SessionsScreenState::confirmationRequested);
        state->load();
        QVERIFY(loaded(*state));
        // The current id is read from the stored token, and matching it to the entry's jti is what
        // selects the other wording.
        QCOMPARE(state->currentJti(), std::optional<QString>(AuthFixture::jti('1')));
        state->requestClose(QStringLiteral("tok-1"));
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Déconnecter cet appareil ?"));
        QCOMPARE(asked.first().at(2).toString(), QStringLiteral("Déconnecter cet appareil"));
        state->answerConfirmation(true);
        // Waits for the sign-in state rather than for closing(), because signing out is the last
        // visible effect.
        QVERIFY(QTest::qWaitFor([&] { return !session_->auth->isAuthenticated(); }, zorvane::testing::waitBudget(5000)));
        // Signing out does not repeat the revocation.
        QCOMPARE(session_->service.countOf("POST", "/auth/sessions/revoke"), 1);
    }

    // First a cancelled question, then a confirmed one whose answer lacks the success flag.
    // Neither removes the card.
    void cancelledOrRefusedClose()
    {
        session_->service.on("GET", "/auth/sessions",
                             FakeResponse::json(listAnswer(QJsonArray{session("tok-5", "2026-12-20 10:00:00")})));
        session_->service.on("POST", "/auth/sessions/revoke", FakeResponse::json(QJsonObject{{"revoked", true}}));
        auto state = page();
        state->load();
        QVERIFY(loaded(*state));
        state->requestClose(QStringLiteral("tok-5"));
        state->answerConfirmation(false);
        // Lets the event loop run, so a request sent by mistake would have time to reach the
        // service before the count.
        QTest::qWait(50);
        QCOMPARE(session_->service.countOf("POST", "/auth/sessions/revoke"), 0);
        // Cancelling frees the page for a new question about the same session; otherwise the
        // one-at-a-time rule would swallow this call.
        state->requestClose(QStringLiteral("tok-5"));
        state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !state->closing(); }, zorvane::testing::waitBudget(5000)));
        // "revoked": true is not accepted as proof of the close; without "success" the page asks
        // the user to try again.
        QCOMPARE(state->errorText(), QStringLiteral("La fermeture de la session n’a pas été confirmée. Réessayez."));
        QCOMPARE(state->cards().size(), 1);
    }

    void noTokenIdMeansNoCurrentSession()
    {
        // A stored token whose payload has no jti marks no card.
        const QString header = QStringLiteral("eyJhbGciOiJIUzI1NiJ9");
        // A token is three parts joined by dots, and the middle one is JSON in URL-safe base64
        // without padding. This one names the user but has no jti.
        const QString payload = QString::fromLatin1(QByteArray(R"({"user_id":"u-ses"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        // Replaces the token stored by init() before the page reads it.
        runTask(session_->client.saveToken(header + '.' + payload + ".c2ln", sessionsUserId));
        session_->service.on("GET", "/auth/sessions", FakeResponse::json(listAnswer(QJsonArray{
            session("tok-1", "2026-12-20 10:00:00", false, AuthFixture::jti('1'))})));
        auto state = page();
        QSignalSpy asked(state.get(), &SessionsScreenState::confirmationRequested);
        state->load();
        QVERIFY(loaded(*state));
        QVERIFY(!state->currentJti());
        // The entry has the jti of the replaced token. With no current id to compare against, it
        // is treated like any other device, wording included.
        QCOMPARE(state->cards().at(0).toMap().value("status").toString(), QStringLiteral("Session active"));
        state->requestClose(QStringLiteral("tok-1"));
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Fermer cette session ?"));
    }

    // A page stays bound to the user it was created for. Once someone else signs in it empties
    // itself, and later calls neither ask nor send anything.
    void anotherUserClearsThePage()
    {
        session_->service.on("GET", "/auth/sessions",
                             FakeResponse::json(listAnswer(QJsonArray{session("tok-5", "2026-12-20 10:00:00")})));
        auto state = page();
        QSignalSpy asked(state.get(), &SessionsScreenState::confirmationRequested);
        state->load();
        QVERIFY(loaded(*state));
        QVERIFY(session_->signIn(QStringLiteral("u-other"), true, '2'));
        QVERIFY(state->sessionChanged());
        QVERIFY(state->cards().isEmpty());
        // Both calls are made on purpose after the change of user, and both must be ignored. The
        // wait below gives a stray request time to arrive.
        state->load();
        state->requestClose(QStringLiteral("tok-5"));
        QTest::qWait(50);
        QCOMPARE(asked.size(), 0);
        // The first load() did send a read, so this zero also relies on the second signIn()
        // emptying the service's record.
        QCOMPARE(session_->service.requests().size(), 0);
    }

    // The change of user falls between a request and its answer, which the service holds back for
    // 300 ms.
    void lateAnswerOfAFormerUserIsDropped()
    {
        session_->service.on("GET", "/auth/sessions",
                             FakeResponse::json(listAnswer(QJsonArray{session("tok-5", "2026-12-20 10:00:00")})).withDelay(300));
        auto state = page();
        state->load();
        // Makes sure the request has left under the first user. Signing in earlier would test a
        // read that never started.
        QVERIFY(session_->service.waitForRequests(1));
        QVERIFY(session_->signIn(QStringLiteral("u-other"), true, '2'));
        // Loading must also end when the answer is dropped, or the page would stay busy for good.
        QVERIFY(loaded(*state));
        QVERIFY(state->cards().isEmpty());
    }
};

// The page state needs no window, so a core application is enough. The generated .moc is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSessionsScreenState)
#include "tst_sessions_screen_state.moc"
