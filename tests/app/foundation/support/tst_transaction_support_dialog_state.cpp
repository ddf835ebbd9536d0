// The ticket creation dialog's state over the fake wallet service: what it
// shows of the entry, the reason sent, failures kept in the dialog, and a
// change of session or account while it is open.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/support/transaction_support_dialog_state.h"
#include "support_fixture.h"

#include "client/outcomes/write_outcome.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

using namespace SupportFixture;

namespace {

// Only the reference varies, so a test can pass an empty one to reach the fallback text. The
// creation time is 08:05 in explicit UTC, so the one-hour shift to the displayed time does not
// depend on the zone of the machine running the test.
QVariantMap entry(const QString &reference)
{
    return {{"entryId", "4821"},
            {"reference", reference},
            {"amount", "1234.5"},
            {"currency", "CDF"},
            {"createdAt", QDateTime(QDate(2025, 3, 4), QTime(8, 5), QTimeZone::utc())}};
}

// The success value is a JSON boolean. The same answer with the text "true" counts as unconfirmed,
// as the failure rows below show.
QJsonObject created(const QString &id)
{
    return QJsonObject{{"success", true}, {"ticket", ticket(id)}};
}

} // namespace

class TestTransactionSupportDialogState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsTheEntry()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        TransactionSupportDialogState state(f.auth.get(), &f.client);
        state.setEntry(entry(QStringLiteral("TRX-9")));
        state.begin();
        QVERIFY(state.valid());
        QCOMPARE(state.referenceText(), QStringLiteral("Référence · TRX-9"));
        // The amount arrives as the text "1234.5" and comes out with grouped thousands, a decimal
        // comma and two decimals.
        QCOMPARE(state.amountText(), QStringLiteral("1 234,50 CDF"));
        // Business time: Kinshasa, UTC+1.
        QCOMPARE(state.timeText(), QStringLiteral("04/03/2025 09:05"));
        // A second setEntry() without a new begin() must already change the texts. With no
        // reference, the line falls back to the entry id, 4821.
        state.setEntry(entry(QString()));
        QCOMPARE(state.referenceText(), QStringLiteral("Référence · Écriture 4821"));
        QCOMPARE(state.categories().size(), 5);
        // Nothing has called choose() yet, so this is the default reason.
        QCOMPARE(state.category(), QStringLiteral("status_question"));
    }

    void sendsTheChosenReasonOnce()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        // The delay holds the answer back, so that the second send() and the choose() below fall
        // inside the sending window.
        f.service.on("POST", "/v1/support/tickets", FakeResponse::json(created(kTicket)).withDelay(200));
        TransactionSupportDialogState state(f.auth.get(), &f.client);
        state.setEntry(entry(QStringLiteral("TRX-9")));
        state.begin();
        QSignalSpy made(&state, &TransactionSupportDialogState::created);
        // At once: the default reason.
        state.send();
        // True as soon as send() returns, before the event loop runs again. This is what makes the
        // second send() and the choose() have no effect.
        QVERIFY(state.sending());
        state.send();
        state.choose(QStringLiteral("duplicate")); // ignored while sending
        QTRY_COMPARE(made.size(), 1);
        QCOMPARE(made.first().first().toString(), kTicket);
        // The count is read after the signal: a second request would show here as 2.
        QCOMPARE(f.service.countOf("POST", "/v1/support/tickets"), 1);
        // Compared byte for byte: the entry id stays a JSON text, and the category is still the
        // default, so the choice made while sending left no trace.
        QCOMPARE(f.service.last()->body, QByteArray(R"({"entry_id":"4821","category":"status_question"})"));
        QVERIFY(!state.sending());

        // The same state object is used again after a success, and choices are accepted once more.
        state.begin();
        state.choose(QStringLiteral("not_received"));
        // An unknown code is ignored and does not reset the choice, so not_received stays.
        state.choose(QStringLiteral("not_a_reason"));
        QCOMPARE(state.category(), QStringLiteral("not_received"));
        // runTask() finishes the whole send before it returns, so the body can be checked on the
        // next line without a QTRY wait.
        runTask(state.doSend());
        QCOMPARE(f.service.last()->body, QByteArray(R"({"entry_id":"4821","category":"not_received"})"));
    }

    void failuresStayInTheDialog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << 409 << QByteArray(R"({"success":false,"error":"Un dossier est déjà ouvert pour cette opération."})")
                                 << "Un dossier est déjà ouvert pour cette opération.";
        // The answer says success, but the id is in lower case and so is not a valid ticket id.
        // The dialog must not hand it on through created.
        QTest::newRow("no valid id") << 200 << QByteArray(R"({"success":true,"ticket":{"public_id":"zrv-0123456789abcdef"}})")
                                     << "Dossier d’assistance introuvable.";
        // A ticket may have been opened: a result to check, never "try again".
        const QString toCheck = WriteOutcome::notConfirmed().text();
        QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","ticket":{"public_id":"ZRV-0123456789ABCDEF"}})")
                                         << toCheck;
        // A number under "error" cannot be shown as a message, and a 500 does not tell whether the
        // ticket was opened.
        QTest::newRow("error not a text") << 500 << QByteArray(R"({"success":false,"error":42})") << toCheck;
        // A clear "false" is a refusal even under status 200, so the service's own text is shown
        // instead of the result-to-check text.
        QTest::newRow("2xx success false") << 200 << QByteArray(R"({"success":false,"error":"Opération trop ancienne."})")
                                           << "Opération trop ancienne.";
    }
    void failuresStayInTheDialog()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        f.service.on("POST", "/v1/support/tickets", FakeResponse::raw(status, body));
        TransactionSupportDialogState state(f.auth.get(), &f.client);
        state.setEntry(entry(QStringLiteral("TRX-9")));
        state.begin();
        // Deliberately not the default: were the failure to reset the form, category() would read
        // status_question at the end.
        state.choose(QStringLiteral("amount_mismatch"));
        QSignalSpy made(&state, &TransactionSupportDialogState::created);
        runTask(state.doSend());
        QCOMPARE(state.errorText(), expected);
        QCOMPARE(made.size(), 0);
        QCOMPARE(state.category(), QStringLiteral("amount_mismatch"));
        // Still valid after the failure, so the user can send again from the same dialog.
        QVERIFY(state.valid());
    }

    void aChangeWhileOpenLeavesOnlyClose()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        f.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        f.service.on("POST", "/v1/support/tickets", FakeResponse::json(created(kTicket)).withDelay(300));
        TransactionSupportDialogState state(f.auth.get(), &f.client);
        state.setEntry(entry(QStringLiteral("TRX-9")));
        // The dialog compares the account it was opened for with the current one. Both are acc-1
        // here; moving the current one to acc-2 below makes it invalid.
        state.setAccountId(QStringLiteral("acc-1"));
        state.setCurrentAccountId(QStringLiteral("acc-1"));
        state.begin();
        QSignalSpy made(&state, &TransactionSupportDialogState::created);
        state.send();
        // The switch must come after the service has the request. Made earlier, it would test a
        // send that never left instead of an answer that arrives too late.
        QTRY_COMPARE(f.service.countOf("POST", "/v1/support/tickets"), 1);
        // The account switches before the answer: no id comes out.
        state.setCurrentAccountId(QStringLiteral("acc-2"));
        QVERIFY(!state.valid());
        // The late answer still ends the sending state, although its id is dropped. Only after
        // this wait does a count of 0 prove anything.
        QTRY_VERIFY(!state.sending());
        QCOMPARE(made.size(), 0);

        // Locking the session, or the caller's own scope changing.
        state.setCurrentAccountId(QStringLiteral("acc-1"));
        // Validity follows the current values and is not latched: going back to acc-1 restores it
        // without a new begin().
        QVERIFY(state.valid());
        state.setCallerValid(false);
        QVERIFY(!state.valid());
        state.setCallerValid(true);
        f.auth->lock();
        QVERIFY(!state.valid());
        f.auth->unlock();
        // Unlocking the same session makes the dialog usable again, unlike the sign-out at the
        // end.
        QVERIFY(state.valid());
        runTask(state.doSend());
        // Exactly one signal over the whole test: the first answer gave none, this one gives its
        // id.
        QCOMPARE(made.size(), 1);
        f.signOut();
        QVERIFY(!state.valid());
    }
};

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included after it; without
// that include the meta-object code is missing at link time.
QTEST_MAIN(TestTransactionSupportDialogState)
#include "tst_transaction_support_dialog_state.moc"
