// The diagnostics page's checks against the fake wallet service: what each
// check sends, the exact lines it writes, that a failing check leaves the
// next ones running and that the stored token never reaches the log.

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "foundation/shell/debug_screen_state.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The log tells Kinshasa time (UTC+1) whatever the machine's zone.
const QDateTime fixedTime(QDate(2026, 12, 15), QTime(5, 5, 10, 123), Qt::UTC);
// fixedTime is 05:05:10.123 in UTC, so one hour more gives the 06:05:10.123 here. The closing
// colon and space belong to the constant, which lets messagesOf() cut a prefix by its length and
// recognise a line that holds nothing but a stamp.
const QString stamp = QStringLiteral("2026-12-15T06:05:10.123+01:00: ");

// Joins three parts with dots, the middle one being the compact JSON payload in unpadded
// base64url. The dots matter to storedTokenIsNeverWritten(), which splits the token there and
// searches the log for each longer part.
QString debugToken(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// The lines a log is made of, timestamps checked and removed.
QStringList messagesOf(const QString &log)
{
    // Malformed lines come back as marked messages instead of ending the test here, so the
    // caller's comparison shows what was wrong and where.
    QStringList messages;
    QString text = log;
    if (!text.endsWith(QLatin1Char('\n')))
        return {QStringLiteral("<log without final line break>")};
    // Without this, split() would yield one more empty element after the last line break, and it
    // would be reported as a line without a stamp.
    text.chop(1);
    bool afterBareStamp = false;
    // One log entry with a heading becomes two messages: the stamp, a line break and "=== TEST 2:
    // API Health ===" give an empty message and then the heading. This is why the expected lists
    // hold an empty string before headings 2 to 5.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // A heading that begins with a line break leaves its stamp alone on
        // a line; the heading follows on the next.
        if (afterBareStamp && line.startsWith(QStringLiteral("=== ")))
            messages.append(line);
        else if (line.startsWith(stamp))
            messages.append(line.mid(stamp.size()));
        else
            messages.append(QStringLiteral("<no stamp> ") + line);
        // Set after the line has been classified, so it speaks of the line before in the next
        // round. A heading passes without a stamp only directly behind a bare one; anything else
        // unstamped is marked.
        afterBareStamp = line == stamp;
    }
    return messages;
}

// Members are destroyed in reverse order, so the state goes before the client it was built with,
// and the client before the stores whose addresses it was given.
struct DebugScreenFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    // The clock returns the same instant on each call, so every line of a run carries the same
    // stamp and two runs can be compared as whole texts.
    DebugScreenState state{client, [] { return fixedTime; }};

    // The four routes give the answers serviceLines() spells out. A test that needs another answer
    // registers the same route again before it calls run().
    DebugScreenFixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        service.on("GET", "/health", FakeResponse::json(QJsonObject{{"status", "ok"}}));
        // QJsonObject keeps its keys sorted, so the body has balance before currency, the order of
        // the expected line. The amount 12.5 is expected there as 12,50.
        service.on("GET", "/wallet/balance",
                   FakeResponse::json(QJsonObject{{"currency", "USD"}, {"balance", 12.5}}));
        // Sent as raw text because QJsonObject would sort the keys. The expected line lists
        // profile, balances, stats, which is the order of this body and not the alphabetical one.
        service.on("GET", "/wallet/dashboard",
                   FakeResponse::raw(200, "{\"profile\":{\"user_name\":\"Ama\"},\"balances\":[{\"currency\":\"USD\"},{\"currency\":\"CDF\"}],\"stats\":{}}"));
        // Three empty objects are enough, since the check logs only how many transactions there
        // are.
        service.on("GET", "/wallet/transactions",
                   FakeResponse::json(QJsonObject{{"transactions", QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}}}));
    }

    // Must come before run() to have an effect on it. Without this call the first check finds
    // neither a token nor a user id.
    void signIn(const QString &accessToken, const QString &userId)
    {
        runTask(client.saveToken(accessToken, userId));
    }

    // Presses the button and waits for the run to end.
    bool run()
    {
        // A press during a run is ignored, so run() also serves to wait for a run that was started
        // earlier, as secondPressWhileRunningDoesNothing() does.
        state.runDiagnostics();
        // Bounds the wait: a run that does not end makes run() return false instead of hanging the
        // test program.
        QDeadlineTimer deadline(zorvane::testing::waitBudget(20000));
        // The answers and the steps that follow them arrive through the event loop, so control
        // goes back to it in short turns, with running() looked at between them.
        while (state.running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return !state.running();
    }
};

