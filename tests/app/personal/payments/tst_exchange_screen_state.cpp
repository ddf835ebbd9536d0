// The exchange page's state over the fake wallet service: the amount field
// and the text sent, the quote accepted only when it echoes what was asked,
// one execution per confirmation whatever is lost on the way (a dropped
// answer, a restart with the journal on the Secret Service), and nothing
// sent once the account changed while the PIN dialog was open.

#include "payments_fixture.h"

#include "personal/payments/exchange_screen_state.h"
#include "platform/keychain_secure_store.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QHash>
#include <QStandardPaths>
#include <QUuid>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// The accepted id is 64 lower-case characters. The rows below refuse the same id in upper case and
// one of 63 characters. It is also part of the idempotency key, which is "exchange-" followed by
// this id.
const QString quoteId = QString(64, QLatin1Char('c'));
const QByteArray confirmPath = "/v1/money/exchange/confirm";

// The figures agree with each other: 10.5 plus a fee of 0.1 is the 10.6 debited, and 10.5 at 2850
// is the 29925 received. A test that changes the amount has to consider the total as well, because
// the page compares that with the balance.
QJsonObject quoteReply(const QString &amount = QStringLiteral("10.5000"), const QString &from = QStringLiteral("USD"),
                       const QString &to = QStringLiteral("CDF"), const QString &id = quoteId,
                       const QString &expires = QString())
{
    // No expiry given means ten minutes from the moment of the call. It is worked out each time
    // because a fixed date would one day lie in the past and make every default quote expired.
    const QString expiry = expires.isEmpty()
        ? QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODateWithMs)
        : expires;
    return {{"success", true},
            {"quote_id", id},
            {"amount", amount},
            {"from_currency", from},
            {"to_currency", to},
            {"expires_at", expiry},
            {"fee", "0.1000"},
            {"total_debited", "10.6000"},
            {"converted", "29925.0000"},
            {"rate", "2850.0000"}};
}

// The receipt repeats the amounts of the default quote, so the two describe one exchange. It
// serves both as the direct answer to a confirmation and as the response kept for a later status
// check.
QJsonObject exchangeReceipt()
{
    return {{"success", true},
            {"status", "completed"},
            {"amount", "10.5000"},
            {"from_currency", "USD"},
            {"to_currency", "CDF"},
            {"fee", "0.1000"},
            {"total_debited", "10.6000"},
            {"converted", "29925.0000"},
            {"reference", "RC-0123456789ABCDEF0123456789ABCDEF"},
            {"operation_id", "11111111-2222-4333-8444-555555555555"},
            {"created_at", "2026-12-01T10:00:05Z"}};
}

// The service's side of the confirmation: one execution per idempotency
// key; a repeated key gets the first answer again. The first `drops`
// requests are carried out but their answers are lost.
struct ExchangeDesk {
    // Counts the confirmation requests received under each key. One entry with the value 1
    // therefore says two things: no second key was invented, and the service was asked to execute
    // only once.
    QHash<QString, int> executions;
    int drops = 0;
    bool statusUnavailable = false;

    // The handlers keep this object's address, so a desk must stay where it is once installed. It
    // can be installed in more than one service, and the counts then run on from one to the next,
    // which the restart test relies on.
    void install(FakeWalletService &service)
    {
        service.on("POST", confirmPath, [this](const RecordedRequest &request) {
            const QString key = request.json().value(QStringLiteral("idempotency_key")).toString();
            // The count goes up before the answer is dropped. That order makes the loss what it is
            // meant to be: the exchange was carried out and only the page does not know it.
            ++executions[key];
            if (drops > 0) {
                --drops;
                return FakeResponse::dropped();
            }
            return FakeResponse::json(exchangeReceipt());
        });
        // The key is the last part of the path, so the route is matched by its beginning and not
        // by a fixed text.
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            if (statusUnavailable)
                                return FakeResponse::dropped();
                            // The key is whatever follows the last slash, which works because
                            // these keys contain none.
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // value() gives 0 for an unknown key without inserting it. Using the
                            // index operator here would add an entry for each key merely asked
                            // about, and the tests that count the keys would fail.
                            if (executions.value(key) == 0)
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // The original receipt is nested under "response", beside the status
                            // of the intent, so a page that lost the first answer can still show
                            // the full receipt.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", exchangeReceipt()}});
                        });
    }
};

