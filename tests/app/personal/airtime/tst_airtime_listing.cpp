// The listing periods of a cash point over the fake wallet service: who may
// pay, the quote checked as written before any review, a free period, the
// payment result checked before its receipt is offered, and the receipt card.

#include "airtime_fixture.h"

#include "personal/airtime/airtime_listing_screen_state.h"
#include "personal/airtime/airtime_records.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

using namespace AirtimeFixture;

namespace {

// Prefix of the listing endpoints: the status is read at /listing, a price is asked at
// /listing/quote and paid at /listing/confirm.
const QByteArray base = "/v1/cabine/airtime/" + cabine.toUtf8();
const QString account = QStringLiteral("acc-1");

// A UTC time relative to now, to the second, since Qt::ISODate leaves out milliseconds. Negative
// values give a past time, as at(-5) does for an expired quote.
QString at(qint64 seconds) { return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODate); }

// The answer to a status read. The mode also sets transitioning_to_exclusive, so the two cannot
// disagree, and the single source account can pay in both USD and CDF whatever currencies the
// service accepts.
QJsonObject status(const QJsonObject &eligibility, const QString &mode = QStringLiteral("partners_paid"),
                   const QJsonArray &currencies = {"USD", "CDF"})
{
    return {{"success", true},
            {"cabine_id", cabine},
            {"payment_enabled", true},
            {"policy", QJsonObject{{"configured", true}, {"mode", mode}, {"duration_days", 30},
                                   {"price_usd", "10.0000"}, {"price_cdf", "28000.0000"},
                                   {"transitioning_to_exclusive", mode == u"zor_vane_only"},
                                   {"effective_exclusive_at", "2026-03-05T08:07:00Z"}}},
            {"eligibility", eligibility},
            {"payment_currencies", currencies},
            {"source_accounts", QJsonArray{QJsonObject{{"account_id", account}, {"currencies", QJsonArray{"USD", "CDF"}},
                                                       {"zorvane_account_number", "243000000000058"},
                                                       {"label", "Money cabine"}}}},
            {"invoices", QJsonObject{{"invoices", QJsonArray{}}, {"has_more", false}}}};
}

// A cash point that is not the platform's own and has no paid period yet: the eligibility for
// which whoMayPay expects payment to be open.
QJsonObject partner() { return {{"is_zorvane_cabine", false}, {"eligible", false}, {"reason", "subscription_required"}}; }

// A quote that holds together: no fee, a total equal to the amount, ten minutes of validity, and a
// period of 30 days that matches duration_days. quotesRefusedBeforeAnyReview breaks one of these
// at a time.
QJsonObject listingQuote(const QString &amount = QStringLiteral("10.0000"))
{
    return {{"success", true},
            {"data", QJsonObject{{"quote_id", "q-1"}, {"cabine_id", cabine}, {"currency", "USD"},
                                 {"source_account_id", account}, {"amount", amount}, {"fee_amount", "0.0000"},
                                 {"total_debited", amount}, {"duration_days", 30}, {"expires_at", at(600)},
                                 {"estimated_period_starts_at", at(0)}, {"estimated_period_ends_at", at(30 * 86400)}}}};
}

// A paid invoice that agrees with listingQuote() on cash point, currency, amount and duration.
// Passing another amount gives a result that contradicts the quote.
QJsonObject invoice(const QString &amount = QStringLiteral("10.0000"))
{
    return {{"success", true},
            {"data", QJsonObject{{"invoice_id", "5b2e0000-0009-4a00-9000-000000000009"}, {"status", "paid"},
                                 {"cabine_id", cabine}, {"amount", amount}, {"currency", "USD"},
                                 {"period_starts_at", at(0)}, {"period_ends_at", at(30 * 86400)},
                                 {"duration_days", 30}, {"paid_at", at(0)}}}};
}

// A loaded listing screen whose dialogs and reviews are accepted at once. As the state is given
// the fixture's holders and PIN prompt, the fixture is declared first and so outlives it.
struct Listing {
    PaymentsFixture fixture;
    std::unique_ptr<AirtimeListingScreenState> state;
    // Titles of the dialogs and of the operation review in one list, in the order they appeared.
    // An empty list therefore proves that the person was asked nothing on either path.
    QStringList titles;
    QString reviewed;

