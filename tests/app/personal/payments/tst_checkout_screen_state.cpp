// Paying a merchant over the fake wallet service: which payment requests
// may be paid, one payment per press under a key that travels with it, an
// answer lost after sending that leaves the payment to verify and is paid
// again only under the same key and after a fresh read, and nothing sent
// once the session changed during a dialog.

#include "payments_fixture.h"

#include "client/outcomes/operation_outcomes.h"
#include "personal/payments/checkout_screen_state.h"
#include "foundation/shell/exact_money.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_notice.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// The code is in upper case and the same text stands in both paths and in request(), so a default
// answer names exactly the payment the page asked for. The "code in another case" row depends on
// it: code.toLower() gives mp00a1b2c3d4, which has to be refused.
const QString code = QStringLiteral("MP00A1B2C3D4");
const QByteArray readPath = "/v1/merchant/payment/MP00A1B2C3D4/checkout";
const QByteArray checkoutPayPath = "/v1/merchant/payment/MP00A1B2C3D4/pay";

// The amount is a JSON value, not a string, so that a row can send "25.50" as text, 2500 as a
// number or "douze" as nonsense. Without arguments the answer is a payable request of 25.50 USD;
// changing the status alone is enough to close it.
QJsonObject request(const QJsonValue &amount = QStringLiteral("25.50"), const QString &currency = QStringLiteral("USD"),
                    const QString &status = QStringLiteral("pending"))
{
    return {{"success", true},
            {"payment",
             QJsonObject{{"payment_code", code}, {"amount", amount}, {"currency", currency}, {"status", status},
                         {"reference", "CMD-42"}}},
            {"merchant", QJsonObject{{"merchant_id", "m-7"}, {"business_name", "Boutique Lumière"}}}};
}

// Status and transaction id matter here: an answer with nothing but success true is used below as
// one that proves no payment. Reducing this object to the flag would turn the paying tests into
// tests of an uncertain result.
QJsonObject paid()
{
    return {{"success", true}, {"status", "completed"}, {"transaction_id", "tx-1"}, {"reference", "CMD-42"}};
}

// Answers every review of `state`'s payment with `answer`, counting them.
void answerConfirmations(CheckoutScreenState &state, bool answer, int *asked = nullptr)
{
    // The task runs to its end inside the call, since a QCoro task starts at once and nothing here
    // is awaited. The counter is written through a bare pointer, so it has to exist for as long as
    // the page can still ask for a review.
    state.setStepReview([answer, asked](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
        if (asked)
            ++*asked;
        co_return answer;
    });
}

// A page for the payment code with the fixture's holders.
std::unique_ptr<CheckoutScreenState> openPage(PaymentsFixture &f, const QString &paymentCode = code)
{
    // Setting the code is what starts the read, so the GET answer has to be registered before this
    // function is called. The page is created afresh each time and owned by the caller, who can
    // destroy it to play the user leaving. A read that takes too long only prints a warning, and
    // the test goes on with the page as it is.
    auto state = std::make_unique<CheckoutScreenState>(f.holders(), f.pinAsk());
    state->setPaymentCode(paymentCode);
    if (!QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)))
        qWarning("the payment request was not read in time");
    return state;
}

// Both flags have to be down because one press may read the request again as well as pay. The wait
// ends at once when nothing is running, which is why it can also follow a press that must do
// nothing. It tells that work has stopped, not that it succeeded; false means the time ran out.
bool settled(CheckoutScreenState &state)
{
    return QTest::qWaitFor([&] { return !state.processing() && !state.loading(); }, zorvane::testing::waitBudget(8000));
}

// For a payment by code the key travels in this header and not in the JSON body, so tests
// comparing two attempts compare the headers.
QByteArray keyOf(const RecordedRequest &request)
{
    return request.header("idempotency-key");
}

} // namespace