// Holds 19 messages for checks 2 to 5. Four of them are the bare stamps before a heading, so they
// come from 15 log entries.
QStringList serviceLines()
{
    // The blank entries are null strings on purpose. They compare equal to the empty messages of
    // messagesOf(), while withStampedBreaks() uses isNull() to find them.
    return {
        QString(),
        QStringLiteral("=== TEST 2: API Health ==="),
        QStringLiteral("Status: 200"),
        QStringLiteral("Data: status : ok"),
        QString(),
        QStringLiteral("=== TEST 3: Wallet Balance ==="),
        QStringLiteral("Status: 200"),
        QStringLiteral("Data: balance : 12,50 · currency : USD"),
        QString(),
        QStringLiteral("=== TEST 4: Dashboard ==="),
        QStringLiteral("Status: 200"),
        QStringLiteral("Data type: objet"),
        QStringLiteral("Keys: [profile, balances, stats]"),
        QStringLiteral("Profile user: Ama"),
        QStringLiteral("Balances count: 2"),
        QString(),
        QStringLiteral("=== TEST 5: Transactions ==="),
        QStringLiteral("Status: 200"),
        QStringLiteral("Nombre de transactions: 3"),
    };
}

// The heading lines start with a line break: the stamp stands alone on its
// line and the heading follows on the next one.
QStringList withStampedBreaks(const QStringList &messages)
{
    // Goes the other way from messagesOf(): it turns the expected messages back into log entries,
    // which the caller joins with line breaks.
    QStringList out;
    for (int i = 0; i < messages.size(); ++i) {
        // The look-ahead stays inside the list: a null message in last place has no heading to
        // pair with and is stamped like an ordinary one.
        if (messages[i].isNull() && i + 1 < messages.size()) {
            // Two messages become one entry here, with a single stamp and the line break inside
            // it.
            out.append(stamp + QStringLiteral("\n") + messages[i + 1]);
            // Steps over the heading just used, which would otherwise be written a second time
            // behind a stamp of its own.
            ++i;
        } else {
            out.append(stamp + messages[i]);
        }
    }
    return out;
}

} // namespace