// A quote and a confirmation have separate flags, and both must be down. The wait ends at once
// when the page refused to start anything, so the tests also use it after a press that must send
// nothing.
bool settle(ExchangeScreenState &state)
{
    return QTest::qWaitFor([&] { return !state.preparing() && !state.confirming(); }, zorvane::testing::waitBudget(8000));
}

} // namespace

// Apart from the static conversions, each test drives a page through the same order: type an
// amount, prepare() to get a quote, then confirm() to ask for the PIN and send it. A confirmation
// needs a quote that was accepted and has not expired.
class TestExchangeScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void amountField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused by the field
        // Comma and point are both accepted as the decimal separator, and the text sent uses the
        // point and four decimals: "10,5" becomes "10.5000".
        QTest::newRow("comma") << "10,5" << "10.5000";
        QTest::newRow("point") << "1.5" << "1.5000";
        QTest::newRow("comma short") << "1,5" << "1.5000";
        QTest::newRow("leading zeros") << "0012" << "12.0000";
        QTest::newRow("four decimals") << "0,0001" << "0.0001";
        // Fourteen digits before the separator are the most the field takes; the next row has one
        // more and is refused. The value is carried as text, so all the digits and the four
        // decimals are kept.
        QTest::newRow("fourteen digits") << "12345678901234" << "12345678901234.0000";
        QTest::newRow("fifteen digits") << "123456789012345" << "";
        QTest::newRow("five decimals") << "1.23456" << "";
        // Zero is refused however it is written, so "0" and "0,0000" end the same way as an empty
        // field.
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("zero decimals") << "0,0000" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces") << "1 000" << "";
        // The text is not trimmed. A space around or inside the number is refused like any other
        // foreign character, and so is a thousands separator, since "1,000.5" would otherwise be
        // open to two readings.
        QTest::newRow("surrounding space") << " 10" << "";
        QTest::newRow("minus") << "-5" << "";
        QTest::newRow("letter") << "5a" << "";
        QTest::newRow("two separators") << "1,000.5" << "";
    }
    void amountField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // A refused text gives an empty optional, which becomes an empty string here. An accepted
        // amount is never empty, so the two cannot be confused.
        QCOMPARE(ExchangeScreenState::canonicalAmount(typed).value_or(QString()), sent);
    }

    void courseTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // Trailing zeros after the separator are dropped and the point becomes a comma, giving
        // 2850,5. When only zeros follow, the separator goes too, as in 2800.
        QTest::newRow("decimals") << "2850.5000" << "2850,5";
        QTest::newRow("whole") << "2800.0000" << "2800";
        QTest::newRow("no point") << "2800" << "2800";
        QTest::newRow("none") << "" << "—";
    }
    void courseTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        // An empty row stands for a missing rate and is passed as a default value, not as an empty
        // string. The page then shows a dash.
        const OrderedJson json = value.isEmpty() ? OrderedJson() : OrderedJson(value);
        QCOMPARE(ExchangeScreenState::courseText(json), shown);
    }

    void quoteMustEchoTheRequest_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact echo") << quoteReply() << true;
        // 10.50 and 10.5000 are the same number, but the echo is compared as text. A quote is
        // accepted only if the service repeats the amount exactly as it was sent.
        QTest::newRow("amount rewritten") << quoteReply(QStringLiteral("10.50")) << false;
        QTest::newRow("other amount") << quoteReply(QStringLiteral("10.0000")) << false;
        // The amount is right but the direction is reversed. Accepting it would have the user
        // confirm an exchange out of the wrong currency.
        QTest::newRow("currencies swapped") << quoteReply(QStringLiteral("10.5000"), QStringLiteral("CDF"),
                                                          QStringLiteral("USD")) << false;
        QTest::newRow("upper-case id") << quoteReply(QStringLiteral("10.5000"), QStringLiteral("USD"),
                                                     QStringLiteral("CDF"), QString(64, QLatin1Char('C'))) << false;
        QTest::newRow("short id") << quoteReply(QStringLiteral("10.5000"), QStringLiteral("USD"),
                                                QStringLiteral("CDF"), QString(63, QLatin1Char('c'))) << false;
        // An expiry that cannot be read is refused, because the page could not tell later whether
        // the quote is still valid.
        QTest::newRow("unreadable expiry") << quoteReply(QStringLiteral("10.5000"), QStringLiteral("USD"),
                                                         QStringLiteral("CDF"), quoteId, QStringLiteral("demain"))
                                           << false;
    }
    void quoteMustEchoTheRequest()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, accepted);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(reply));
        // The page takes its time from a function passed in. These tests give it the real clock;
        // the expiry test passes one it can move forward.
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        // value(0) gives a default request when none was sent, so a missing request shows up as a
        // failed comparison and not as an access past the end of the list.
        const RecordedRequest sent = f.service().requestsTo("POST", "/v1/money/exchange/quote").value(0);
        QCOMPARE(sent.json().value(QStringLiteral("amount")).toString(), QStringLiteral("10.5000"));
        QCOMPARE(sent.json().value(QStringLiteral("from_currency")).toString(), QStringLiteral("USD"));
        QCOMPARE(sent.json().value(QStringLiteral("source_account_id")).toString(), QStringLiteral("acc-1"));
        QCOMPARE(state.hasQuote(), accepted);
        // An accepted quote can be confirmed at once. A rejected one must leave nothing behind
        // that could be confirmed, and whatever did not match, the user reads the same general
        // text.
        QCOMPARE(state.canConfirm(), accepted);
        if (accepted) {
            QCOMPARE(state.quoteKeyText(), QStringLiteral("exchange-") + quoteId);
            QVERIFY(state.quoteTotalText().contains(QStringLiteral("10,6")));
            QVERIFY(state.errorText().isEmpty());
        } else {
            QCOMPARE(state.errorText(), QStringLiteral("Le devis est indisponible. Réessayez."));
        }
    }

    // A refused quote for a too low identity level: the page asks for the
    // identity sheet with the service's data; without data only the text.
    void identityLevelRefusal_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::newRow("with kyc_data") << true;
        QTest::newRow("without kyc_data") << false;
    }
    void identityLevelRefusal()
    {
        QFETCH(bool, withData);
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject refusal{{"success", false}, {"error", "Niveau KYC insuffisant."}, {"error_code", "kyc_insufficient"}};
        if (withData)
            refusal.insert("kyc_data", QJsonObject{{"required_level", 2}, {"kyc_level", 1}});
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(403, refusal));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        QSignalSpy sheet(&state, &ExchangeScreenState::kycRefused);
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), QStringLiteral("Niveau KYC insuffisant."));
        QCOMPARE(sheet.count(), withData ? 1 : 0);
        if (withData)
            QCOMPARE(sheet.first().first().toMap().value("required_level").toInt(), 2);
        // The wallet holder must not be left with the refusal once the page has dealt with it.
        // This holds in both rows, whether or not the sheet was asked for.
        QVERIFY(!f.wallet->kycException());
        QVERIFY(!state.hasQuote());
    }

    void invalidAmountSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        // Five decimals fail in the field itself, so the message appears beside the amount and no
        // quote is requested.
        state.setAmountText(QStringLiteral("1.23456"));
        state.prepare();
        QVERIFY(settle(state));
        QCOMPARE(state.amountError(), ExchangeScreenState::invalidAmountText);
        QCOMPARE(f.service().countOf("POST", "/v1/money/exchange/quote"), 0);
    }

    // The form says and enforces its currency's step: two decimals in
    // dollars, whole francs; nothing is quoted otherwise.
    void amountFollowsTheSourceCurrency_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // Three decimals are within the four that the general conversion allows, as the "four
        // decimals" row above shows. It is the limit of two for dollars that stops 10.555, a
        // second rule applied on top of the first.
        QTest::newRow("three decimals") << "10.555" << "Utilisez deux décimales en USD et un montant entier en CDF.";
        QTest::newRow("a sign") << "-10" << "Saisissez un montant sans signe.";
    }
    void amountFollowsTheSourceCurrency()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        PaymentsFixture f;
        QVERIFY(f.started);
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        // The rows rest on the page starting in dollars, so this is checked before anything is
        // typed.
        QCOMPARE(state.fromCurrency(), QStringLiteral("USD"));
        QVERIFY(state.amountHelperText().startsWith(QStringLiteral("Jusqu’à 2 décimales en USD.")));
        state.setAmountText(typed);
        state.prepare();
        QVERIFY(settle(state));
        QCOMPARE(state.amountError(), error);
        QCOMPARE(f.service().countOf("POST", "/v1/money/exchange/quote"), 0);
    }

    void editWhileQuotingDropsTheAnswer()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The delay leaves time to change the form while the quote is still on its way.
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()).withDelay(300));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        // Waiting for the request to arrive makes sure the swap happens with an answer really
        // pending, and not before anything was sent.
        QVERIFY(f.service().waitForRequests(1));
        // The swap ends the preparation at once, without waiting for the service, so the page is
        // free for a new quote straight away.
        state.swapCurrencies();
        QVERIFY(!state.preparing());
        // The wait of 500 ms is longer than the answer's delay of 300 ms, so the late quote has
        // time to come in. It was made for dollars into francs and must not appear on a form that
        // now starts from francs.
        QTest::qWait(500);
        QVERIFY(!state.hasQuote());
        QCOMPARE(state.fromCurrency(), QStringLiteral("CDF"));
    }

    // The answer of the first confirmation is lost after the service
    // carried it out: the page keeps the quote as uncertain, and the
    // resumption travels under the same key and executes nothing more.
    void droppedAnswerResumesUnderTheSameKey()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        ExchangeDesk desk;
        // The first confirmation is executed and its answer lost. Status checks keep working,
        // which gives the page a way to find out what happened.
        desk.drops = 1;
        desk.install(f.service());
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        QVERIFY(state.hasQuote());

        state.confirm();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.title, QStringLiteral("PIN de change"));
        // The page may already have recovered the receipt through a status check, or it may still
        // be uncertain. Both are right, so the second press is made only if it is needed. The
        // label then says that it verifies, not that it pays again.
        if (!state.hasReceipt()) {
            QVERIFY(state.uncertain());
            QVERIFY(state.hasQuote());
            QCOMPARE(state.confirmLabel(), QStringLiteral("Vérifier la confirmation"));
            QVERIFY(state.canConfirm());
            state.confirm();
            QVERIFY(settle(state));
        }
        QVERIFY2(state.hasReceipt(), qPrintable(state.errorText()));
        QCOMPARE(desk.executions.size(), 1);
        // A count of one means that only one confirmation reached the service. Since that one got
        // no answer, the receipt shown came from the status check.
        QCOMPARE(desk.executions.value(QStringLiteral("exchange-") + quoteId), 1);
        QCOMPARE(state.receiptReference(), QStringLiteral("RC-0123456789ABCDEF0123456789ABCDEF"));
        // However many confirmations were sent, each must name the same quote.
        for (const RecordedRequest &sent : f.service().requestsTo("POST", confirmPath))
            QCOMPARE(sent.json().value(QStringLiteral("quote_id")).toString(), quoteId);
    }

    // The program stops after the lost answer; the journal on the Secret
    // Service still holds the intent, and the same quote confirmed again
    // after the restart resumes it under its key.
    void restartKeepsTheKey()
    {
        // The random name gives this run its own place in the Secret Service, apart from other
        // runs and from the user's own entries.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-exchange-screen-state-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Reading an entry is enough to learn whether the store can be reached at all. Without one
        // the test is skipped and not failed, because a journal that survives a restart cannot be
        // shown.
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        // The desk stands outside both blocks because it plays the service, which remembers the
        // exchange while the program restarts. The fixture and the page live inside a block, so
        // closing it ends the first run of the program.
        ExchangeDesk desk;
        {
            PaymentsFixture f(&keychain);
            QVERIFY(f.started);
            // With the answer dropped and the status checks failing as well, the first run has no
            // way to learn the result. It must end uncertain, which leaves an open intent for the
            // second run to find.
            desk.drops = 1;
            // Status checks fail until the restart: the outcome stays open.
            desk.statusUnavailable = true;
            desk.install(f.service());
            f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
            ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
            state.setAmountText(QStringLiteral("10,5"));
            state.prepare();
            QVERIFY(settle(state));
            state.confirm();
            QVERIFY(settle(state));
            QVERIFY(state.uncertain());
        }
        {
            // A new fixture on the same keychain is the restarted program: the journal is all it
            // shares with the first one. It has a fake service of its own, so the desk must be
            // installed again.
            PaymentsFixture f(&keychain);
            QVERIFY(f.started);
            desk.statusUnavailable = false;
            desk.install(f.service());
            f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
            ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
            state.setAmountText(QStringLiteral("10,5"));
            // The service gives the same quote id again, so the key derived from it is the same
            // too. That is how the new page meets the intent left open by the first run.
            state.prepare();
            QVERIFY(settle(state));
            state.confirm();
            QVERIFY(settle(state));
            // The first press may settle the open intent or leave it uncertain; in the second case
            // one more press verifies it. The single execution checked at the end holds either
            // way.
            if (state.uncertain()) {
                state.confirm();
                QVERIFY(settle(state));
            }
            QVERIFY2(state.hasReceipt(), qPrintable(state.errorText()));
        }
        // The journal entry is removed only after the second program has ended, so nothing can
        // write it back. The name has to be the one under which the journal is stored.
        runTask(keychain.remove(QStringLiteral("zorvane_financial_intents_v1")));
        QCOMPARE(desk.executions.size(), 1);
        QCOMPARE(desk.executions.value(QStringLiteral("exchange-") + quoteId), 1);
    }

    void accountSwitchDuringPinSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        ExchangeDesk desk;
        desk.install(f.service());
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        // The account changes while the PIN is being asked for, after the quote was made for
        // acc-1. Sending the confirmation now would mix the two accounts.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        state.confirm();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", confirmPath), 0);
        // The quote and the typed amount belonged to the earlier account, so both are cleared and
        // the form starts empty for the new one.
        QVERIFY(!state.hasQuote());
        QVERIFY(state.amountText().isEmpty());
        QVERIFY(!state.confirming());
    }

    // A refusal the feedback host has announced (someone listens to the
    // intents' notices) is not shown again as the page's own error.
    void announcedRefusalIsNotRepeated()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        QStringList announced;
        QObject host;
        // The listener takes the place of a feedback host. It is connected before the
        // confirmation, because a notice published earlier than that would go unheard and the list
        // would stay empty.
        QObject::connect(f.intents.get(), &FinancialIntentProvider::feedbackPublished, &host,
                         [&announced](const FinancialIntentFeedback &notice) { announced << notice.message; });
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
        f.service().on("POST", confirmPath,
                       FakeResponse::json(409, {{"success", false}, {"error", "Ce devis a déjà été utilisé."},
                                                {"error_code", "quote_consumed"}}));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        state.confirm();
        QVERIFY(settle(state));
        QCOMPARE(f.service().countOf("POST", confirmPath), 1);
        QCOMPARE(announced.size(), 1);
        QVERIFY(f.wallet->lastOperationAnnounced());
        // Told once, by the step's outcome: the page's own line says nothing.
        QCOMPARE(state.errorText(), QString());
        QVERIFY(state.outcome()->shown());
    }

    // A refusal that marks the quote as used: either the journal settled it
    // and a new quote is needed, or it is still open and the page keeps the
    // same quote to verify it. Never a fresh key for the same quote.
    void refusedConfirmationNeverInvitesASecondDebit()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
        f.service().on("POST", confirmPath,
                       FakeResponse::json(409, {{"success", false}, {"error", "Ce devis a déjà été utilisé."},
                                                {"error_code", "quote_consumed"}}));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        state.confirm();
        QVERIFY(settle(state));
        QCOMPARE(f.service().countOf("POST", confirmPath), 1);
        QVERIFY(state.outcome()->shown());
        // Either result is accepted, but the two must not be mixed. With the quote kept, the page
        // is uncertain, holds the same key and cannot prepare a new quote. With the quote gone,
        // nothing is open and a new quote may be asked for with the amount still in place.
        if (state.hasQuote()) {
            QVERIFY(state.uncertain());
            QCOMPARE(state.quoteKeyText(), QStringLiteral("exchange-") + quoteId);
            QVERIFY(!state.canPrepare());
        } else {
            QVERIFY(!state.uncertain());
            QCOMPARE(state.amountText(), QStringLiteral("10,5"));
            QVERIFY(state.canPrepare());
        }
    }

    // A mistyped PIN is a refusal: nothing was done, the quote and the form
    // stay, the PIN dialog says the service's words, and the right PIN goes
    // out and is carried out. Nothing is left to check, whether or not a
    // feedback host announced the refusal.
    void wrongPinThenTheRightOne_data()
    {
        QTest::addColumn<bool>("host");
        QTest::newRow("page alone") << false;
        QTest::newRow("announced by the feedback host") << true;
    }
    void wrongPinThenTheRightOne()
    {
        QFETCH(bool, host);
        PaymentsFixture f;
        QVERIFY(f.started);
        QStringList announced;
        QObject listener;
        if (host)
            QObject::connect(f.intents.get(), &FinancialIntentProvider::feedbackPublished, &listener,
                             [&announced](const FinancialIntentFeedback &notice) { announced << notice.message; });
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quoteReply()));
        const QString wrongPin = QStringLiteral("PIN de transaction incorrect.");
        // The queued refusal is used up by the first confirmation; the standing answer registered
        // after it serves the second. Registering only the standing one would let the wrong PIN
        // through.
        f.service().enqueue("POST", confirmPath,
                            FakeResponse::json(403, {{"success", false}, {"error", wrongPin},
                                                     {"error_code", "transaction_pin_invalid"}}));
        f.service().on("POST", confirmPath, FakeResponse::json(exchangeReceipt()));
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        f.pin.answer = QStringLiteral("1111");
        state.confirm();
        QVERIFY(settle(state));
        QCOMPARE(f.service().countOf("POST", confirmPath), 1);
        QVERIFY(!state.hasReceipt());
        QVERIFY(!state.uncertain());
        QVERIFY(state.hasQuote());
        QCOMPARE(state.amountText(), QStringLiteral("10,5"));
        // A wrong PIN does not use up the quote. The same one can be confirmed again without
        // asking for a new price, and the page does not turn to verifying, because the refusal is
        // definite.
        QVERIFY(state.canConfirm());
        // One text, the step's outcome, in the refusal tone, whether or not
        // a feedback host announced it too.
        QCOMPARE(state.outcome()->text(), wrongPin);
        QVERIFY(state.outcome()->refused());
        QCOMPARE(state.errorText(), QString());
        QCOMPARE(announced.size(), host ? 1 : 0);
        QVERIFY(state.confirmLabel() != QStringLiteral("Vérifier la confirmation"));

        f.pin.answer = QStringLiteral("9173");
        state.confirm();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 2);
        // The card says the service's words, then restates the exchange.
        QVERIFY2(f.pin.subtitle.startsWith(wrongPin), qPrintable(f.pin.subtitle));
        // The total on the card is the amount and the fee together, 10.50 and 0.10, shown with two
        // decimals.
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Total débité 10,60 USD")), qPrintable(f.pin.subtitle));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", confirmPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.first().json().value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("1111"));
        QCOMPARE(sent.at(1).json().value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("9173"));
        // The second attempt changes the PIN and nothing about the exchange: it still names the
        // quote that the refused attempt named.
        QCOMPARE(sent.at(1).json().value(QStringLiteral("quote_id")).toString(), quoteId);
        QVERIFY2(state.hasReceipt(), qPrintable(state.errorText()));
        QVERIFY(!state.uncertain());
        QCOMPARE(state.receiptReference(), QStringLiteral("RC-0123456789ABCDEF0123456789ABCDEF"));
        // Success: told by the outcome, the form empty, the receipt offered
        // with the amount received.
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(state.amountText().isEmpty());
        QVERIFY(!state.hasQuote());
        QVERIFY(state.outcome()->hasReceipt());
        // The amount received is the receipt's converted value, 29925.0000, shown with a space
        // between the thousands and two decimals. The escape in the text is a middle dot.
        QVERIFY2(state.outcome()->receiptView()->detailText.contains(QStringLiteral("Montant reçu \u00B7 29 925,00 CDF")),
                 qPrintable(state.outcome()->receiptView()->detailText));
    }

    // A total above the balance is refused at the amount as soon as the
    // quote shows it, and again at the press: no review, no PIN, nothing sent.
    void shortBalanceRefusedBeforeThePin()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject quote = quoteReply(QStringLiteral("5000.0000"));
        // This replaces the default total, which would not fit the larger amount: 5000 plus the
        // fee of 0.1 makes 5000.1, against a balance of 1239.
        quote.insert(QStringLiteral("total_debited"), QStringLiteral("5000.1000"));
        f.service().on("POST", "/v1/money/exchange/quote", FakeResponse::json(quote));
        f.service().on("GET", "/wallet/balance",
                       FakeResponse::raw(200, QByteArray("{\"usd_balance\":\"1239.00\",\"cdf_balance\":0}")));
        runTask(f.wallet->loadBalance(true));
        // The balance must be known before the page is tested, because the refusal comes from
        // comparing the two. Without this check a failed load would look like a fault in the page.
        QCOMPARE(f.wallet->exactBalanceFor(QStringLiteral("USD")).value_or(QString()).isEmpty(), false);
        ExchangeScreenState state(f.holders(), f.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        state.setAmountText(QStringLiteral("5000"));
        state.prepare();
        QVERIFY(settle(state));
        QVERIFY(state.hasQuote());
        // The quote itself was accepted and stays, but its total is too high, so the refusal is
        // there before any press and confirming is switched off.
        QVERIFY(state.outcome()->refused());
        QVERIFY(!state.amountError().isEmpty());
        QVERIFY(!state.canConfirm());
        // The press is made although canConfirm() is false. confirm() has to refuse by itself and
        // must not count on the button being disabled.
        state.confirm();
        QVERIFY(settle(state));
        QVERIFY(QTest::qWaitFor([&] { return !state.outcome()->busy(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state.outcome()->refused());
        QCOMPARE(state.outcome()->amountText(), state.amountError());
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", confirmPath), 0);
        QCOMPARE(state.amountText(), QStringLiteral("5000"));
    }

    void expiredQuoteCannotBeConfirmed()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        const QString soon = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODateWithMs);
        f.service().on("POST", "/v1/money/exchange/quote",
                       FakeResponse::json(quoteReply(QStringLiteral("10.5000"), QStringLiteral("USD"),
                                                     QStringLiteral("CDF"), quoteId, soon)));
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The clock returns the test's own variable by reference, so changing that variable moves
        // the page's time without any real waiting.
        ExchangeScreenState state(f.holders(), f.pinAsk(), [&now] { return now; });
        state.setAmountText(QStringLiteral("10,5"));
        state.prepare();
        QVERIFY(settle(state));
        QVERIFY(state.canConfirm());
        // The quote is valid for 60 seconds and the clock jumps by 120, so it is now about a
        // minute too late. expired() is checked right after, with no event loop turn, so it must
        // compare the times when asked and not depend on a timer.
        now = now.addSecs(120);
        QVERIFY(state.expired());
        QVERIFY(!state.canConfirm());
        QCOMPARE(state.quoteLine(), ExchangeScreenState::expiredText);
        // The refusal is immediate: the text is checked with no wait in between, and the PIN
        // dialog is not opened.
        state.confirm();
        QCOMPARE(state.errorText(), ExchangeScreenState::expiredText);
        QCOMPARE(f.pin.asked, 0);
    }
};

QTEST_GUILESS_MAIN(TestExchangeScreenState)
#include "tst_exchange_screen_state.moc"