    explicit Listing(const QJsonObject &answer)
    {
        fixture.service().on("GET", "/v1/cabine/airtime/cabines",
                             FakeResponse::json({{"success", true},
                                                 {"cabines", QJsonArray{QJsonObject{{"cabine_id", cabine},
                                                                                    {"cabine_name", "Cabine Matonge"}}}}}));
        fixture.service().on("GET", base + "/listing", FakeResponse::json(answer));
        // The state takes its clock as a function. It gets the real UTC time, the same source as
        // at(), so the validity and period dates of the quotes are judged on one scale.
        state = std::make_unique<AirtimeListingScreenState>(fixture.holders(), fixture.pinAsk(),
                                                            [] { return QDateTime::currentDateTimeUtc(); });
        QObject::connect(state.get(), &AirtimeListingScreenState::changed, state.get(), [this] {
            // A dialog is answered once: after its title is recorded, later changed signals find
            // the same title last and return. The limit on the list's size stops the answers after
            // two titles.
            if (!state->dialogOpen() || titles.size() > 1 || (!titles.isEmpty() && titles.last() == state->dialogTitle()))
                return;
            titles.append(state->dialogTitle());
            // Deferred so that the dialog is answered after the signal has been delivered, not
            // from inside the state's own change.
            QTimer::singleShot(0, state.get(), [this] { state->answerDialog(true); });
        });
        // Takes the place of the review step: it records the title and the description, then
        // accepts, so payTask goes on to the PIN without a window. Returning false here would
        // stand for a person who declines.
        state->setStepReview([this](QObject *, OperationReview review, QString description) -> QCoro::Task<bool> {
            titles.append(review.title);
            reviewed = description;
            co_return true;
        });
        // Gives a deferred first load the chance to start, so that the wait below does not end on
        // a state that has read nothing yet.
        QTest::qWait(0);
        QTRY_VERIFY(!state->loading());
    }

    // Counts rather than returns the requests: each comparison adds 0 or 1, and a count of 1 on
    // the confirm path is how the tests show that a period was not paid twice.
    int posts(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &request : fixture.session.service.requests())
            n += request.method == "POST" && request.path == path;
        return n;
    }
};

} // namespace

class TestAirtimeListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whoMayPay_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("title");
        QTest::newRow("partner") << status(partner()) << true << "Visibilité publique indisponible";
        // The platform's own cash point is exempt, so it has nothing to pay.
        QTest::newRow("platform-owned") << status({{"is_zorvane_cabine", true}, {"reason", "zorvane_exempt"}}) << false
                                        << "Cabine Zorvane · exemption confirmée";
        // Eligible, but without is_zorvane_cabine: the title reports the visibility as authorised,
        // while payment stays closed because an unknown owner is not taken for a partner.
        QTest::newRow("not classified") << status({{"eligible", true}}) << false << "Visibilité publique autorisée";
        // The same partner as in the first row, and the same title; only the policy mode changes,
        // and it is enough to close the payment.
        QTest::newRow("platform only") << status(partner(), QStringLiteral("zor_vane_only")) << false
                                       << "Visibilité publique indisponible";
    }
    void whoMayPay()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, allowed);
        QFETCH(QString, title);
        Listing listing(answer);
        QCOMPARE(listing.state->selectedCabineId(), cabine);
        QVERIFY(listing.state->hasStatus());
        QCOMPARE(listing.state->paymentAllowed(), allowed);
        QCOMPARE(listing.state->eligibilityTitle(), title);
        if (answer.value("policy").toObject().value("mode").toString() == u"zor_vane_only") {
            QCOMPARE(listing.state->policyLines().first(),
                     QStringLiteral("Passage aux seules cabines Zorvane · périodes payées honorées"));
            // The service gives 08:07 UTC and the line shows 09:07, so the date is written in a
            // local time one hour ahead of UTC and not as received.
            QVERIFY(listing.state->policyLines().contains(
                QStringLiteral("Exclusivité complète prévue le 05/03/2026 à 09:07.")));
        }
    }

    void onlyCdfSwitchesTheCurrencyAndDropsTheAccount()
    {
        Listing listing(status(partner()));
        listing.state->chooseAccount(account);
        QCOMPARE(listing.state->payingAccountId(), account);
        // The next read accepts CDF alone, so a USD choice can no longer stand and the reload has
        // to move the payment to CDF.
        listing.fixture.service().on("GET", base + "/listing", FakeResponse::json(status(partner(), "partners_paid", {"CDF"})));
        runTask(listing.state->reloadTask());
        QCOMPARE(listing.state->paymentCurrency(), QStringLiteral("CDF"));
        // The account pays CDF too: it stays; another one would be dropped.
        QCOMPARE(listing.state->payingAccountId(), account);
        // A change of currency drops the choice; the only account that can
        // pay in it is chosen again, offered to the person.
        listing.state->chooseCurrency(QStringLiteral("CDF"));
        QCOMPARE(listing.state->payingAccountId(), account);
    }

    // The cash point's only account is the one to debit from the start:
    // without it no period could be paid.
    void theOnlyAccountIsChosen()
    {
        Listing listing(status(partner()));
        QCOMPARE(listing.state->sources().size(), 1);
        QCOMPARE(listing.state->payingAccountId(), account);
        // No account was chosen by hand here, unlike in the payment tests: the automatic choice
        // alone must be enough to open the payment.
        QVERIFY(listing.state->payEnabled());
    }

    // The whole path: quote, review, PIN, confirmation, then a receipt. The invoice carries the
    // same 10.0000 USD as the quote, which is what allows the receipt to be offered.
    void aPeriodIsPaidOnce()
    {
        Listing listing(status(partner()));
        listing.fixture.service().on("POST", base + "/listing/quote", FakeResponse::json(listingQuote()));
        listing.fixture.service().on("POST", base + "/listing/confirm", FakeResponse::json(invoice()));
        listing.state->chooseAccount(account);
        QVERIFY(listing.state->payEnabled());
        runTask(listing.state->payTask());
        QCOMPARE(listing.state->failure(), QString());
        // Exactly one title: the person reviews the period once, and no other dialog comes before
        // or after it.
        QCOMPARE(listing.titles, QStringList{"Vérifier cette période de visibilité"});
        QCOMPARE(listing.fixture.pin.title, QStringLiteral("PIN du paiement de visibilité"));
        QCOMPARE(listing.posts(base + "/listing/confirm"), 1);
        // The second argument prints the recorded description if the total is not in it.
        QVERIFY2(listing.reviewed.contains(QStringLiteral("Total débité")), qPrintable(listing.reviewed));
        QVERIFY(listing.state->outcome()->hasReceipt());
        const QVariantMap card = listing.state->lastPaymentCard();
        QVERIFY(card.value("hasReceipt").toBool());
        // The amount received as 10.0000 is shown with two decimals and a comma.
        QCOMPARE(card.value("lines").toList().first().toMap().value("text").toString(),
                 QStringLiteral("Montant payé : 10,00 USD"));
    }

    void aFreePeriodStillNeedsThePin()
    {
        Listing listing(status(partner()));
        // The quote writes zero as "0" and the invoice below as "0.00". They are the same amount,
        // so the result must be accepted even though the two strings differ.
        listing.fixture.service().on("POST", base + "/listing/quote", FakeResponse::json(listingQuote("0")));
        listing.fixture.service().on("POST", base + "/listing/confirm", FakeResponse::json(invoice("0.00")));
        listing.state->chooseAccount(account);
        runTask(listing.state->payTask());
        QCOMPARE(listing.state->failure(), QString());
        // A period without cost has its own PIN title but is still confirmed by one request, with
        // a receipt.
        QCOMPARE(listing.fixture.pin.title, QStringLiteral("PIN de la période sans frais"));
        QCOMPARE(listing.posts(base + "/listing/confirm"), 1);
        QVERIFY(listing.state->outcome()->hasReceipt());
    }

    void quotesRefusedBeforeAnyReview_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        // The total stays at 10.0000, so a fee of 0.5000 makes the quote inconsistent as well as
        // not free of fees.
        QTest::newRow("a fee") << "fee_amount" << QJsonValue("0.5000");
        QTest::newRow("total differs") << "total_debited" << QJsonValue("11.0000");
        // The period still starts at at(0), so its end falls a minute before its start.
        QTest::newRow("end before start") << "estimated_period_ends_at" << QJsonValue(at(-60));
        QTest::newRow("expired") << "expires_at" << QJsonValue(at(-5));
        QTest::newRow("zero with three decimals") << "amount" << QJsonValue("0.000");
        // The quote names acc-9 while the person chose acc-1; going on would debit an account that
        // was not chosen.
        QTest::newRow("another account") << "source_account_id" << QJsonValue("acc-9");
        QTest::newRow("no duration") << "duration_days" << QJsonValue(0);
    }
    void quotesRefusedBeforeAnyReview()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        Listing listing(status(partner()));
        QJsonObject answer = listingQuote();
        QJsonObject data = answer.value("data").toObject();
        data.insert(key, value);
        // The total follows the amount so that the two still agree; the refusal then comes from
        // the way zero is written and not from a difference between them.
        if (key == u"amount")
            data.insert("total_debited", value);
        answer.insert("data", data);
        listing.fixture.service().on("POST", base + "/listing/quote", FakeResponse::json(answer));
        listing.state->chooseAccount(account);
        runTask(listing.state->payTask());
        // No title and no PIN title: the quote is refused before the person is asked to approve
        // anything, and no confirmation is sent.
        QVERIFY(listing.titles.isEmpty());
        QCOMPARE(listing.fixture.pin.title, QString());
        QCOMPARE(listing.posts(base + "/listing/confirm"), 0);
        QCOMPARE(listing.state->outcome()->actionText(),
                 QStringLiteral("Devis de visibilité incomplet. Actualisez puis recommencez."));
        QVERIFY(!listing.state->busy());
    }

    // The person approved 10.0000 and the invoice says 12.0000. The confirmation has already been
    // sent, so the outcome asks for the payment to be verified and offers no receipt.
    void aResultThatDiffersIsAFailure()
    {
        Listing listing(status(partner()));
        listing.fixture.service().on("POST", base + "/listing/quote", FakeResponse::json(listingQuote()));
        listing.fixture.service().on("POST", base + "/listing/confirm", FakeResponse::json(invoice("12.0000")));
        listing.state->chooseAccount(account);
        runTask(listing.state->payTask());
        QCOMPARE(listing.posts(base + "/listing/confirm"), 1);
        QCOMPARE(listing.titles, QStringList{"Vérifier cette période de visibilité"});
        QVERIFY(!listing.state->outcome()->hasReceipt());
        QCOMPARE(listing.state->outcome()->actionText(), QStringLiteral("Paiement à vérifier."));
    }

    void visibilityAmounts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << QJsonValue("0") << "USD" << "0.00";
        QTest::newRow("zero, one decimal") << QJsonValue("0.0") << "CDF" << "0.00";
        // Zero is accepted as "0" or "0.0" but not with four decimals, although a price such as
        // 10.0000 is accepted in that form.
        QTest::newRow("zero, four decimals") << QJsonValue("0.0000") << "USD" << "";
        QTest::newRow("a price") << QJsonValue("10.0000") << "USD" << "10.00";
        // CDF amounts must be whole here: 1500.5 is refused, not rounded.
        QTest::newRow("half a franc") << QJsonValue("1500.5") << "CDF" << "";
        // Amounts are read from strings; a JSON number is refused even when its value would be
        // valid.
        QTest::newRow("a number") << QJsonValue(10) << "USD" << "";
    }
    void visibilityAmounts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        // An empty expected string stands for a refused amount, because value_or turns the missing
        // result into an empty string.
        QCOMPARE(Airtime::visibilityAmount(OrderedJson::fromQJson(value), currency).value_or(QString()), expected);
    }

    void anInvoiceWithoutReferenceHasNoReceipt()
    {
        QJsonObject data = invoice().value("data").toObject();
        // Only the reference changes; the paid status, amount and dates stay valid, so the missing
        // receipt can come from nothing else.
        data.insert("invoice_id", "not a reference");
        const QVariantMap card = Airtime::invoiceCard(OrderedJson::fromQJson(data));
        QVERIFY(!card.value("hasReceipt").toBool());
    }
};

// Runs without a graphical application: the dialogs are answered through the state, so no window
// is needed.
QTEST_GUILESS_MAIN(TestAirtimeListing)
#include "tst_airtime_listing.moc"