// Each test, and each data row, builds its own fixture, so the counts of requests and PIN dialogs
// start from zero. The key of an open payment is different: it is looked up by user and code
// through a static function, not through a page, so it can be checked after the page that created
// it is gone.
class TestCheckoutScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the writable QStandardPaths locations to separate test directories, away
    // from the user's real data. It has to be set before the first fixture or page exists, and Qt
    // Test runs this slot ahead of the test functions.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // What the summary and the confirmation show: the exact amount, never
    // rounded; francs as plain digits.
    void amountTexts_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole francs") << QVariant(2500) << "CDF" << "2500 FC";
        QTest::newRow("francs with a half") << QVariant(QStringLiteral("1500.5")) << "CDF" << "1500,5 FC";
        QTest::newRow("francs as a real number") << QVariant(1500.5) << "CDF" << "1500,5 FC";
        QTest::newRow("francs with zero decimals") << QVariant(QStringLiteral("1500.00")) << "CDF" << "1500 FC";
        // The expected text comes from the shared money formatter instead of a literal, so the row
        // checks that the page agrees with it. The short form "12.5" must read the same as the
        // four-decimal form "12.5000".
        QTest::newRow("dollars") << QVariant(QStringLiteral("12.5")) << "USD"
                                 << financialMoneyText(QStringLiteral("12.5000"), u"USD");
        // As a double, 0.1 + 0.2 is 0.30000000000000004. The row requires 0.3000, so a real number
        // has its binary noise removed, while a text with too many decimals, such as "1.23456"
        // below, is refused outright.
        QTest::newRow("dollars as a real number") << QVariant(0.1 + 0.2) << "USD"
                                                  << financialMoneyText(QStringLiteral("0.3000"), u"USD");
    }
    void amountTexts()
    {
        QFETCH(QVariant, given);
        QFETCH(QString, currency);
        QFETCH(QString, shown);
        // An amount that cannot be read gives an empty optional, so it is checked before it is
        // dereferenced; a failed QVERIFY leaves the function. Both conversions are static and are
        // chained as on the page: first the exact text, then its display form.
        const std::optional<QString> exact = CheckoutScreenState::exactAmountOf(given);
        QVERIFY(exact);
        QCOMPARE(CheckoutScreenState::amountTextOf(*exact, currency), shown);
    }

    void readRequests_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("payable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tone");
        QJsonObject lower = request();
        // The assignment replaces the whole payment object, so a field not repeated here, such as
        // the reference, is absent from this answer.
        lower["payment"] = QJsonObject{{"payment_code", code.toLower()}, {"amount", "10"}, {"currency", "USD"},
                                       {"status", "pending"}};
        // The merchant keeps a name but loses its id. A name that could be shown is not enough to
        // make the request payable.
        QJsonObject noMerchant = request();
        noMerchant["merchant"] = QJsonObject{{"business_name", "Sans identifiant"}};
        // The payment and merchant stay complete and pending, so the success flag alone has to
        // block the payment.
        QJsonObject refused = request();
        refused["success"] = false;
        QTest::newRow("pending") << request() << true << "" << int(OperationFeedbackTone::Info);
        QTest::newRow("pending francs") << request(2500, QStringLiteral("CDF")) << true << ""
                                        << int(OperationFeedbackTone::Info);
        // A request that is closed is a normal state and is told in the Info tone. The rows whose
        // content cannot be accepted use the Error tone, and the test then also requires that the
        // banner offers a retry.
        QTest::newRow("completed") << request(QStringLiteral("25.50"), QStringLiteral("USD"), QStringLiteral("completed"))
                                   << false << "Paiement déjà effectué" << int(OperationFeedbackTone::Info);
        QTest::newRow("expired") << request(QStringLiteral("25.50"), QStringLiteral("USD"), QStringLiteral("expired"))
                                 << false << "Paiement indisponible" << int(OperationFeedbackTone::Info);
        QTest::newRow("code in another case") << lower << false << "Paiement indisponible"
                                              << int(OperationFeedbackTone::Error);
        // Zero is already refused, so the smallest payable amount lies above it; the next row
        // covers a value below zero. Both arrive as JSON numbers, whereas the default amount is
        // text.
        QTest::newRow("zero") << request(0) << false << "Paiement indisponible" << int(OperationFeedbackTone::Error);
        QTest::newRow("negative") << request(-5) << false << "Paiement indisponible" << int(OperationFeedbackTone::Error);
        QTest::newRow("not a number") << request(QStringLiteral("douze")) << false << "Paiement indisponible"
                                      << int(OperationFeedbackTone::Error);
        // Five decimals are refused, not cut to four: cutting would ask the user to pay 1.2345 for
        // a request of 1.23456.
        QTest::newRow("too many decimals") << request(QStringLiteral("1.23456")) << false << "Paiement indisponible"
                                           << int(OperationFeedbackTone::Error);
        // The amount is fine here and the currency is not. The rows that can be paid are in USD or
        // CDF.
        QTest::newRow("euros") << request(QStringLiteral("10"), QStringLiteral("EUR")) << false
                               << "Paiement indisponible" << int(OperationFeedbackTone::Error);
        QTest::newRow("no merchant id") << noMerchant << false << "Paiement indisponible"
                                        << int(OperationFeedbackTone::Error);
        QTest::newRow("success false") << refused << false << "Paiement indisponible"
                                       << int(OperationFeedbackTone::Error);
    }
    void readRequests()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, payable);
        QFETCH(QString, title);
        QFETCH(int, tone);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The answer has to be in place first, because openPage starts the read and returns only
        // when it has ended or timed out.
        f.service().on("GET", readPath, FakeResponse::json(answer));
        auto state = openPage(f);
        QCOMPARE(state->payable(), payable);
        // An empty title in the row stands for no banner at all. The Info tone given in the two
        // payable rows is therefore not compared with anything.
        QCOMPARE(state->hasBanner(), !title.isEmpty());
        if (!title.isEmpty()) {
            QCOMPARE(state->bannerTitle(), title);
            QCOMPARE(state->bannerTone(), tone);
        }
        if (tone == OperationFeedbackTone::Error)
            QVERIFY(state->bannerRetryable());
        // A request paid or expired offers neither a payment nor its cancel.
        const bool closed = QTest::currentDataTag() == QLatin1String("completed")
            || QTest::currentDataTag() == QLatin1String("expired");
        // Closed is narrower than not payable. The "zero" row, for example, is not payable, yet
        // its request is not closed, so the page must not treat it as already paid or expired.
        QCOMPARE(state->requestClosed(), closed);
    }

    void paysOnceWithItsKey()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request(2500, QStringLiteral("CDF"))));
        f.service().on("POST", checkoutPayPath, FakeResponse::json(paid()).withDelay(200));
        OperationOutcomes outcomes;
        // The hooks and the spy are installed before the page pays, otherwise the outcome could be
        // published with nobody listening.
        f.session.client.setOperationOutcomeHooks(&outcomes);
        QSignalSpy published(&outcomes, &OperationOutcomes::operationOutcomes);
        auto state = openPage(f);
        QVERIFY(state->payable());
        QCOMPARE(state->amountText(), QStringLiteral("2500 FC"));
        QCOMPARE(state->summaryReference(), QStringLiteral("CMD-42"));
        int confirmations = 0;
        answerConfirmations(*state, true, &confirmations);
        state->pay();
        // There is no turn of the event loop between the two presses. The first one must already
        // have marked the page as busy when pay() returns, or a second review and a second payment
        // would start.
        state->pay();
        QVERIFY(settled(*state));
        // This third press comes after the payment is completed and must do nothing either. The
        // counts that follow cover all three presses: one review, one PIN dialog and one request
        // sent.
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(confirmations, 1);
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.pin.title, QStringLiteral("PIN paiement"));
        // The PIN card restates what is paid, its fee, the total, to whom
        // and from which account.
        QCOMPARE(f.pin.subtitle, QStringLiteral("Montant 2 500,00 CDF · Frais 0,00 CDF · Total débité 2 500,00 CDF · "
                                                "Bénéficiaire Boutique Lumière · Compte débité Compte Zorvane"));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", checkoutPayPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value(QStringLiteral("pin")).toString(), QStringLiteral("9173"));
        QCOMPARE(sent.first().json().value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("9173"));
        // The body holds the two PIN fields and nothing else. The payment is named by its code in
        // the path, so neither the amount nor the merchant is sent back by the page.
        QCOMPARE(sent.first().json().size(), 2);
        QVERIFY(!keyOf(sent.first()).isEmpty());
        // The outcome the feedback host shows is labelled with the payment's
        // notices' key.
        QTRY_COMPARE(published.size(), 1);
        const OperationOutcome outcome = published.first().first().value<OperationOutcome>();
        QVERIFY2(outcome.presentationKey().value_or(QString()).startsWith(u"merchant-payment:"),
                 qPrintable(outcome.presentationKey().value_or(QString())));
        QCOMPARE(outcome.status(), OperationOutcome::Status::Confirmed);
        // The outcomes object is declared after the fixture and is therefore destroyed before it.
        // Unhooking here keeps the client, which lives in the fixture, from holding a pointer to
        // an object that is gone.
        f.session.client.setOperationOutcomeHooks(nullptr);
        QVERIFY(state->completed());
        // Told once, by the page's outcome.
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(!state->payable());
        // A confirmed payment gives up its key. While a key is kept for a user and code, the
        // payment under it counts as open, and a page for that code would carry on with it.
        QVERIFY(CheckoutScreenState::openPaymentKey(QStringLiteral("user-1"), code).isEmpty());
        QSignalSpy left(state.get(), &CheckoutScreenState::leaveRequested);
        // Finishing after a completed payment asks to leave exactly once, and the signal's
        // argument is true.
        state->finish();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().first().toBool(), true);
    }

    // A request above the balance is refused at its amount before the
    // review: no confirmation, no PIN, nothing sent, still payable.
    void shortBalanceRefusedBeforeThePin()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request(QStringLiteral("2000.00"), QStringLiteral("USD"))));
        // The balance of 1239.00 USD is below the 2000.00 USD requested. It is loaded before the
        // page opens, so that the page has a known balance to compare with when the button is
        // pressed.
        f.service().on("GET", "/wallet/balance",
                       FakeResponse::raw(200, QByteArray("{\"usd_balance\":\"1239.00\",\"cdf_balance\":0}")));
        runTask(f.wallet->loadBalance(true));
        auto state = openPage(f);
        int confirmations = 0;
        answerConfirmations(*state, true, &confirmations);
        state->pay();
        QVERIFY(settled(*state));
        // The outcome has a busy state of its own, which settled() does not look at, so it is
        // awaited separately before its text is read.
        QVERIFY(QTest::qWaitFor([&] { return !state->outcome()->busy(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state->outcome()->refused());
        QVERIFY2(state->outcome()->amountText().startsWith(QStringLiteral("Solde insuffisant")),
                 qPrintable(state->outcome()->text()));
        QVERIFY(!state->hasBanner());
        QCOMPARE(confirmations, 0);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 0);
        // The request itself is still valid and pending; it is the balance that is short. The
        // refusal therefore stays beside the amount and does not close the page or raise a banner.
        QVERIFY(state->payable());
    }

    // An answer that does not settle the payment leaves it to verify; it is
    // not payable until the request was read again, and the next payment
    // goes under the same key, from this page or from a new one.
    void openOutcomeKeepsItsKey_data()
    {
        // The rows reach the same open state in four ways: no answer, a 500, a 200 whose body is
        // not JSON, and a 200 with success but neither status nor transaction id. In none of them
        // does the page learn whether the money moved.
        QTest::addColumn<int>("how");
        QTest::newRow("connection dropped") << 0;
        QTest::newRow("server error") << 1;
        QTest::newRow("unreadable success") << 2;
        QTest::newRow("success without proof") << 3;
    }
    void openOutcomeKeepsItsKey()
    {
        QFETCH(int, how);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        if (how == 0)
            f.service().on("POST", checkoutPayPath, FakeResponse::dropped());
        else if (how == 1)
            f.service().on("POST", checkoutPayPath, FakeResponse::json(500, {{"error", "Erreur interne"}}));
        else if (how == 2)
            f.service().on("POST", checkoutPayPath, FakeResponse::raw(200, "<html>"));
        else
            f.service().on("POST", checkoutPayPath, FakeResponse::json({{"success", true}}));
        auto state = openPage(f);
        answerConfirmations(*state, true);
        state->pay();
        QVERIFY(settled(*state));
        // An uncertain result is neither a success nor a failure. The banner warns, its title must
        // not contain the word for failure, and paying is blocked, since a free second press could
        // debit the user twice.
        QVERIFY(state->uncertain());
        QCOMPARE(state->bannerMessage(), CheckoutScreenState::interruptedText);
        QVERIFY(!state->bannerTitle().contains(QStringLiteral("Echec")));
        QCOMPARE(state->bannerTone(), int(OperationFeedbackTone::Warning));
        QVERIFY(!state->payable());
        // The key of the first request is noted now so that the one sent by the next page can be
        // compared with it. It stays stored for this user and code as long as the payment is open.
        const QByteArray key = keyOf(f.service().requestsTo("POST", checkoutPayPath).first());
        QCOMPARE(key.size(), 48);
        QVERIFY(!CheckoutScreenState::openPaymentKey(QStringLiteral("user-1"), code).isEmpty());

        // Not payable again while open: nothing is asked, nothing is sent.
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 1);

        // A new page of the same request pays under the same key.
        state.reset();
        f.service().on("POST", checkoutPayPath, FakeResponse::json(paid()));
        auto again = openPage(f);
        // The new page has read the request again and found it still pending, and that fresh read
        // is what makes it payable. The old page had made no such read since its answer was lost,
        // so its second press was ignored.
        QVERIFY(again->payable());
        answerConfirmations(*again, true);
        again->pay();
        QVERIFY(settled(*again));
        QVERIFY(again->completed());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", checkoutPayPath);
        QCOMPARE(sent.size(), 2);
        // Two requests under one key let the service recognise the second as a repeat of the
        // first. Success then ends the payment, and the stored key disappears.
        QCOMPARE(keyOf(sent.last()), key);
        QVERIFY(CheckoutScreenState::openPaymentKey(QStringLiteral("user-1"), code).isEmpty());
    }

    void verifyingShowsAPaidRequest()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        f.service().on("POST", checkoutPayPath, FakeResponse::dropped());
        auto state = openPage(f);
        answerConfirmations(*state, true);
        state->pay();
        QVERIFY(settled(*state));
        QVERIFY(state->uncertain());
        QVERIFY(state->bannerRetryable());
        QCOMPARE(state->bannerRetryLabel(), QStringLiteral("Vérifier"));
        // The new answer replaces the earlier one for this path. It plays the case where the
        // payment was carried out and only its answer was lost.
        f.service().on("GET", readPath,
                       FakeResponse::json(request(QStringLiteral("25.50"), QStringLiteral("USD"), QStringLiteral("completed"))));
        // On an uncertain payment the retry verifies and does not pay. It causes a second read
        // while the number of payments stays at one. Finding the request completed settles the
        // matter, so the uncertainty and the stored key both go.
        state->retry();
        QVERIFY(settled(*state));
        QCOMPARE(f.service().countOf("GET", readPath), 2);
        QVERIFY(!state->uncertain());
        QVERIFY(!state->payable());
        QCOMPARE(state->bannerTitle(), QStringLiteral("Paiement déjà effectué"));
        QVERIFY(CheckoutScreenState::openPaymentKey(QStringLiteral("user-1"), code).isEmpty());
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 1);
    }

    // A definite refusal ends that payment: the next attempt reads the
    // request first and goes under a new key.
    void refusalReadsAgainBeforeTheNextPayment()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        f.service().on("POST", checkoutPayPath, FakeResponse::json(403, {{"success", false}, {"error", "PIN incorrect."}}));
        auto state = openPage(f);
        answerConfirmations(*state, true);
        state->pay();
        QVERIFY(settled(*state));
        // Told once, under the button, in the service's words.
        QVERIFY(state->outcome()->refused());
        QCOMPARE(state->outcome()->actionText(), QStringLiteral("PIN incorrect."));
        QVERIFY(!state->hasBanner());
        QVERIFY(!state->uncertain());
        // After a definite refusal nothing is open: the key is gone and the request can be paid
        // again at once, unlike after a lost answer.
        QVERIFY(state->payable());
        QVERIFY(CheckoutScreenState::openPaymentKey(QStringLiteral("user-1"), code).isEmpty());

        f.service().on("POST", checkoutPayPath, FakeResponse::json(paid()));
        // Here the same retry() goes on to pay, because the last attempt was settled. It first
        // reads the request, which makes two reads in all, and then sends the second payment.
        state->retry();
        QVERIFY(settled(*state));
        QCOMPARE(f.service().countOf("GET", readPath), 2);
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", checkoutPayPath);
        QCOMPARE(sent.size(), 2);
        // A repeated key stands for the same payment. The refused one has ended, so the new
        // attempt needs a key of its own.
        QVERIFY(keyOf(sent.first()) != keyOf(sent.last()));
        QVERIFY(state->completed());
    }

    // A refusal for a too low identity level keeps its message and hands
    // the service's kyc_data to the identity sheet; without kyc_data the
    // message alone stays.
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
        f.service().on("GET", readPath, FakeResponse::json(request()));
        QJsonObject refusal{{"success", false}, {"error", "Niveau KYC insuffisant."}, {"error_code", "kyc_insufficient"}};
        if (withData)
            refusal.insert("kyc_data", QJsonObject{{"required_level", 3}, {"kyc_level", 2}, {"tier_code", "gold"}});
        f.service().on("POST", checkoutPayPath, FakeResponse::json(403, refusal));
        auto state = openPage(f);
        // The spy has to exist before the payment, because the signal is emitted while the refusal
        // is handled and would otherwise be missed.
        QSignalSpy sheet(state.get(), &CheckoutScreenState::kycRefused);
        answerConfirmations(*state, true);
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(state->outcome()->text(), QStringLiteral("Niveau KYC insuffisant."));
        QVERIFY(!state->hasBanner());
        // The signal is tied to the data, not to the error code: both rows carry kyc_insufficient,
        // but only the one with kyc_data asks for the sheet. The data is read inside the condition
        // because the spy's list is empty in the other row.
        QCOMPARE(sheet.count(), withData ? 1 : 0);
        if (withData) {
            const QVariantMap data = sheet.first().first().toMap();
            QCOMPARE(data.value("required_level").toInt(), 3);
            QCOMPARE(data.value("tier_code").toString(), QStringLiteral("gold"));
        }
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 1);
    }

    void secondReadFindsItPaid()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        f.service().on("POST", checkoutPayPath, FakeResponse::json(400, {{"success", false}, {"error", "Solde insuffisant"}}));
        auto state = openPage(f);
        answerConfirmations(*state, true);
        state->pay();
        QVERIFY(settled(*state));
        // Between the two attempts the request becomes completed, as if it had been paid from
        // somewhere else.
        f.service().on("GET", readPath,
                       FakeResponse::json(request(QStringLiteral("25.50"), QStringLiteral("USD"), QStringLiteral("completed"))));
        // After a refusal the page reads the request again before it opens any dialog. Finding it
        // completed stops the attempt there, so the PIN count stays at one and no second payment
        // is sent.
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 1);
        QCOMPARE(state->bannerTitle(), QStringLiteral("Paiement déjà effectué"));
    }

    void dialogsCancelled_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmation cancelled") << false;
        QTest::newRow("PIN cancelled") << true;
    }
    void dialogsCancelled()
    {
        QFETCH(bool, confirm);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        // An empty answer plays a user who closes the PIN dialog. It is set for both rows, but
        // only the second gets that far; in the first the review is declined and the PIN is not
        // asked for.
        f.pin.answer.reset();
        auto state = openPage(f);
        answerConfirmations(*state, confirm);
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(f.pin.asked, confirm ? 1 : 0);
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 0);
        QVERIFY(state->payable());
        QVERIFY(!state->hasBanner());
    }

    // A session change while the PIN dialog is open ends the payment
    // unsent, and the page starts again for the new session.
    void sessionChangeDuringPinSendsNothing_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("locked") << 0;
        QTest::newRow("account switched") << 1;
        QTest::newRow("signed out") << 2;
    }
    void sessionChangeDuringPinSendsNothing()
    {
        QFETCH(int, change);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        // The service would accept the payment, so nothing on its side hides a mistake: a request
        // sent after the session change would be counted.
        f.service().on("POST", checkoutPayPath, FakeResponse::json(paid()));
        auto state = openPage(f);
        answerConfirmations(*state, true);
        // The change happens after the review was accepted and before the PIN comes back. The
        // PIN's answer is left as the fixture set it, so the page itself has to notice that the
        // session is no longer the one that started the payment.
        f.pin.whileOpen = [&f, change] {
            if (change == 0)
                f.session.auth->lock();
            else if (change == 1)
                f.accounts.activate(QStringLiteral("acc-2"));
            else
                f.session.signOut();
        };
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 0);
        QVERIFY(!state->processing());
        QVERIFY(!state->completed());
        QVERIFY(!state->hasBanner());
        // After a switch the page reads the request again for the new account, which makes two
        // reads. After a lock or a sign-out no further read follows, so the count stays at the one
        // made on opening.
        QCOMPARE(f.service().countOf("GET", readPath), change == 1 ? 2 : 1);
    }

    void noPinNoPayment()
    {
        PaymentsFixture f;
        f.session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        QVERIFY(f.started);
        // The missing PIN has to be known before the page opens, so the status is fetched here.
        // The page then stops before the review, which spares the user from confirming a payment
        // that could not be authorised.
        runTask(f.session.auth->refreshTransactionPinStatus());
        f.service().on("GET", readPath, FakeResponse::json(request()));
        auto state = openPage(f);
        int confirmations = 0;
        answerConfirmations(*state, true, &confirmations);
        state->pay();
        QVERIFY(settled(*state));
        QCOMPARE(confirmations, 0);
        QCOMPARE(state->bannerTitle(), QStringLiteral("PIN requis"));
        QVERIFY(state->pinSetupNeeded());
        QCOMPARE(f.service().countOf("POST", checkoutPayPath), 0);
    }

    void orderMode_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("recipientId");
        QTest::addColumn<bool>("payable");
        // In this mode there is no payment code: amount, currency and merchant are given to the
        // page directly. Each of the other rows spoils one of the three values, and that alone
        // must make the page not payable.
        QTest::newRow("order") << QVariant(12.5) << "USD" << "m-7" << true;
        QTest::newRow("no merchant") << QVariant(12.5) << "USD" << "" << false;
        QTest::newRow("zero") << QVariant(0.0) << "USD" << "m-7" << false;
        QTest::newRow("negative") << QVariant(-3.0) << "USD" << "m-7" << false;
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "USD" << "m-7" << false;
        QTest::newRow("euros") << QVariant(12.5) << "EUR" << "m-7" << false;
    }
    void orderMode()
    {
        QFETCH(QVariant, amount);
        QFETCH(QString, currency);
        QFETCH(QString, recipientId);
        QFETCH(bool, payable);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/wallet/debit",
                       FakeResponse::json({{"success", true}, {"operation_id", "op-1"}, {"reference", "PAY-1"},
                                           {"merchant_id", "m-7"}, {"currency", "USD"}, {"amount", "12.5000"},
                                           {"transaction_id", "tx-9"}}));
        CheckoutScreenState state(f.holders(), f.pinAsk());
        state.setAmount(amount);
        state.setCurrency(currency);
        state.setRecipientId(recipientId);
        state.setOrderId(QStringLiteral("A-19"));
        // Without a code there is nothing to fetch, so the page is never loading here and
        // payable() can be checked at once, with no wait.
        QVERIFY(!state.loading());
        QCOMPARE(state.payable(), payable);
        if (!payable)
            return;
        answerConfirmations(state, true);
        state.pay();
        QVERIFY(settled(state));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/wallet/debit");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        // The raw body is searched because parsing it would turn 12.5000 into the number 12.5 and
        // lose the zeros. The given 12.5 must go out with four decimals, either quoted or bare.
        QVERIFY2(sent.first().body.contains("\"amount\":\"12.5000\"") || sent.first().body.contains("\"amount\":12.5000"),
                 sent.first().body.constData());
        QCOMPARE(body.value(QStringLiteral("merchant_id")).toString(), QStringLiteral("m-7"));
        QCOMPARE(body.value(QStringLiteral("description")).toString(), QStringLiteral("Paiement commande #A-19"));
        QVERIFY(state.completed());
    }

    // With the feedback host on the page, the host shows the receipt: the
    // page is done, without a dialog of its own.
    void feedbackHostShowsTheResult()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", readPath, FakeResponse::json(request()));
        f.service().on("POST", checkoutPayPath, FakeResponse::json(paid()));
        // The controller is declared before the page and so outlives it; the page is only given
        // its address.
        OperationFeedbackController controller;
        auto state = openPage(f);
        state->setFeedbackController(&controller);
        answerConfirmations(*state, true);
        state->pay();
        QVERIFY(settled(*state));
        QVERIFY(state->completed());
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(!state->hasBanner());
    }

    // An order whose intent was left open is not paid again from the page;
    // the intent holder follows it.
    void openOrderIsNotPaidAgain()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/wallet/debit", FakeResponse::dropped());
        // Requests with no answer of their own get a 503. A follow-up question about the lost
        // debit therefore brings no verdict, and the order stays open for the rest of the test.
        f.service().setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        CheckoutScreenState state(f.holders(), f.pinAsk());
        state.setAmount(QStringLiteral("12.50"));
        state.setRecipientId(QStringLiteral("m-7"));
        answerConfirmations(state, true);
        state.pay();
        QVERIFY(settled(state));
        QVERIFY(state.uncertain());
        QCOMPARE(state.bannerMessage(), CheckoutScreenState::interruptedText);
        QVERIFY(!state.payable());
        // A payment by code can be repeated from a new page under its key, but an open order is
        // not sent again: this press adds neither a PIN dialog nor a debit.
        state.pay();
        QVERIFY(settled(state));
        QCOMPARE(f.service().countOf("POST", "/wallet/debit"), 1);
        QCOMPARE(f.pin.asked, 1);
    }
};

// The tests need an event loop for timers and the fake service but no window, so a core
// application is enough. The moc file is included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCheckoutScreenState)
#include "tst_checkout_screen_state.moc"
