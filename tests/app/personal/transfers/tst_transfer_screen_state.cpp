// The transfer page's state against the fake wallet service: exact amounts
// from the field to the wire, one execution per operation, the same key
// after a dropped answer and after a restart, and nothing sent once the
// session or the account moved.

#include "transfer_fixture.h"

#include "platform/keychain_secure_store.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

namespace {

// The typed recipient, the scanned code and the quote's recipient all use this number, so by
// default the quote names the person the form asked for.
const QString recipientAccount = QStringLiteral("001000000001001");
// The local transfer goes through the quote and confirm paths, the national one through the agency
// paths. Tests count the requests on each path to prove what was sent and what was not.
const QByteArray quotePath = "/v1/money/transfer/quote";
const QByteArray confirmPath = "/v1/money/transfer/confirm";
const QByteArray routesPath = "/v1/agency/routes";
const QByteArray agencyPath = "/v1/agency/transfer";
const QByteArray agencyQuotePath = "/v1/agency/transfer/quote";

// The national transfer's quote: the amount asked and a route fee of 3.
FakeResponse nationalQuote(const RecordedRequest &request)
{
    const double amount = request.json().value("amount").toDouble();
    return FakeResponse::json(QJsonObject{{"success", true},
                                          {"amount", QString::number(amount, 'f', 4)},
                                          {"fee", "3.0000"},
                                          {"total_amount", QString::number(amount + 3, 'f', 4)},
                                          {"fee_payer", "sender"}});
}

// Fee and total stay 0.5 and 10.5 whatever amount is passed, so they add up for 10 only. Tests
// with another amount check no more than that the two texts are present. The amount itself must
// equal the one typed, or the page refuses the quote.
QJsonObject quoteAnswer(const QString &amount, const QString &currency = QStringLiteral("USD"))
{
    return QJsonObject{{"success", true},
                       {"confirmation_token", QString(64, QLatin1Char('a'))},
                       {"amount", amount},
                       {"fee", "0.5"},
                       {"total_amount", "10.5"},
                       {"currency", currency},
                       {"recipient", QJsonObject{{"name", "Awa Kabila"}, {"zorvane_account_number", recipientAccount}}}};
}

// Changes nothing but the amount in the fixture's receipt. The reference stays
// WalletFixture::receiptReference, by which the tests recognise the page's own receipt.
QJsonObject receiptAnswer(const QString &amount)
{
    QJsonObject receipt = WalletFixture::transferReceipt();
    receipt.insert(QStringLiteral("amount"), amount);
    return receipt;
}

// Unlike a bare parsed code, the result already has an identity, as after a scan that the service
// confirmed. Text and record must both be readable, since the parsed values are dereferenced
// directly.
ZorvaneQrPayload verifiedPayload(const QString &text)
{
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("display_name"), QStringLiteral("Awa Kabila"));
    record.set(QStringLiteral("zorvane_account_number"), recipientAccount);
    return ZorvaneQrPayload::parse(text)->withIdentity(*ZorvaneQrIdentity::fromJson(record));
}

} // namespace

// Each test builds its own TransferFixture, with its own fake service and page state, and the
// class has no data members, so tests do not depend on their order. The usual path is to register
// the answers, fill the form and submit, let settle() bring the page to its confirmation or its
// end, answer the confirmation, wait until busy() is false, and then count the requests and read
// the page.
class TestTransferScreenState : public QObject
{
    Q_OBJECT