// Each test builds its own fixture and so has its own service, stores and state. The request
// counts below therefore start from zero.
class TestDebugScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the QStandardPaths locations to test directories, which keeps anything
    // written there out of the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startsEmptyAndIdle()
    {
        DebugScreenFixture f;
        QVERIFY(f.state.log().isEmpty());
        QVERIFY(!f.state.running());
        // Building the state must not send anything; the checks start with the button.
        QCOMPARE(f.service.requests().size(), 0);
    }

    void fullRunWritesEveryLineInOrder()
    {
        DebugScreenFixture f;
        const QString accessToken = debugToken(QStringLiteral("u-42"));
        f.signIn(accessToken, QStringLiteral("u-42"));
        // Both spies are attached before the run, so they see it whole. The 18 log notifications
        // expected below are 3 entries of check 1 and the 15 of serviceLines(); emptying a log
        // that is already empty must add none.
        QSignalSpy logSpy(&f.state, &DebugScreenState::logChanged);
        QSignalSpy runningSpy(&f.state, &DebugScreenState::runningChanged);

        QVERIFY(f.run());

        // The token shows only by its length, counted with QString::size().
        QStringList expected{
            QStringLiteral("=== TEST 1: Stockage ==="),
            QStringLiteral("Token stocké: OUI (longueur: %1)").arg(accessToken.size()),
            QStringLiteral("UserId stocké: u-42"),
        };
        expected += serviceLines();
        // Compared message by message first, so that a difference is reported at its index before
        // the two whole texts are compared.
        QCOMPARE(messagesOf(f.state.log()), expected);
        // Exact text: each message behind its stamp, one line break after it.
        QCOMPARE(f.state.log(), withStampedBreaks(expected).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // One notification a line, so the log grows while the checks run.
        QCOMPARE(logSpy.count(), 3 + 15);
        // One change when the run starts and one when it ends, with no flicker between checks.
        QCOMPARE(runningSpy.count(), 2);

        // The four reads, in order, with the client's headers and bearer.
        const QList<RecordedRequest> &sent = f.service.requests();
        // Checked before the indexed reads below: QCOMPARE leaves the test on a mismatch, so
        // sent[3] cannot go past the end.
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent[0].path, QByteArray("/health"));
        QCOMPARE(sent[1].path, QByteArray("/wallet/balance"));
        QCOMPARE(sent[2].path, QByteArray("/wallet/dashboard"));
        QCOMPARE(sent[3].path, QByteArray("/wallet/transactions"));
        // The query is recorded apart from the path, which is why the path above is compared
        // without it.
        QCOMPARE(sent[3].rawQuery, QByteArray("limit=3"));
        for (const RecordedRequest &request : sent) {
            QCOMPARE(request.method, QByteArray("GET"));
            // The bearer goes with every read, /health included. The token is pure ASCII here, so
            // toLatin1() loses nothing.
            QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + accessToken.toLatin1());
            QCOMPARE(request.header("accept"), QByteArray("application/json"));
        }
    }

    void storedTokenIsNeverWritten_data()
    {
        QTest::addColumn<QString>("accessToken");
        // The only row whose token has dots, so its parts are searched for one by one as well as
        // the whole.
        QTest::newRow("jwt") << debugToken(QStringLiteral("u-7"));
        QTest::newRow("short opaque") << QStringLiteral("tok-123");
        // The length must count characters and not encoded bytes: this token has 13 characters but
        // takes 16 bytes in UTF-8.
        QTest::newRow("non-ascii") << QStringLiteral("clé-secrète-é");
    }
    void storedTokenIsNeverWritten()
    {
        QFETCH(QString, accessToken);
        DebugScreenFixture f;
        f.signIn(accessToken, QStringLiteral("u-7"));
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        // value(1) is the line after the first heading, and yields an empty string instead of
        // asserting if the log is too short.
        QCOMPARE(messages.value(1), QStringLiteral("Token stocké: OUI (longueur: %1)").arg(accessToken.size()));
        QVERIFY(!f.state.log().contains(accessToken));
        // Nor any recognisable piece of it.
        for (const QString &part : accessToken.split(QLatin1Char('.'))) {
            // Short parts are passed over, as a few characters could turn up in ordinary text. For
            // the jwt row this leaves out the last part, which has 4 characters.
            if (part.size() >= 6)
                QVERIFY2(!f.state.log().contains(part), qPrintable(part));
        }
    }

    // The fake service answers without looking for a token, so checks 2 to 5 must write the same
    // lines as in a signed-in run.
    void noStoredTokenStillRunsTheServiceChecks()
    {
        DebugScreenFixture f;
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        QCOMPARE(messages.mid(0, 3),
                 (QStringList{QStringLiteral("=== TEST 1: Stockage ==="), QStringLiteral("Token stocké: NON"),
                              QStringLiteral("UserId stocké: NON")}));
        QCOMPARE(messages.mid(3), serviceLines());
        QCOMPARE(f.service.requests().size(), 4);
        // The header must be absent altogether, not sent with an empty bearer.
        for (const RecordedRequest &request : f.service.requests())
            QVERIFY(!request.hasHeader("authorization"));
    }

    // The dashboard check reads its answer step by step.
    void dashboardShapes_data()
    {
        // The second column holds what the check writes between its own heading and the next one,
        // both left out.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        // Keys are listed in the order of the body, b before a. A key that is absent gets no line
        // at all, neither for the profile nor for the balances.
        QTest::newRow("object without profile or balances")
            << QByteArray("{\"b\":1,\"a\":2}")
            << QStringList{QStringLiteral("Status: 200"), QStringLiteral("Data type: objet"), QStringLiteral("Keys: [b, a]")};
        QTest::newRow("empty object")
            << QByteArray("{}")
            << QStringList{QStringLiteral("Status: 200"), QStringLiteral("Data type: objet"), QStringLiteral("Keys: []")};
        // A present profile always gets its line, with "unknown" in place of the missing name. An
        // empty list is still counted, as 0.
        QTest::newRow("profile without user name")
            << QByteArray("{\"profile\":{\"id\":\"u1\"},\"balances\":[]}")
            << QStringList{QStringLiteral("Status: 200"), QStringLiteral("Data type: objet"),
                           QStringLiteral("Keys: [profile, balances]"), QStringLiteral("Profile user: unknown"),
                           QStringLiteral("Balances count: 0")};
        // The key decides, not its value: a null profile counts as present and is reported as
        // unknown.
        QTest::newRow("null profile and user name")
            << QByteArray("{\"profile\":null}")
            << QStringList{QStringLiteral("Status: 200"), QStringLiteral("Data type: objet"),
                           QStringLiteral("Keys: [profile]"), QStringLiteral("Profile user: unknown")};
        // An object of balances is counted by its keys, here 3.
        QTest::newRow("balances keyed by currency")
            << QByteArray("{\"balances\":{\"USD\":1,\"CDF\":2,\"EUR\":3}}")
            << QStringList{QStringLiteral("Status: 200"), QStringLiteral("Data type: objet"),
                           QStringLiteral("Keys: [balances]"), QStringLiteral("Balances count: 3")};
        // The failure comes after the keys were logged, so the earlier lines stay, the error
        // stands where the count would be and the trace names the step that was being read.
        QTest::newRow("balances not a list")
            << QByteArray("{\"balances\":\"x\"}")
            << QStringList{QStringLiteral("Status: 200"), QStringLiteral("Data type: objet"),
                           QStringLiteral("Keys: [balances]"),
                           QStringLiteral("ERREUR dashboard: balances n’est pas une liste (texte)."),
                           QStringLiteral("Stack trace: GET /wallet/dashboard > lecture de balances")};
    }
    void dashboardShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        DebugScreenFixture f;
        // Registered again before the run, which replaces the fixture's answer for this route.
        f.service.on("GET", "/wallet/dashboard", FakeResponse::raw(200, body));
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        const qsizetype heading = messages.indexOf(QStringLiteral("=== TEST 4: Dashboard ==="));
        const qsizetype next = messages.indexOf(QStringLiteral("=== TEST 5: Transactions ==="));
        // indexOf() gives -1 for a heading that is missing, which would make the slice below
        // meaningless.
        QVERIFY(heading > 0 && next > heading);
        // The 2 taken off are the heading itself and the empty message in front of the next one.
        // For the row "{}" the headings stand at 12 and 17, so 17 - 12 - 2 = 3 lines are compared.
        QCOMPARE(messages.mid(heading + 1, next - heading - 2), lines);
        QCOMPARE(messages.last(), QStringLiteral("Nombre de transactions: 3"));
    }

    // An answer's data as a person reads it: pairs, counts, words and
    // times in Kinshasa time, never the raw JSON.
    void answerDataIsReadable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        // One hour on from 23:30 passes midnight, so the day changes along with the hour.
        QTest::newRow("time in UTC") << QByteArray("{\"status\":\"ok\",\"time\":\"2026-12-15T23:30:00Z\"}")
                                     << QStringLiteral("Data: status : ok · time : 16/12/2026 00:30:00 (UTC+1)");
        // Covers the plural and the singular of a count, a nested object in brackets, flags as
        // words, a dash for null and a word for an empty object. The pairs keep the order of the
        // body.
        QTest::newRow("list, object, flags, null")
            << QByteArray("{\"checks\":[1,2],\"one\":[3],\"db\":{\"up\":true,\"slow\":false},\"note\":null,\"empty\":{}}")
            << QStringLiteral("Data: checks : 2 éléments · one : 1 élément · db : (up : oui · slow : non) · note : — · empty : (vide)");
        // Without a time there is nothing to convert, and a shifted or reformatted date would be
        // wrong.
        QTest::newRow("a date without time stays") << QByteArray("{\"day\":\"2026-12-15\"}") << QStringLiteral("Data: day : 2026-12-15");
    }
    void answerDataIsReadable()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        DebugScreenFixture f;
        f.signIn(debugToken(QStringLiteral("u-1")), QStringLiteral("u-1"));
        f.service.on("GET", "/health", FakeResponse::raw(200, body));
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        const qsizetype heading = messages.indexOf(QStringLiteral("=== TEST 2: API Health ==="));
        QVERIFY(heading > 0);
        // The status line comes first behind the heading, so the data line is two further on.
        QCOMPARE(messages.value(heading + 2), line);
    }

    void dashboardThatIsNotAnObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        // A list is not accepted for holding an object with the right key; the outermost value
        // alone decides.
        QTest::newRow("list") << QByteArray("[{\"profile\":{}}]") << QStringLiteral("liste");
        QTest::newRow("text") << QByteArray("\"maintenance\"") << QStringLiteral("texte");
        QTest::newRow("number") << QByteArray("42") << QStringLiteral("nombre");
        // An empty body with status 200 is no transport error, so the status is logged and the
        // check fails only when it looks for keys.
        QTest::newRow("empty body") << QByteArray() << QStringLiteral("vide");
    }
    void dashboardThatIsNotAnObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        DebugScreenFixture f;
        f.signIn(debugToken(QStringLiteral("u-1")), QStringLiteral("u-1"));
        f.service.on("GET", "/wallet/dashboard", FakeResponse::raw(200, body));
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        const qsizetype heading = messages.indexOf(QStringLiteral("=== TEST 4: Dashboard ==="));
        QVERIFY(heading > 0);
        // Compared to the end of the log, so a stray line after the failure would show as well.
        QCOMPARE(messages.mid(heading + 1),
                 (QStringList{
                     QStringLiteral("Status: 200"),
                     QStringLiteral("Data type: ") + kind,
                     QStringLiteral("ERREUR dashboard: Les données ne sont pas un objet JSON (%1).").arg(kind),
                     QStringLiteral("Stack trace: GET /wallet/dashboard > lecture des clés"),
                     QString(),
                     QStringLiteral("=== TEST 5: Transactions ==="),
                     QStringLiteral("Status: 200"),
                     QStringLiteral("Nombre de transactions: 3"),
                 }));
        // The failed dashboard check must not skip the next read, nor make it run twice.
        QCOMPARE(f.service.countOf("GET", "/wallet/transactions"), 1);
    }

    // An answer the client turns into an error is that check's failure; the
    // checks after it still run and the run ends.
    void errorStatusesAreTheCheckFailure_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("health 503") << QByteArray("/health") << 503
                                    << QStringList{QStringLiteral("ERREUR health: Réponse HTTP 503 du service.")};
        QTest::newRow("balance 404") << QByteArray("/wallet/balance") << 404
                                     << QStringList{QStringLiteral("ERREUR balance: Réponse HTTP 404 du service.")};
        // Of the four checks only this one adds a trace line to its error. It stops at the path,
        // since no reading step had begun.
        QTest::newRow("dashboard 500") << QByteArray("/wallet/dashboard") << 500
                                       << QStringList{QStringLiteral("ERREUR dashboard: Réponse HTTP 500 du service."),
                                                      QStringLiteral("Stack trace: GET /wallet/dashboard")};
        QTest::newRow("transactions 403") << QByteArray("/wallet/transactions") << 403
                                          << QStringList{QStringLiteral("ERREUR transactions: Réponse HTTP 403 du service.")};
    }
    void errorStatusesAreTheCheckFailure()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        DebugScreenFixture f;
        f.signIn(debugToken(QStringLiteral("u-1")), QStringLiteral("u-1"));
        // The service sends a message in the body, yet the expected lines carry only the status
        // number.
        f.service.on("GET", path, FakeResponse::json(status, QJsonObject{{"error", "refusé"}}));
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        // The first line of each row names its check and status, so it finds the spot where the
        // comparison starts.
        const qsizetype failed = messages.indexOf(lines.first());
        QVERIFY2(failed > 0, qPrintable(messages.join(QLatin1Char('\n'))));
        QCOMPARE(messages.mid(failed, lines.size()), lines);
        // Nothing of that check is logged as read.
        QVERIFY(!messages.contains(QStringLiteral("Status: %1").arg(status)));
        // Every check ran: four headings after the first, four reads.
        QCOMPARE(messages.count(QStringLiteral("Status: 200")), 3);
        // Four requests in total also means that the refused one was not sent again.
        QCOMPARE(f.service.requests().size(), 4);
        QVERIFY(!f.state.running());
    }

    void unreachableServiceFailsEveryServiceCheck()
    {
        DebugScreenFixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::dropped(); });
        // The fixture's routes have to go, or they would answer and the fallback would not be
        // asked.
        f.service.clearRoutes();
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        // Only the start of each line is fixed. The rest is the text of the network error, so the
        // test asks merely that there is some.
        for (const char *prefix : {"ERREUR health: ", "ERREUR balance: ", "ERREUR dashboard: ", "ERREUR transactions: "}) {
            const auto hit = std::find_if(messages.begin(), messages.end(),
                                          [&](const QString &m) { return m.startsWith(QLatin1String(prefix)); });
            QVERIFY2(hit != messages.end(), prefix);
            QVERIFY(hit->size() > qsizetype(qstrlen(prefix)));
        }
        QVERIFY(messages.contains(QStringLiteral("Stack trace: GET /wallet/dashboard")));
    }

    void transactionsWithoutList()
    {
        DebugScreenFixture f;
        f.service.on("GET", "/wallet/transactions", FakeResponse::json(QJsonObject{{"items", QJsonArray{}}}));
        QVERIFY(f.run());
        const QStringList messages = messagesOf(f.state.log());
        // The answer itself was good, so its status is logged before the missing list is noticed.
        // An error status, by contrast, leaves no status line.
        QCOMPARE(messages.mid(messages.size() - 2),
                 (QStringList{QStringLiteral("Status: 200"),
                              QStringLiteral("ERREUR transactions: La réponse n’a pas de transactions (objet).")}));
    }

    void secondPressWhileRunningDoesNothing()
    {
        DebugScreenFixture f;
        // The delay keeps the first run waiting on its second check while the button is pressed
        // again.
        f.service.on("GET", "/health", FakeResponse::json(QJsonObject{{"status", "ok"}}).withDelay(200));
        f.state.runDiagnostics();
        QVERIFY(f.state.running());
        // Once the request has arrived, check 1 is written and the run waits for an answer, so the
        // log stands still for the comparison below.
        QVERIFY(f.service.waitForRequests(1));
        const QString partial = f.state.log();
        f.state.runDiagnostics();
        QCOMPARE(f.state.log(), partial);
        // This presses a third time, which is ignored as well, and then waits for the first run to
        // finish.
        QVERIFY(f.run());
        QCOMPARE(f.service.countOf("GET", "/health"), 1);
        QCOMPARE(f.state.log().count(QStringLiteral("=== TEST 1: Stockage ===")), 1);
    }

    void aNewRunStartsFromAnEmptyLog()
    {
        DebugScreenFixture f;
        QVERIFY(f.run());
        const QString first = f.state.log();
        QVERIFY(f.run());
        // Equal texts mean the second run replaced the log; had it appended, the text would be
        // twice as long.
        QCOMPARE(f.state.log(), first);
        // Tells a real second run from one that did nothing and left the old log in place.
        QCOMPARE(f.service.countOf("GET", "/health"), 2);
    }

    // Each line is stamped in Kinshasa time (UTC+1) with its offset, whatever
    // the machine's zone and the zone of the instant the clock hands over; the
    // Kinshasa date may already be the next day, month or year.
    void stampIsKinshasaIsoTime_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("readNow");
        // The invalid time is only a filler, as readNow makes the clock ask the machine.
        QTest::newRow("now, as the screen reads it") << QDateTime() << true;
        // Expected as 04:04:05.006: the milliseconds are padded to three digits.
        QTest::newRow("UTC morning") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC) << false;
        QTest::newRow("UTC evening, last day of a month")
            << QDateTime(QDate(2026, 4, 30), QTime(23, 30, 0, 250), Qt::UTC) << false;
        // Becomes 2027-01-01T00:59:59.999, a new day, month and year at once.
        QTest::newRow("UTC evening, last day of the year")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << false;
        // 01:15 at UTC+3 is 22:15 UTC on 31 May, hence 23:15 on 31 May in Kinshasa: here the date
        // goes back.
        QTest::newRow("another zone") << QDateTime(QDate(2026, 6, 1), QTime(1, 15, 0, 0), Qt::OffsetFromUTC, 3 * 3600)
                                      << false;
    }

    void stampIsKinshasaIsoTime()
    {
        QFETCH(QDateTime, at);
        QFETCH(bool, readNow);
        DebugScreenFixture f;
        // The instant the clock handed over, whatever it is.
        QDateTime read;
        // A state of its own over the fixture's client, since f.state has a fixed clock. It is
        // declared after the variable its clock refers to and so is destroyed first.
        DebugScreenState state(f.client, [&read, at, readNow] {
            const QDateTime now = readNow ? QDateTime::currentDateTime() : at;
            // Keeps the first reading only, the one behind the first line. With the machine's
            // clock later readings differ.
            if (!read.isValid())
                read = now;
            return now;
        });
        state.runDiagnostics();
        QDeadlineTimer deadline(zorvane::testing::waitBudget(20000));
        while (state.running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QVERIFY(read.isValid());
        // Adds 3600 seconds to the UTC time, so the expected text depends neither on the machine's
        // zone nor on a time zone database.
        const QString expected = read.toUTC().addSecs(3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
            + QStringLiteral("+01:00: ");
        QVERIFY2(state.log().startsWith(expected + QStringLiteral("=== TEST 1: Stockage ===\n")),
                 qPrintable(expected + QStringLiteral(" / ") + state.log()));
        // A capital Z would be the mark of a UTC time. The fixture's answers contain none, so the
        // whole log can be searched.
        QVERIFY(!state.log().contains(QLatin1Char('Z')));
    }

    void closingThePageDuringARunIsSafe()
    {
        DebugScreenFixture f;
        f.service.on("GET", "/health", FakeResponse::json(QJsonObject{{"status", "ok"}}).withDelay(100));
        // On the heap, so that the test can delete it in the middle of a run.
        auto *state = new DebugScreenState(f.client, [] { return fixedTime; });
        state->runDiagnostics();
        // Makes sure the answer is really pending: deleted any earlier, the state might not have
        // sent its request yet.
        QVERIFY(f.service.waitForRequests(1));
        delete state;
        // The pending answer arrives after the page is gone.
        QTest::qWait(300);
        // The run must end with its state: the late health answer must not lead to the balance
        // read.
        QCOMPARE(f.service.requests().size(), 1);
    }
};

QTEST_MAIN(TestDebugScreen)
#include "tst_debug_screen.moc"