    // Fills a local transfer to the typed account and presses send.
    void sendLocal(TransferFixture &f, const QString &amount, const QString &currency = QStringLiteral("USD"))
    {
        // The currency is set before the amount because it decides how the amount is read: a
        // fraction of .5 is accepted in USD and refused in CDF. The entry mode is set before the
        // recipient so that the typed field is the one in use.
        f.state->chooseCurrency(currency);
        f.state->chooseEntryMode(TransferScreenState::Code);
        f.state->setRecipientText(recipientAccount);
        f.state->setAmountText(amount);
        f.state->submit();
    }

private Q_SLOTS:
    // Keeps whatever is stored under the standard paths out of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A comma alone is a decimal mark, so "12,5" gives 12.50, while a comma together with a dot is
    // refused. Spaces may group digits by three: "1 500" passes, "1 50" does not. Francs accept
    // decimals only when these are zero, so "1000.00" becomes "1000". An empty "exact" marks a
    // refused text.
    void amountsTravelAsExactTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("error");
        QTest::newRow("usd plain") << "12.5" << "USD" << "12.50" << "";
        QTest::newRow("usd decimal comma") << "12,5" << "USD" << "12.50" << "";
        QTest::newRow("usd grouped by spaces") << "1 500" << "USD" << "1500.00" << "";
        QTest::newRow("usd thousands comma") << "1,500.50" << "USD" << "" << "Montant invalide";
        QTest::newRow("usd three decimals") << "12.345" << "USD" << "" << "Deux décimales au maximum";
        QTest::newRow("usd badly grouped") << "1 50" << "USD" << "" << "Montant invalide";
        QTest::newRow("cdf whole") << "1500" << "CDF" << "1500" << "";
        QTest::newRow("cdf zero decimals") << "1000.00" << "CDF" << "1000" << "";
        QTest::newRow("cdf half franc") << "1500.5" << "CDF" << ""
                                        << "Montant en francs entiers requis (sans décimales)";
        QTest::newRow("empty") << "" << "USD" << "" << "Le montant est requis";
        QTest::newRow("zero") << "0" << "USD" << "" << "Doit être supérieur à 0";
        QTest::newRow("letters") << "12a" << "USD" << "" << "Montant invalide";
    }
    void amountsTravelAsExactTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, exact);
        QFETCH(QString, error);
        const TransferScreenState::AmountReading reading = TransferScreenState::readAmount(typed, currency);
        // A refused text has no exact value. value_or() turns that into an empty string, which is
        // what the refused rows hold in their "exact" column.
        QCOMPARE(reading.exact.value_or(QString()), exact);
        QCOMPARE(reading.error, error);
    }

    // A typed franc amount has to be whole, but a fee in francs may have a fraction. It is then
    // shown with two decimals, "1 500,50 FC", where whole francs are shown without any, "1 500
    // FC".
    void confirmationTextsAreNeverRounded_data()
    {
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole francs") << "1500" << "CDF" << "1 500 FC";
        QTest::newRow("half franc fee") << "1500.5" << "CDF" << "1 500,50 FC";
        QTest::newRow("dollars") << "12.5" << "USD" << "12,50 USD";
        QTest::newRow("large dollars") << "1234567.89" << "USD" << "1 234 567,89 USD";
    }
    void confirmationTextsAreNeverRounded()
    {
        QFETCH(QString, exact);
        QFETCH(QString, currency);
        QFETCH(QString, shown);
        QString text = TransferScreenState::moneyText(exact, currency);
        // Both kinds of no-break space, U+202F and U+00A0, become plain spaces, so the expected
        // texts can be written with ordinary ones and the test does not depend on which of them
        // separates what.
        text.replace(QChar(0x202f), u' ').replace(QChar(0x00a0), u' ');
        QCOMPARE(text, shown);
    }

    // The balance check in minor units: equal passes, one cent more is
    // refused before any quote, at the amount's field only (no page line,
    // no floating notice); a new amount takes the refusal away.
    void balanceCheck_data()
    {
        // The rows rest on a fixture balance of 100.00 USD. In cents, 10000 against 10000 passes
        // and 10001 is refused. A change of the fixture's balance has to be followed here.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("equal") << "100" << true;
        QTest::newRow("one cent more") << "100.01" << false;
        QTest::newRow("far above") << "1000" << false;
    }
    void balanceCheck()
    {
        QFETCH(QString, amount);
        QFETCH(bool, quoted);
        TransferFixture f;
        OperationFeedbackController controller;
        f.state->setFeedbackController(&controller);
        // The refused quote ends the row that passes the check: that the quote was asked at all is
        // the proof wanted. The refusal names no reason about the amount, so the amount's field
        // must stay empty in that row.
        f.session.service.on("POST", quotePath, FakeResponse::json(400, QJsonObject{{"success", false}, {"error", "Refusé"}}));
        sendLocal(f, amount);
        QVERIFY(f.settle());
        QCOMPARE(f.session.service.countOf("POST", quotePath), quoted ? 1 : 0);
        if (!quoted) {
            QCOMPARE(f.state->amountError(), QStringLiteral("Solde insuffisant (USD)."));
            QCOMPARE(f.state->feedbackMessage(), QString());
            // Floating notices are not there at once, so the list is read after a short pause;
            // read immediately, it could be empty for the wrong reason.
            QTest::qWait(50);
            QVERIFY(controller.notices().isEmpty());
            // Any edit that fits the balance will do: 99 is under the 100 available.
            f.state->setAmountText(QStringLiteral("99"));
            QCOMPARE(f.state->amountError(), QString());
        } else {
            QCOMPARE(f.state->amountError(), QString());
        }
        // The controller is a local declared after the fixture and is destroyed before it, so it
        // is detached while it still exists.
        f.state->setFeedbackController(nullptr);
    }

    // Main road: the quote and the transfer carry the very text confirmed,
    // a second press while it runs starts nothing, and the page ends on the
    // confirmed receipt.
    void localTransferRunsOnce()
    {
        TransferFixture f;
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("12.50")));
        // The delay keeps the sent transfer unanswered for a while, so the page really passes
        // through its running state before the receipt comes.
        f.session.service.on("POST", confirmPath, FakeResponse::json(receiptAnswer("12.50")).withDelay(200));
        // The spaces around the note are there to be trimmed: the request must carry "loyer".
        f.state->setNoteText(QStringLiteral("  loyer  "));
        sendLocal(f, QStringLiteral("12,5"));
        // Pressed while the quote is still on its way, and pressed again below with the
        // confirmation open. The count of one quote at the end covers both presses.
        f.state->submit();
        QVERIFY(f.settle());
        QVERIFY(f.state->confirming());
        // The recipient was found: the search's notice is gone.
        QCOMPARE(f.state->feedbackMessage(), QString());
        QVERIFY(!f.state->feedbackProgress());
        QCOMPARE(f.state->confirmTitle(), QStringLiteral("Confirmer le transfert local"));
        // A copy is taken because replace() works in place, and the value returned by the state is
        // a temporary.
        QString amountText = f.state->confirmAmountText();
        QCOMPARE(amountText.replace(QChar(0x202f), u' '), QStringLiteral("12,50 USD"));
        QVERIFY(!f.state->confirmFeeText().isEmpty());
        QVERIFY(!f.state->confirmTotalText().isEmpty());
        QVERIFY(!f.state->confirmRiskWarning());
        f.state->submit();
        // Accepting leads to the PIN request and then to the sending; busy() stays true until the
        // transfer has its outcome.
        f.state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(8000)));

        QCOMPARE(f.session.service.countOf("POST", quotePath), 1);
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
        // Comparing the whole list proves two things at once: the PIN was asked a single time, and
        // under the title of the local transfer.
        QCOMPARE(f.pinTitles, QStringList{QStringLiteral("PIN transfert local")});
        const QJsonObject quoted = f.session.service.requestsTo("POST", quotePath).at(0).json();
        const QJsonObject sent = f.session.service.requestsTo("POST", confirmPath).at(0).json();
        QCOMPARE(quoted.value("amount").toString(), sent.value("amount").toString());
        // toString() gives an empty text for a JSON number, so this also proves that the amount
        // travels as text. Only the start is compared, which leaves room for further zeros such as
        // "12.5000".
        QVERIFY(sent.value("amount").toString().startsWith(QStringLiteral("12.50")));
        QCOMPARE(sent.value("note").toString(), QStringLiteral("loyer"));
        // Done: told once by the transfer's outcome (no shell here to carry
        // it to the next page), the form empty.
        QCOMPARE(f.state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(f.state->outcome()->hasReceipt());
        QVERIFY(f.state->amountText().isEmpty());
        QVERIFY(f.state->hasReceipt());
        // The reference comes from the answer to the transfer, so the receipt shown is the
        // service's and not one put together from the form.
        QCOMPARE(f.state->receiptReference(), WalletFixture::receiptReference);
    }

    void refusedConfirmationSendsNothing()
    {
        TransferFixture f;
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("10.00")));
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        // The PIN comes after the confirmation, so a refusal here must leave the list of PIN
        // titles empty as well as the confirm path unused.
        f.state->answerConfirmation(false);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(3000)));
        QVERIFY(f.pinTitles.isEmpty());
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 0);
    }

    // A refusal for a too low identity level, of the quote or of the
    // transfer: the page says so and asks for the identity sheet with the
    // service's data; without data only the text.
    void identityLevelRefusal_data()
    {
        // Both stages are crossed with both forms of the refusal. The stage decides where the text
        // is told, the data decides whether the sheet is asked for.
        QTest::addColumn<bool>("atQuote");
        QTest::addColumn<bool>("withData");
        QTest::newRow("quote, with kyc_data") << true << true;
        QTest::newRow("quote, without kyc_data") << true << false;
        QTest::newRow("transfer, with kyc_data") << false << true;
        QTest::newRow("transfer, without kyc_data") << false << false;
    }
    void identityLevelRefusal()
    {
        QFETCH(bool, atQuote);
        QFETCH(bool, withData);
        TransferFixture f;
        QJsonObject refusal{{"success", false}, {"error", "Niveau KYC insuffisant."}, {"error_code", "kyc_insufficient"}};
        if (withData)
            refusal.insert("kyc_data", QJsonObject{{"required_level", 2}, {"kyc_level", 1}});
        // The stage is chosen by the quote's answer alone. With a refused quote the transfer is
        // not reached, so the refusal registered for the confirm path can stay there in every row.
        f.session.service.on("POST", quotePath,
                             atQuote ? FakeResponse::json(403, refusal) : FakeResponse::json(quoteAnswer("10.00")));
        f.session.service.on("POST", confirmPath, FakeResponse::json(403, refusal));
        // The spy has to exist before the form is sent, since a signal emitted earlier would not
        // be recorded.
        QSignalSpy sheet(f.state.get(), &TransferScreenState::kycRefused);
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        if (!atQuote) {
            // With the refusal at the transfer, the quote passes and the confirmation has to be
            // accepted first; the refusal then answers the request that was really sent.
            f.state->answerConfirmation(true);
            QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(8000)));
            QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
        }
        // Told once: by the page's line for the quote, by the transfer's
        // outcome for the transfer itself.
        QCOMPARE(atQuote ? f.state->feedbackMessage() : f.state->outcome()->text(),
                 QStringLiteral("Niveau KYC insuffisant."));
        if (!atQuote) {
            QVERIFY(f.state->outcome()->refused());
            QCOMPARE(f.state->feedbackMessage(), QString());
        }
        // Without the service's data the sheet would have no level to ask for, so no signal is
        // expected. The count is checked before first() is used, because a failed QCOMPARE leaves
        // the test and the list is then not read while empty.
        QCOMPARE(sheet.count(), withData ? 1 : 0);
        if (withData)
            QCOMPARE(sheet.first().first().toMap().value("required_level").toInt(), 2);
        // The refusal reaches the page through its own signal; the wallet's shared exception must
        // stay unset, or the same refusal could be told in a second place.
        QVERIFY(!f.wallet->kycException());
    }

    // A quote that prices another amount is never confirmed: the amount is
    // to be checked, at its field.
    void quoteForAnotherAmountIsRefused()
    {
        TransferFixture f;
        // Prices 15.00 where 10 was typed. The answer is well formed and successful, so the
        // comparison of the two amounts is what has to stop it before the confirmation.
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("15.00")));
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        QVERIFY(!f.state->confirming());
        QCOMPARE(f.state->amountError(),
                 QStringLiteral("Le devis ne correspond pas au montant saisi. Vérifiez le montant et réessayez."));
        QVERIFY(!f.state->hasFeedback());
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 0);
    }

    // A quote whose answer came and cannot be read says what is wrong, as
    // every other read does; only a quote that got no answer is "try
    // again". No review, nothing sent.
    void unreadableQuoteSaysWhy_data()
    {
        // The answers stand for three stages of failure: a body that is not JSON, JSON with a
        // field of the wrong type, and no body at all. Each has a text of its own, so the reason
        // is not lost on the way to the page.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("not JSON") << FakeResponse::raw(200, "<html>proxy</html>")
                                  << QStringLiteral("Réponse du service illisible.");
        // An account number has to be a JSON text. As a number it could not keep its leading
        // zeros: 001000000001001 would come back as 1000000001001.
        QTest::newRow("account number as a number")
            << FakeResponse::raw(200, R"({"success":true,"amount":"10","recipient":{"zorvane_account_number":243000000000082}})")
            << QStringLiteral("Réponse illisible du service : un numéro de compte n’a pas le format attendu. "
                              "Réessayez plus tard.");
        QTest::newRow("no answer") << FakeResponse::dropped()
                                   << QStringLiteral("Le service est momentanément indisponible. Réessayez dans un instant.");
    }
    void unreadableQuoteSaysWhy()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, told);
        TransferFixture f;
        f.session.service.on("POST", quotePath, answer);
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        QVERIFY(!f.state->confirming());
        // The whole text is compared, since a general "try again" in place of the first two
        // reasons is exactly what the rows are meant to catch.
        QCOMPARE(f.state->feedbackMessage(), told);
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 0);
    }

    // The service refuses the amount of the transfer itself (the balance
    // moved since the quote, a limit): said at the amount's field, not on
    // the page's line; any other refusal is not the amount's.
    void transferRefusedForItsAmount_data()
    {
        // The three refusals share the HTTP status 422 and differ in code and message, so the
        // status alone cannot decide where the page tells them.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("atAmount");
        QTest::newRow("short balance") << "insufficient_funds" << "Solde insuffisant pour ce transfert." << true;
        QTest::newRow("daily limit") << "daily_amount_limit" << "Plafond journalier atteint (500.0000 USD)." << true;
        QTest::newRow("wrong PIN") << "transaction_pin_invalid" << "PIN de transaction incorrect." << false;
    }
    void transferRefusedForItsAmount()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, atAmount);
        TransferFixture f;
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("10.00")));
        f.session.service.on("POST", confirmPath,
                             FakeResponse::json(422, QJsonObject{{"success", false}, {"error", message}, {"error_code", code}}));
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        f.state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(8000)));
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
        if (atAmount) {
            // The expected text goes through serviceMessageMoney() as well, because a message may
            // hold an amount in the service's form, such as 500.0000 USD, which the page shows in
            // its own.
            QCOMPARE(f.state->amountError(), serviceMessageMoney(message));
            QVERIFY(!f.state->hasFeedback());
        } else {
            // A wrong PIN leaves the amount as valid as it was, so its field gets no error.
            QCOMPARE(f.state->amountError(), QString());
        }
        // The form stays to be corrected.
        QCOMPARE(f.state->amountText(), QStringLiteral("10"));
    }

    // The active account changes while the PIN dialog is open: nothing is
    // sent and the page says the account changed.
    void accountSwitchDuringPinSendsNothing()
    {
        TransferFixture f;
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("10.00")));
        f.session.service.on("POST", confirmPath, FakeResponse::json(receiptAnswer("10.00")));
        // The hook runs when the PIN is asked for, after the confirmation and before the sending.
        // This is the last moment at which the account can move under a transfer already
        // confirmed.
        f.beforePin = [&f] { f.accounts.switchTo(QStringLiteral("acc-2"), 2); };
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        f.state->answerConfirmation(true);
        // Waits for running() to reach 0, so the abandoned transfer has really ended before its
        // requests are counted. That the page is free again is checked separately below.
        QVERIFY(QTest::qWaitFor([&] { return f.state->running() == 0; }, zorvane::testing::waitBudget(5000)));
        // One PIN title proves that the transfer got as far as the PIN; without it, the zero
        // requests below could come from an earlier stop.
        QCOMPARE(f.pinTitles.size(), 1);
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 0);
        // A second path is checked too, so that the transfer cannot have gone out by another way
        // than the confirm path.
        QCOMPARE(f.session.service.countOf("POST", "/wallet/transfer"), 0);
        QCOMPARE(f.state->feedbackTitle(), QStringLiteral("Compte actif modifié"));
        QVERIFY(!f.state->busy());
        // The amount was meant for the account that is no longer active, so it has to be typed
        // again.
        QVERIFY(f.state->amountText().isEmpty());
    }

    // The notice of another payment of the same user, published while this
    // transfer runs, is not this transfer's outcome: its receipt never
    // shows on this page.
    void anotherPaymentsNoticeIsNotThisOutcome()
    {
        TransferFixture f;
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("12.50")));
        // The answer is held back long enough for the other payment's notice to be published while
        // this transfer is still open.
        f.session.service.on("POST", confirmPath, FakeResponse::json(receiptAnswer("12.50")).withDelay(600));
        sendLocal(f, QStringLiteral("12.50"));
        QVERIFY(f.settle());
        f.state->answerConfirmation(true);
        // The two requests are the quote and the transfer. From here on the transfer is sent and
        // waits for its answer.
        QVERIFY(f.session.service.waitForRequests(2));

        const std::optional<ConfirmedReceipt> otherReceipt = ConfirmedReceipt::create(OrderedJson(QStringLiteral("3.00")), true, OrderedJson(QStringLiteral("USD")),
                                                 std::nullopt, {OrderedJson(QStringLiteral("RC-FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"))},
                                                 QStringLiteral("Paiement marchand"));
        // The test would prove nothing with a notice that has no receipt, so the receipt is
        // required to exist first.
        QVERIFY(otherReceipt);
        // User, account and status fit this page's transfer; the key is foreign. The key is thus
        // what the page has to go by to tell the two operations apart.
        const FinancialIntentFeedback other{QStringLiteral("another-payment-key"),
                                            FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                                 QStringLiteral("acc-1"), 1),
                                            OperationOutcomeStatus::Confirmed,
                                            QStringLiteral("Paiement marchand confirmé."), false, otherReceipt};
        Q_EMIT f.intents->feedbackPublished(other);
        // Read right after the signal, while the page's own answer is still delayed, so a receipt
        // found here could only be the other payment's.
        QVERIFY(!f.state->hasReceipt());

        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(8000)));
        QVERIFY(f.state->hasReceipt());
        // Compared by reference, because the mere presence of a receipt would not show whose it
        // is.
        QCOMPARE(f.state->receiptReference(), WalletFixture::receiptReference);
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
    }

    // A switch of account: the page keeps the title and text, and the
    // floating notice says both.
    void accountSwitchNoticeSaysBoth()
    {
        TransferFixture f;
        OperationFeedbackController controller;
        f.state->setFeedbackController(&controller);
        // No transfer is running and nothing has been typed: the switch alone is enough to raise
        // the notice.
        f.accounts.switchTo(QStringLiteral("acc-2"), 2);
        QCOMPARE(f.state->feedbackTitle(), QStringLiteral("Compte actif modifié"));
        QCOMPARE(f.state->feedbackMessage(), QStringLiteral("Vérifiez le compte débité et saisissez de nouveau le montant."));
        // The page has its texts at once, but the floating notice comes later, hence the retrying
        // check here.
        QTRY_VERIFY(!controller.notices().isEmpty());
        // The notice has one line of text, so title and message are joined with a full stop and a
        // space.
        QCOMPARE(controller.notices().last()->message(),
                 QStringLiteral("Compte actif modifié. Vérifiez le compte débité et saisissez de nouveau le montant."));
        f.state->setFeedbackController(nullptr);
    }

    // The confirmation names the recipient only by a text safe to show.
    void confirmationShowsOnlyASafeName_data()
    {
        // A code or an identifier in place of a name is replaced by a text asking to verify the
        // identity. A name made of spaces counts as missing and gets another text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a name") << "Awa Kabila" << "Awa Kabila";
        QTest::newRow("a QR payload") << "ZORVANE:ACCOUNT:V2:x:1" << "Identité à vérifier";
        QTest::newRow("an identifier") << "9b2f6c1e-1a4d-4e7b-8c21-5d6f7a8b9c0d" << "Identité à vérifier";
        QTest::newRow("blank") << "   " << "Compte Zorvane à vérifier";
    }
    void confirmationShowsOnlyASafeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        TransferFixture f;
        QJsonObject quote = quoteAnswer("10.00");
        // insert() replaces the whole recipient, so its account number goes too and the name is
        // all that the confirmation has to show.
        quote.insert(QStringLiteral("recipient"), QJsonObject{{"name", name}});
        f.session.service.on("POST", quotePath, FakeResponse::json(quote));
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        QVERIFY(f.state->confirming());
        QCOMPARE(f.state->confirmRecipientText(), shown);
        // Ends the open confirmation, so the transfer is not left waiting when the fixture is
        // destroyed.
        f.state->answerConfirmation(false);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(3000)));
    }

    void lockedSessionMakesSendDoNothing()
    {
        TransferFixture f;
        f.session.auth->lock();
        sendLocal(f, QStringLiteral("10"));
        // Checked without a wait: with the session locked, submit() has to return without having
        // started anything.
        QVERIFY(!f.state->busy());
        QVERIFY(f.session.service.requestsTo("POST", quotePath).isEmpty());
    }

    // Locked while the confirmation is open: the confirmed sheet sends
    // nothing, and after unlocking the form works again.
    void lockDuringConfirmationEndsSilently()
    {
        TransferFixture f;
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("10.00")));
        f.session.service.on("POST", confirmPath, FakeResponse::json(receiptAnswer("10.00")));
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        QVERIFY(f.state->confirming());
        f.session.auth->lock();
        // Accepts a sheet that was opened before the lock. The session has to be looked at again
        // after the answer, as the state at the time of the quote no longer holds.
        f.state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return f.state->running() == 0; }, zorvane::testing::waitBudget(5000)));
        // The transfer stops before the PIN, so a locked session does not even show the PIN
        // dialog.
        QVERIFY(f.pinTitles.isEmpty());
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 0);
        f.session.auth->unlock();
        QVERIFY(!f.state->busy());
        // Submitted without filling the form again: recipient and amount have survived the lock.
        // The quote is asked anew and the confirmation opens a second time.
        f.state->submit();
        QVERIFY(f.settle());
        QVERIFY(f.state->confirming());
        f.state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(8000)));
        // The single request belongs to the second confirmation, since the count was still zero
        // after the first.
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
    }

    // The answer of a sent transfer is lost: the operation stays open under
    // its key, and pressing send again (now or after a restart) never sends
    // a second transfer.
    void droppedAnswerIsNeverResentBlindly()
    {
        // A real keychain outlives the test and is shared by the session, so each run works under
        // a random name and cannot meet the entries of another run.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-transfer-screen-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // A read of any name tells whether a keychain service can be reached. Without one the test
        // is skipped, because its subject is what survives in that store.
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service on this bus (run through scripts/with-keyring.sh)");
        TransferFixture f(&keychain);
        f.session.service.on("POST", quotePath, FakeResponse::json(quoteAnswer("10.00")));
        // The request is received and counted, but no answer comes back. The page cannot know
        // whether the money moved.
        f.session.service.on("POST", confirmPath, FakeResponse::dropped());
        // Everything not registered answers 503, so a look-up of the lost transfer's result fails
        // too and the operation remains undecided throughout the test.
        f.session.service.setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        sendLocal(f, QStringLiteral("10"));
        QVERIFY(f.settle());
        f.state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
        // The key is read from the request on the wire, so the comparison below sets the journal
        // against what the service was really given.
        const QString key = f.session.service.requestsTo("POST", confirmPath).at(0).json().value("idempotency_key").toString();
        QVERIFY(!key.isEmpty());
        // Without an answer the page must not tell the transfer as recorded.
        QVERIFY(f.state->feedbackTitle() != QStringLiteral("Transfert enregistré"));

        // The first round presses send again in the same run, the second after a restart on the
        // same keychain. In the second the key can only come from what was stored.
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                f.restart(&keychain);
            // Exactly one open operation is expected in each round: pressing send again must find
            // the first one and not add another beside it.
            const auto open = runTask(f.journal->activeForActor(QStringLiteral("user-1")));
            QCOMPARE(open.size(), std::size_t(1));
            QCOMPARE(open.front().key(), key);
            sendLocal(f, QStringLiteral("10"));
            QVERIFY(f.settle());
            // The page may show a confirmation or go straight to following up the open operation.
            // Both are accepted; what counts is that the confirm path keeps its single request.
            if (f.state->confirming())
                f.state->answerConfirmation(true);
            QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000)));
            QCOMPARE(f.session.service.countOf("POST", confirmPath), 1);
        }
        // Takes the stored entry out again, as the keychain would otherwise keep it after the
        // test.
        runTask(keychain.remove(QStringLiteral("zorvane_financial_intents_v1")));
    }

    // A cash point's QR is no transfer recipient, typed or scanned; the
    // previous recipient stays.
    void cashPointQrIsRefused()
    {
        TransferFixture f;
        const ZorvaneQrPayload person = verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount);
        // A valid recipient is set first, so that each refusal below can be checked to have left
        // it in place.
        f.state->acceptScannedRecipient(person);
        QVERIFY(f.state->hasLocalPayload());
        f.state->acceptScannedRecipient(*ZorvaneQrPayload::parse(u"ZORVANE:CABINE:Cab-12"));
        QCOMPARE(f.state->feedbackTitle(), QStringLiteral("QR non compatible"));
        QCOMPARE(f.state->feedbackMessage(), QStringLiteral("Ce QR ne peut pas etre utilise pour un transfert local."));
        QCOMPARE(f.state->localPayloadValue(), person);
        // The same kind of code in lower case and given as text: neither the spelling nor the way
        // of entry may let it through.
        f.state->usePastedRecipient(QStringLiteral("zorvane:cabine:Cab-12"));
        QCOMPARE(f.state->localPayloadValue(), person);
        f.state->acceptScannedNationalRecipient(*ZorvaneQrPayload::parse(u"ZORVANE:CABINE:Cab-12"));
        QCOMPARE(f.state->feedbackMessage(), QStringLiteral("Ce QR ne peut pas etre utilise pour un transfert national."));
        QVERIFY(!f.state->hasNationalPayload());
        // The refusal is decided from the code itself, without asking the service to identify it.
        QVERIFY(f.session.service.requests().isEmpty() || f.session.service.requestsTo("POST", "/v1/qr/scan").isEmpty());
    }

    // The pasted-code field: a paste (a whole text in one edit) is taken at
    // once; typed characters wait for Enter, so that the first typed letter
    // is never read as a code of its own.
    void pastedCodeIsTakenWhenPasted()
    {
        TransferFixture f;
        f.state->chooseEntryMode(TransferScreenState::Qr);
        const QString code = QStringLiteral("zorvane:user:") + recipientAccount;
        // False means that the text was not taken as a code. The edits grow by one character each,
        // "z" and then "zo", which is how typing looks to this method.
        QVERIFY(!f.state->pastedRecipientEdited(QStringLiteral("z")));
        QVERIFY(!f.state->pastedRecipientEdited(QStringLiteral("zo")));
        QVERIFY(!f.state->hasLocalPayload());
        QCOMPARE(f.state->feedbackMessage(), QString());
        // Cleared, then the whole code pasted at once.
        QVERIFY(!f.state->pastedRecipientEdited(QString()));
        // From empty to the whole code in a single edit is what makes this a paste. The empty edit
        // before it matters, since the method compares with the text it saw last.
        QVERIFY(f.state->pastedRecipientEdited(code));
        QVERIFY(f.state->hasLocalPayload());
        QCOMPARE(f.state->localPayloadValue().value(), recipientAccount);
        // Typed to the end, it is taken with Enter.
        TransferFixture typed;
        typed.state->chooseEntryMode(TransferScreenState::Qr);
        // Runs up to and including the full length, so even the edit that completes the code is
        // still typing and takes nothing. The call to usePastedRecipient() after the loop plays
        // the part of Enter.
        for (qsizetype n = 1; n <= code.size(); ++n)
            QVERIFY(!typed.state->pastedRecipientEdited(code.left(n)));
        QVERIFY(!typed.state->hasLocalPayload());
        QVERIFY(typed.state->usePastedRecipient(code));
        QVERIFY(typed.state->hasLocalPayload());
    }

    // The national key follows what is sent: "1000" and "1000.00" francs
    // are one transfer and reuse the key after a lost answer; another amount
    // is another transfer.
    void nationalKeyFollowsTheTransfer()
    {
        TransferFixture f;
        const QJsonArray routes{QJsonObject{{"route_id", "route-7"}, {"origin_city", "Kinshasa"},
                                            {"destination_city", "Lubumbashi"}}};
        f.session.service.on("GET", routesPath, FakeResponse::json(QJsonObject{{"success", true}, {"routes", routes}}));
        // The handler computes its answer from each request, so the quote fits 1000 as well as
        // 2000 without being registered again.
        f.session.service.on("POST", agencyQuotePath, nationalQuote);
        f.session.service.on("POST", agencyPath, FakeResponse::dropped());
        // The look-up of a lost transfer also ends here with a 503, so its result stays unknown
        // and its key has to be kept.
        f.session.service.setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        f.state->start();
        f.state->chooseMode(TransferScreenState::National);
        f.state->chooseCurrency(QStringLiteral("CDF"));
        // Both conditions are needed: routes may already be there while a load is still running,
        // and a finished load alone does not say that it brought any.
        QVERIFY(QTest::qWaitFor([&] { return f.state->hasRoutes() && !f.state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)));
        f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));

        // A failed wait is reported by returning false, as QVERIFY leaves with a plain return and
        // does not fit a lambda that has a result. The confirmation is accepted only if one is
        // shown.
        const auto send = [&](const QString &amount) {
            f.state->setAmountText(amount);
            f.state->submit();
            if (!f.settle())
                return false;
            if (f.state->confirming())
                f.state->answerConfirmation(true);
            return QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000));
        };
        QVERIFY(send(QStringLiteral("1000")));
        QCOMPARE(f.pinTitles, QStringList{QStringLiteral("PIN transfert national")});
        QCOMPARE(f.session.service.countOf("POST", agencyPath), 1);
        const QJsonObject first = f.session.service.requestsTo("POST", agencyPath).at(0).json();
        QCOMPARE(first.value("route_id").toString(), QStringLiteral("route-7"));
        QCOMPARE(first.value("source_account_id").toString(), QStringLiteral("acc-1"));
        QCOMPARE(first.value("currency").toString(), QStringLiteral("CDF"));
        QCOMPARE(first.value("amount").toDouble(), 1000.0);
        const QString key = first.value("idempotency_key").toString();
        QVERIFY(!key.isEmpty());
        // Ties the page's key to the one on the wire: later checks on either of them speak of the
        // same transfer.
        QCOMPARE(f.state->nationalKey(), key);

        // Francs are read as whole amounts, so "1000.00" becomes "1000" and the transfer is the
        // same one although the typed text differs.
        QVERIFY(send(QStringLiteral("1000.00")));
        const auto again = f.session.service.requestsTo("POST", agencyPath);
        QCOMPARE(again.last().json().value("idempotency_key").toString(), key);

        // After a restart the open transfer keeps its key.
        f.restart();
        // The form does not come back with the restart, so the same choices are made again. The
        // key has to be found from the values of the transfer.
        f.state->start();
        f.state->chooseMode(TransferScreenState::National);
        f.state->chooseCurrency(QStringLiteral("CDF"));
        QVERIFY(QTest::qWaitFor([&] { return f.state->hasRoutes() && !f.state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)));
        f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));
        QVERIFY(send(QStringLiteral("1000")));
        QCOMPARE(f.state->nationalKey(), key);
        const auto resumed = f.session.service.requestsTo("POST", agencyPath);
        QCOMPARE(resumed.last().json().value("idempotency_key").toString(), key);

        QVERIFY(send(QStringLiteral("2000")));
        const auto later = f.session.service.requestsTo("POST", agencyPath);
        // The last request belongs to the new transfer only if one was added. The page's own key
        // is compared in any case, on the line after.
        if (later.size() > resumed.size())
            QVERIFY(later.last().json().value("idempotency_key").toString() != key);
        QVERIFY(f.state->nationalKey() != key);
    }

    // A definite answer closes the national transfer: a refusal or a funded
    // transfer forgets its key, so the same values again are a new transfer.
    // The national transfer is quoted before its review: the review shows
    // the route's fee and the total before the PIN; a refusal at the quote
    // asks no PIN and shows its amounts in the shared form.
    void nationalQuoteBeforeTheReview()
    {
        TransferFixture f;
        const QJsonArray routes{QJsonObject{{"route_id", "route-7"}, {"origin_city", "Kinshasa"},
                                            {"destination_city", "Goma"}}};
        f.session.service.on("GET", routesPath, FakeResponse::json(QJsonObject{{"success", true}, {"routes", routes}}));
        // Queued answers are used up in order before the standing one registered below, so the
        // first three quotes are refused and the fourth is priced.
        f.session.service.enqueue("POST", agencyQuotePath,
                                  FakeResponse::json(400, QJsonObject{{"success", false},
                                                                      {"error", "Montant hors des limites de la route (10.0000 à 1500.0000 USD)."},
                                                                      {"error_code", "amount_out_of_range"}}));
        f.session.service.enqueue("POST", agencyQuotePath,
                                  FakeResponse::json(422, QJsonObject{{"success", false},
                                                                      {"error", "Solde insuffisant pour ce transfert."},
                                                                      {"error_code", "insufficient_funds"}}));
        f.session.service.enqueue("POST", agencyQuotePath,
                                  FakeResponse::json(404, QJsonObject{{"success", false},
                                                                      {"error", "Bénéficiaire introuvable. Scannez un QR Zorvane à jour."},
                                                                      {"error_code", "recipient_not_found"}}));
        f.session.service.on("POST", agencyQuotePath, nationalQuote);
        f.session.service.setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        f.state->start();
        f.state->chooseMode(TransferScreenState::National);
        QVERIFY(QTest::qWaitFor([&] { return f.state->hasRoutes() && !f.state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)));
        f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));
        // What the quote says of the amount (the route's limits, a short
        // balance), at the amount's field; anything else on the page's line.
        const QStringList refusals{QStringLiteral("Montant hors des limites de la route (10,00 à 1 500,00 USD)."),
                                   QStringLiteral("Solde insuffisant pour ce transfert."),
                                   QStringLiteral("Bénéficiaire introuvable. Scannez un QR Zorvane à jour.")};
        // The amounts are 5, 21 and 22, a new one for each quote. The first lies under the route's
        // minimum of 10, as its refusal says.
        for (qsizetype i = 0; i < refusals.size(); ++i) {
            f.state->setAmountText(i == 0 ? QStringLiteral("5") : QStringLiteral("2%1").arg(i));
            f.state->submit();
            QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000)));
            QVERIFY(!f.state->confirming());
            // The first two refusals concern the amount, the limits and the balance; the third
            // concerns the recipient.
            const bool atAmount = i < 2;
            // Told once: at the amount, else as the step's refusal.
            QString said = atAmount ? f.state->amountError() : f.state->outcome()->text();
            // The service writes "10.0000 à 1500.0000 USD" and the page shows "10,00 à 1 500,00
            // USD". Both no-break spaces are made plain before the comparison.
            QCOMPARE(said.replace(QChar(0x202f), u' ').replace(QChar(0x00a0), u' '), refusals.at(i));
            // The place that was not chosen must be empty, which proves that the refusal is not
            // told twice.
            QCOMPARE(atAmount ? f.state->feedbackMessage() : f.state->amountError(), QString());
            QVERIFY(f.state->outcome()->refused());
        }
        // Three refused quotes have gone by: no PIN has been asked and nothing has reached the
        // transfer path.
        QVERIFY(f.pinTitles.isEmpty());
        QCOMPARE(f.session.service.countOf("POST", agencyPath), 0);

        f.state->setAmountText(QStringLiteral("25"));
        f.state->submit();
        QVERIFY(QTest::qWaitFor([&] { return f.state->confirming(); }, zorvane::testing::waitBudget(15000)));
        // The quote's "25.0000", "3.0000" and "28.0000" are shown with two decimals: 25 and the
        // route fee of 3 make 28.
        QCOMPARE(f.state->confirmAmountText(), QStringLiteral("25,00 USD"));
        QCOMPARE(f.state->confirmFeeText(), QStringLiteral("3,00 USD"));
        QCOMPARE(f.state->confirmTotalText(), QStringLiteral("28,00 USD"));
        QVERIFY(f.pinTitles.isEmpty());
        const QJsonObject quoted = f.session.service.requestsTo("POST", agencyQuotePath).last().json();
        QCOMPARE(quoted.value("route_id").toString(), QStringLiteral("route-7"));
        // A quote only prices the transfer, so it must carry neither the PIN nor the key of an
        // operation.
        QVERIFY(!quoted.contains("pin") && !quoted.contains("idempotency_key"));
        // Refusing the review must leave things as they were before it: still no PIN and no
        // transfer.
        f.state->answerConfirmation(false);
        QVERIFY(QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(f.pinTitles.isEmpty());
        QCOMPARE(f.session.service.countOf("POST", agencyPath), 0);
    }

    void nationalKeyEndsWithADefiniteAnswer_data()
    {
        // Refused and funded are both final, unlike a lost answer, so in both rows the key has to
        // go.
        QTest::addColumn<bool>("funded");
        QTest::newRow("refused") << false;
        QTest::newRow("funded") << true;
    }
    void nationalKeyEndsWithADefiniteAnswer()
    {
        QFETCH(bool, funded);
        TransferFixture f;
        const QJsonArray routes{QJsonObject{{"route_id", "route-7"}, {"origin_city", "Kinshasa"},
                                            {"destination_city", "Lubumbashi"}}};
        f.session.service.on("GET", routesPath, FakeResponse::json(QJsonObject{{"success", true}, {"routes", routes}}));
        f.session.service.on("POST", agencyQuotePath, nationalQuote);
        // The funded answer repeats the account, the amount and the currency that were sent. The
        // refusal is a plain 400 with a reason and no error code, which is a definite answer all
        // the same.
        if (funded)
            f.session.service.on("POST", agencyPath,
                                 FakeResponse::json(QJsonObject{{"success", true}, {"agency_transfer_id", "7d8f2c1e-4b6a-4c9d-9e2f-1a3b5c7d9e0f"},
                                                                {"status", "funded"}, {"source_account_id", "acc-1"},
                                                                {"amount", 25}, {"currency", "USD"}}));
        else
            f.session.service.on("POST", agencyPath,
                                 FakeResponse::json(400, QJsonObject{{"success", false}, {"error", "Route fermée"}}));
        f.session.service.setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        f.state->start();
        f.state->chooseMode(TransferScreenState::National);
        QVERIFY(QTest::qWaitFor([&] { return f.state->hasRoutes() && !f.state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)));
        f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));
        // Used twice with the same values. After a refusal the form still holds its recipient, so
        // that is kept as it stands.
        const auto send = [&] {
            // (A funded transfer leaves the form empty: the same recipient
            // is scanned again.)
            if (!f.state->hasNationalPayload())
                f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));
            f.state->setAmountText(QStringLiteral("25"));
            f.state->submit();
            if (!f.settle())
                return false;
            if (f.state->confirming())
                f.state->answerConfirmation(true);
            return QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000));
        };
        QVERIFY(send());
        QCOMPARE(f.session.service.countOf("POST", agencyPath), 1);
        const RecordedRequest first = f.session.service.requestsTo("POST", agencyPath).at(0);
        // The field holds the whole text of the scanned code, not the display name "Awa Kabila".
        QCOMPARE(first.json().value("recipient_name").toString(), QStringLiteral("zorvane:user:") + recipientAccount);
        QCOMPARE(first.json().value("amount").toDouble(), 25.0);
        // Read before anything is acknowledged: the definite answer by itself empties the page's
        // key.
        QVERIFY(f.state->nationalKey().isEmpty());
        if (funded) {
            QCOMPARE(f.state->outcome()->text(),
                     QStringLiteral("Le transfert est financé et attend le retrait du bénéficiaire."));
            QCOMPARE(f.state->outcome()->tone(), OperationFeedbackTone::Success);
            QVERIFY(f.state->outcome()->hasReceipt());
            // Done: the next transfer starts from an empty form.
            QVERIFY(f.state->amountText().isEmpty());
            QVERIFY(!f.state->hasNationalPayload());
        } else {
            // Refused with the service's own reason, once, at the page.
            QVERIFY(f.state->outcome()->refused());
            QCOMPARE(f.state->outcome()->text(), QStringLiteral("Route fermée"));
            // Refused: the form stays to be corrected.
            QCOMPARE(f.state->amountText(), QStringLiteral("25"));
            QVERIFY(f.state->hasNationalPayload());
        }
        // Once the result was seen, the same values are a new transfer.
        runTask(f.intents->acknowledge(first.json().value("idempotency_key").toString()));
        QVERIFY(send());
        const QList<RecordedRequest> sent = f.session.service.requestsTo("POST", agencyPath);
        // Both sends must have reached the service; otherwise the comparison of keys below would
        // set the first request against itself.
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.last().json().value("idempotency_key").toString()
                != first.json().value("idempotency_key").toString());
    }

    // One key per transfer, the journal's: the first transfer's answer is
    // lost, another one is applied under its own key, then after a sign-out
    // and sign-in of the same person and after a restart the same transfer
    // again goes (or is looked up) only under the first key; another user
    // never meets it. The local transfer is left to the follow-up (its
    // result looked up under its key), the national one is sent again under
    // it, as its unchanged form asks.
    void oneJournalKeyPerTransfer_data()
    {
        QTest::addColumn<bool>("national");
        QTest::newRow("local") << false;
        QTest::newRow("national") << true;
    }
    void oneJournalKeyPerTransfer()
    {
        QFETCH(bool, national);
        TransferFixture f;
        // The fake service and its log of requests carry on through sign-outs and the restart, so
        // the counts below run over the whole test.
        FakeWalletService &service = f.session.service;
        const QByteArray sendPath = national ? agencyPath : confirmPath;
        // The local request has its amount as text and the national one as a number. Both become a
        // text here, the number with two decimals, so 1000 gives "1000.00".
        const auto amountOf = [](const RecordedRequest &request) {
            const QJsonValue amount = request.json().value("amount");
            return amount.isString() ? amount.toString() : QString::number(amount.toDouble(), 'f', 2);
        };
        // The quote repeats the amount it was asked for, since one that priced another amount
        // would stop the transfer before its confirmation.
        service.on("POST", quotePath, [amountOf](const RecordedRequest &request) {
            return FakeResponse::json(quoteAnswer(amountOf(request)));
        });
        const QJsonArray routes{QJsonObject{{"route_id", "route-7"}, {"origin_city", "Kinshasa"},
                                            {"destination_city", "Lubumbashi"}}};
        service.on("GET", routesPath, FakeResponse::json(QJsonObject{{"success", true}, {"routes", routes}}));
        service.on("POST", agencyQuotePath, nationalQuote);
        const auto applied = [national, amountOf](const RecordedRequest &request) {
            if (!national)
                return FakeResponse::json(receiptAnswer(amountOf(request)));
            return FakeResponse::json(QJsonObject{{"success", true},
                                                  {"agency_transfer_id", "7d8f2c1e-4b6a-4c9d-9e2f-1a3b5c7d9e0f"},
                                                  {"status", "funded"}, {"source_account_id", "acc-1"},
                                                  {"amount", request.json().value("amount")}, {"currency", "CDF"}});
        };
        // The sends in turn: lost, applied (another transfer), lost again,
        // then applied.
        auto sends = std::make_shared<int>(0);
        // Numbers all sends from 0. National: 0 lost, 1 applied, 2 lost, 3 applied, then the other
        // user's 4 applied. Local sends only twice before the other user comes, whose send is
        // number 2 and is lost; the last checks read its key and not its result, so they hold
        // either way. The counter is shared because the handler keeps its own copy of the pointer.
        service.on("POST", sendPath, [sends, applied](const RecordedRequest &request) {
            const int n = (*sends)++;
            return n == 0 || n == 2 ? FakeResponse::dropped() : applied(request);
        });
        // The service has no result for a lost one.
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [](const RecordedRequest &) {
                            // A successful answer that knows no result. It does not settle the
                            // operation, so the key is still expected among the open ones
                            // afterwards.
                            return FakeResponse::json(QJsonObject{{"success", true}, {"status", "not_found"}});
                        });
        service.setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        // Each pair suits its currency: whole francs for the national transfer, dollars for the
        // local one.
        const QString first = national ? QStringLiteral("1000") : QStringLiteral("10");
        const QString other = national ? QStringLiteral("2000") : QStringLiteral("12.50");
        // After a sign-in: the account bound again (the page follows it).
        const auto bindAs = [&f](const QString &user) {
            // The account is the same for both users, so the user in the scope is what separates
            // their operations.
            f.accounts.switchTo(QStringLiteral("acc-1"), 1);
            f.intents->bindScope(FinancialIntentScope(user, QStringLiteral("individual"), QStringLiteral("acc-1"), 1));
        };
        // The national form is opened from the start each time, because a sign-in or a restart
        // leaves it without routes and recipient. The result is false as soon as one of the waits
        // runs out.
        const auto send = [&](const QString &amount) {
            if (national) {
                f.state->start();
                f.state->chooseMode(TransferScreenState::National);
                f.state->chooseCurrency(QStringLiteral("CDF"));
                if (!QTest::qWaitFor([&] { return f.state->hasRoutes() && !f.state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)))
                    return false;
                f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));
                f.state->setAmountText(amount);
                f.state->submit();
            } else {
                sendLocal(f, amount);
            }
            if (!f.settle())
                return false;
            if (f.state->confirming())
                f.state->answerConfirmation(true);
            return QTest::qWaitFor([&] { return !f.state->busy(); }, zorvane::testing::waitBudget(15000));
        };
        // Keys in the order of sending, so index 0 is the lost first transfer and index 1 the
        // other one that was applied.
        const auto sentKeys = [&] {
            QStringList keys;
            for (const RecordedRequest &request : service.requestsTo("POST", sendPath))
                keys.append(request.json().value("idempotency_key").toString());
            return keys;
        };
        // The keys the journal's result look-ups went under.
        const auto lookedUp = [&] {
            QSet<QString> keys;
            // The prefix is 26 characters long, so mid(26) starts at the key, and the two
            // section() calls cut it off at a following slash or question mark. The set keeps each
            // key once, however often it was looked up.
            for (const RecordedRequest &request : service.requests())
                if (request.path.startsWith("/wallet/operation-intents/"))
                    keys.insert(QString::fromUtf8(request.path.mid(26)).section(u'/', 0, 0).section(u'?', 0, 0));
            return keys;
        };
        // Reads the journal for one user and leaves out operations with a final result, so the
        // list holds what is still undecided for that person.
        const auto openKeys = [&f](const QString &user) {
            QStringList keys;
            for (const FinancialIntent &intent : runTask(f.journal->activeForActor(user)))
                if (!intent.isFinal())
                    keys.append(intent.key());
            return keys;
        };

        QVERIFY(send(first));
        QCOMPARE(sentKeys().size(), 1);
        const QString key = sentKeys().at(0);
        QVERIFY(!key.isEmpty());
        // The lost answer leaves the operation open under the very key that was sent.
        QCOMPARE(openKeys(QStringLiteral("user-1")), QStringList{key});
        if (national)
            QCOMPARE(f.state->nationalKey(), key);

        // Another transfer: a key of its own, applied.
        QVERIFY(send(other));
        QCOMPARE(sentKeys().size(), 2);
        QVERIFY(!sentKeys().at(1).isEmpty());
        QVERIFY(sentKeys().at(1) != key);
        // The second transfer was applied and has left the open ones; the first is untouched by
        // it.
        QCOMPARE(openKeys(QStringLiteral("user-1")), QStringList{key});

        // A sign-out and sign-in of the same person, then the same transfer.
        f.session.signOut();
        QVERIFY(f.session.signInAs(QStringLiteral("user-1")));
        // Signing in does not bring the account and the scope back by itself in this test, so both
        // are bound before the form is used again.
        bindAs(QStringLiteral("user-1"));
        // (The national form is opened again: its routes are the new
        // session's.)
        QVERIFY(send(first));
        // The national form sends again and its third request repeats the first key. The local one
        // sends nothing new: its count stays at two while the result is looked up.
        if (national) {
            QCOMPARE(sentKeys().size(), 3);
            QCOMPARE(sentKeys().at(2), key);
        } else {
            QCOMPARE(sentKeys().size(), 2);
        }
        // The operation is still undecided in both rows: the national resend was lost as well, and
        // the local look-up found no result.
        QCOMPARE(openKeys(QStringLiteral("user-1")), QStringList{key});

        // A restart, then the same transfer again.
        f.restart();
        QVERIFY(send(first));
        // This national send is the first under the key to be answered, which ends the operation
        // and empties the page's key. The local operation stays open, as its look-ups still find
        // nothing.
        if (national) {
            QCOMPARE(sentKeys().size(), 4);
            QCOMPARE(sentKeys().at(3), key);
            QVERIFY(f.state->nationalKey().isEmpty());
        } else {
            QCOMPARE(sentKeys().size(), 2);
            QCOMPARE(openKeys(QStringLiteral("user-1")), QStringList{key});
        }
        // Every look-up of the first transfer's result went under its key.
        QVERIFY(!lookedUp().isEmpty());
        QVERIFY(lookedUp().contains(key));
        // The second transfer got its answer straight away, so there was nothing to look up under
        // its key.
        QVERIFY(!lookedUp().contains(sentKeys().at(1)));

        // Another user sending the same values never meets the key.
        const QSet<QString> before = lookedUp();
        // The rows have sent different numbers of requests by now, so the next check counts from
        // here.
        const qsizetype sentBefore = sentKeys().size();
        f.session.signOut();
        QVERIFY(f.session.signInAs(QStringLiteral("user-2")));
        bindAs(QStringLiteral("user-2"));
        QVERIFY(send(first));
        // One more request shows that the other user's transfer was really sent as a new one and
        // not taken for the open operation.
        QCOMPARE(sentKeys().size(), sentBefore + 1);
        QVERIFY(!sentKeys().last().isEmpty());
        QVERIFY(sentKeys().last() != key);
        QVERIFY(!openKeys(QStringLiteral("user-2")).contains(key));
        // Only look-ups added since the change of user are examined, as the earlier ones rightly
        // hold the first key.
        for (const QString &looked : lookedUp() - before)
            QVERIFY(looked != key);
    }

    void nationalNeedsASourceAccount()
    {
        TransferFixture f;
        // Takes the active business account away, so the national transfer has no account to
        // debit. Recipient and amount are filled in, which leaves the source as the thing refused.
        f.session.client.bindBusinessAccount(std::nullopt, 0);
        f.state->chooseMode(TransferScreenState::National);
        f.state->acceptScannedNationalRecipient(verifiedPayload(QStringLiteral("zorvane:user:") + recipientAccount));
        f.state->setAmountText(QStringLiteral("10"));
        f.state->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.state->feedbackTitle(), QStringLiteral("Compte source requis"));
    }

    void formRefusesAMissingRecipient()
    {
        TransferFixture f;
        f.state->setAmountText(QStringLiteral("10"));
        f.state->submit();
        // The error follows the way of entry: at the QR field here, where no mode has been chosen
        // yet, and at the typed field once Code is selected below.
        QCOMPARE(f.state->qrError(), QStringLiteral("Scannez le QR du destinataire"));
        QVERIFY(!f.state->busy());
        f.state->chooseEntryMode(TransferScreenState::Code);
        // Something is typed, but "12" is no account number, so the field must refuse a wrong text
        // as well as a missing one.
        f.state->setRecipientText(QStringLiteral("12"));
        f.state->submit();
        QVERIFY(!f.state->recipientError().isEmpty());
        QVERIFY(f.session.service.requestsTo("POST", quotePath).isEmpty());
    }

    // A contact made for this session is the recipient; one from an older
    // session is ignored; a quote for someone else stops the transfer.
    void contactRecipient()
    {
        TransferFixture f;
        const qint64 generation = f.session.auth->sessionGeneration();
        // Same user, but a session generation one above the current one. The generation has to
        // match, not just the user, or a contact picked for another session could become the
        // recipient.
        const ContactPaymentIntent stale(QStringLiteral("user-1"), generation + 1, QStringLiteral("user-2"),
                                         QStringLiteral("user-2"), QStringLiteral("Awa"));
        f.state->setContactValue(QVariant::fromValue(stale));
        QVERIFY(!f.state->hasContact());

        const QString contactId = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
        // Built with the current generation. The spaces around the name are there to be trimmed
        // for display.
        const ContactPaymentIntent contact(QStringLiteral("user-1"), generation, contactId, contactId,
                                           QStringLiteral(" Awa "), recipientAccount);
        f.state->setContactValue(QVariant::fromValue(contact));
        QVERIFY(f.state->hasContact());
        QCOMPARE(f.state->contactName(), QStringLiteral("Awa"));
        QVERIFY(f.state->contactReferenceLine().isEmpty());

        // The user id differs from the contact's in its first block, while the amount fits, so the
        // recipient is the reason for stopping.
        QJsonObject other = quoteAnswer("10.00");
        other.insert("recipient", QJsonObject{{"user_id", "ffffffff-bbbb-4ccc-8ddd-eeeeeeeeeeee"}, {"name", "Autre"}});
        f.session.service.on("POST", quotePath, FakeResponse::json(other));
        f.state->setAmountText(QStringLiteral("10"));
        f.state->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.state->feedbackTitle(), QStringLiteral("Contact à vérifier"));
        // The quote was asked for the chosen contact's id, so the mismatch lies in the service's
        // answer and not in the request.
        QCOMPARE(f.session.service.requestsTo("POST", quotePath).at(0).json().value("recipient_id").toString(), contactId);
    }

    // A bare account number handed over by another page is confirmed by the
    // service; a versioned reference naming another account is dropped.
    void initialRecipientIsConfirmed()
    {
        TransferFixture f;
        f.session.service.on("POST", "/v1/qr/scan",
                             FakeResponse::json(QJsonObject{{"success", true},
                                                            {"identity", QJsonObject{{"display_name", "Awa Kabila"},
                                                                                     {"zorvane_account_number", recipientAccount}}}}));
        f.state->setInitialRecipientText(recipientAccount);
        // The bare number is turned into a user code at once, before any request. It is not yet
        // confirmed: the identity comes with the scan that follows start().
        QCOMPARE(f.state->localPayloadValue().raw(), QStringLiteral("zorvane:user:") + recipientAccount);
        f.state->start();
        QVERIFY(QTest::qWaitFor([&] { return f.state->localPayloadValue().hasIdentity(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(f.state->recipientText(), recipientAccount);
        // With a recipient already given, the shortcuts for choosing one are not shown.
        QVERIFY(!f.state->showShortcuts());
    }
};

QTEST_MAIN(TestTransferScreenState)
#include "tst_transfer_screen_state.moc"
