// The payment screens loaded offscreen in light and dark, with no QML
// warning, and screenshots of their main states under the build folder.

#include "payments_fixture.h"

#include "personal/payments/checkout_screen_state.h"
#include "personal/payments/exchange_screen_state.h"
#include "personal/payments/pay_institution_screen_state.h"
#include "personal/payments/public_institutions_screen_state.h"

#include <QJsonArray>
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

const QUrl institutionUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payments/PayInstitutionScreen.qml"));
const QUrl directoryUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payments/PublicInstitutionsScreen.qml"));
// The route test compares this same URL with the one the screen catalogue gives for
// CheckoutScreen, so moving the page means changing both places together.
const QUrl checkoutUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payments/CheckoutScreen.qml"));
const QUrl exchangeUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payments/ExchangeScreen.qml"));

// The fixture's holders, offered by an application object to the screens.
struct AppFixture {
    // The provider lambdas capture this, so an instance has to stay at the address where it was
    // built. Tests create it before their QmlHarness, and since locals are destroyed in reverse
    // order, the page and its engine go away while the holders still exist.
    AppFixture()
    {
        // The application gets a pointer to the session's client and the providers hand out raw
        // pointers; the objects themselves stay in f. A screen that asks for a holder therefore
        // gets the very object the test can inspect.
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
    }
    // Declared before app so that it is built first and destroyed last: app keeps a pointer to the
    // client inside it.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

// Builds the server's answer to a quote request. Only the amount and the two currencies follow the
// arguments; the fee, total, rates and margin are fixed, so expected texts in the test depend on
// these literals and not on any arithmetic.
QJsonObject quote(const QString &from, const QString &to, const QString &amount)
{
    // The expiry is worked out at call time, ten minutes (600 seconds) ahead in UTC, so the quote
    // is still current while the test runs; a fixed date would eventually be in the past.
    return {{"success", true},
            {"quote_id", QString(64, QLatin1Char('d'))},
            {"amount", amount},
            {"from_currency", from},
            {"to_currency", to},
            {"expires_at", QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODateWithMs)},
            {"fee", "250.0000"},
            {"total_debited", "150250.5000"},
            {"converted", "52.6100"},
            {"rate", "0.0004"},
            {"reference_rate", "2850"},
            {"cdf_to_usd_course", "2850.5000"},
            {"margin_percent", "1.5000"}};
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test body builds its own fixture and harness, so neither canned replies nor
// recorded requests pass from the light row to the dark one.
class TestPaymentsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so that standard paths point to Qt's test locations before
    // any fixture is built and the user's own settings and data are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The light and dark rows for the exchange test; the other screen tests call this function for
    // theirs. A row added here therefore runs on every one of those screens, and the column name
    // must match the one in QFETCH.
    void exchangeScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void exchangeScreen()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The reply is registered before the page exists, so it is in place when prepare() sends
        // its request.
        fixture.f.service().on("POST", "/v1/money/exchange/quote",
                               FakeResponse::json(quote(QStringLiteral("CDF"), QStringLiteral("USD"),
                                                        QStringLiteral("150000.0000"))));
        QmlHarness harness;
        // The theme belongs to the engine and is set before the page is loaded, so the page's
        // first bindings already see the right colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(exchangeUrl);
        // A page that fails to load comes back null. The check stops the test here, with the
        // collected QML warnings as its message, before the pointer is used.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // Rendering comes before the warning check so that problems raised while the page is laid
        // out and painted are counted too.
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        // The suffix keeps the two rows from writing their pictures under the same name.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(!harness.saveScreenshot(QStringLiteral("exchange-empty") + suffix).isEmpty());

        auto *state = page->property("screenState").value<ExchangeScreenState *>();
        QVERIFY(state);
        // The canned quote goes from CDF to USD, so the pair is turned round before the amount is
        // entered and the quote requested.
        state->swapCurrencies();
        state->setAmountText(QStringLiteral("150000"));
        state->prepare();
        // The request finishes through the event loop, which QTRY_VERIFY keeps running. The end of
        // preparing does not say how it went, so hasQuote() is checked next, with the screen's
        // error text as the failure message.
        QTRY_VERIFY(!state->preparing());
        QVERIFY2(state->hasQuote(), qPrintable(state->errorText()));
        // What is confirmed is the amount asked, in whole francs.
        QVERIFY2(state->quoteAmountText().contains(QStringLiteral("150")), qPrintable(state->quoteAmountText()));
        // The text comes from cdf_to_usd_course: 2850.5000 loses its trailing zeros and takes a
        // decimal comma, giving 2850,5. The reply's rate (0.0004) and reference_rate (2850) would
        // each give a different text.
        QCOMPARE(state->rateText(), QStringLiteral("1 USD = 2850,5 CDF"));
        QCOMPARE(state->quoteNotes().size(), 2);
        QVERIFY(harness.render(440, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("exchange-quote") + suffix).isEmpty());

        state->setAmountText(QStringLiteral("1,23456"));
        QVERIFY(harness.render(440, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("exchange-invalid") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The merchant checkout: a pending request with its confirmation open,
    // a request already paid, a request that cannot be read, and an order.
    void checkoutScreen_data() { exchangeScreen_data(); }
    void checkoutScreen()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        const QByteArray readPath = "/v1/merchant/payment/MP00A1B2C3D4/checkout";
        // Kept in a variable because the paid case further down replaces its payment object and
        // serves it again with the same merchant.
        QJsonObject pending{{"success", true},
                            {"payment", QJsonObject{{"payment_code", "MP00A1B2C3D4"}, {"amount", "1500.5"},
                                                    {"currency", "CDF"}, {"status", "pending"},
                                                    {"reference", "CMD-2026-0042"}}},
                            {"merchant", QJsonObject{{"merchant_id", "m-7"},
                                                     {"business_name", "Boutique Lumière de Gombe"}}}};
        fixture.f.service().on("GET", readPath, FakeResponse::json(pending));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(checkoutUrl, {{"paymentCode", "MP00A1B2C3D4"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CheckoutScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QVERIFY(state->payable());
        // The amount 1500.5 is shown with a decimal comma, and the CDF code as FC.
        QCOMPARE(state->amountText(), QStringLiteral("1500,5 FC"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("checkout-request") + suffix).isEmpty());

        state->pay();
        // The shared review of a money step: the amount, the fee the payer
        // pays, the total, the merchant and the account debited.
        QObject *review = nullptr;
        // The review is looked up by object name on each try, since it may not exist yet just
        // after pay(). The assignment inside the condition keeps the pointer for the steps below,
        // and the && avoids reading a property from null.
        QTRY_VERIFY((review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && review->property("opened").toBool());
        // Gives the event loop another 400 ms once the review reports itself open, so that
        // anything still moving can settle before the picture is taken.
        QTest::qWait(400);
        QVERIFY(harness.render(440, 900));
        const QString described = review->property("summaryText").toString();
        // The labels hold accented letters in plain char strings, hence the conversion from UTF-8.
        // Each part is looked for separately, so their order and the amounts beside them are not
        // tested.
        for (const char *part : {"Montant", "Frais", "Total débité", "Bénéficiaire : Boutique Lumière de Gombe",
                                 "Compte débité"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("checkout-confirm") + suffix).isEmpty());
        // The argument is passed as a QVariant, the type an untyped QML function parameter has.
        // False declines the review; the wait for processing to end comes before the count,
        // because a count of zero taken earlier would not show that no payment follows.
        QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, false)));
        QTRY_VERIFY(!state->processing());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/merchant/payment/MP00A1B2C3D4/pay"), 0);

        pending["payment"] = QJsonObject{{"payment_code", "MP00A1B2C3D4"}, {"amount", "1500.5"}, {"currency", "CDF"},
                                         {"status", "completed"}, {"reference", "CMD-2026-0042"}};
        fixture.f.service().on("GET", readPath, FakeResponse::json(pending));
        // Setting a property to the value it already holds signals no change. Passing through an
        // empty code makes the second assignment a real change, so the page reads the request
        // again and meets the new reply.
        page->setProperty("paymentCode", QString());
        page->setProperty("paymentCode", QStringLiteral("MP00A1B2C3D4"));
        QTRY_VERIFY(state->hasBanner());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("checkout-paid") + suffix).isEmpty());

        fixture.f.service().on("GET", readPath, FakeResponse::json(500, {{"error", "Service indisponible"}}));
        page->setProperty("paymentCode", QString());
        page->setProperty("paymentCode", QStringLiteral("MP00A1B2C3D4"));
        // Waits for a retryable banner and not just a banner, because the paid request had already
        // raised one and hasBanner() could not tell the two apart.
        QTRY_VERIFY(state->bannerRetryable());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("checkout-unavailable") + suffix).isEmpty());

        // The payment code is emptied first, so that the page works from the order's own amount,
        // recipient and reference instead of a request read from the server.
        page->setProperty("paymentCode", QString());
        page->setProperty("amount", 12.5);
        page->setProperty("recipientName", QStringLiteral("Pharmacie du Fleuve"));
        page->setProperty("recipientId", QStringLiteral("m-9"));
        page->setProperty("orderId", QStringLiteral("A-19"));
        QTRY_VERIFY(state->payable());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("checkout-order") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The checkout routes land on this page with their arguments: a payment
    // code from a scanned or typed code, or an order handed over as a map.
    void checkoutRoutes()
    {
        // QCOMPARE needs both sides to have the same type, so the expected URL is wrapped in an
        // optional; an unknown screen name then fails as a plain mismatch.
        QCOMPARE(ScreenCatalogue::url(QStringLiteral("CheckoutScreen")), std::optional<QUrl>(checkoutUrl));
        const RouteMatch request = RouteTable::instance().match(QStringLiteral("/checkout/MP00A1B2C3D4"));
        QCOMPARE(request.kind, RouteMatch::Kind::Pages);
        // A match holds a list of pages and the last one is the destination. The kind is compared
        // first, so a route that matched no page fails there before last() is called on the list.
        QCOMPARE(request.pages.last().screen, QStringLiteral("CheckoutScreen"));
        QCOMPARE(request.pages.last().arguments.value(QStringLiteral("paymentCode")).toString(),
                 QStringLiteral("MP00A1B2C3D4"));

        // The amount is a string here, while the order in the previous test sets it as a number.
        // The matched arguments go to the page unchanged, so this also covers 12.5 given as text
        // and shown as 12,5 FC.
        const QVariantMap order{{"amount", "12.5"}, {"currency", "CDF"}, {"recipientName", "Pharmacie du Fleuve"},
                                {"recipientId", "m-9"}, {"orderId", "A-19"}};
        const RouteMatch ordered = RouteTable::instance().match(QStringLiteral("/checkout"), order);
        QCOMPARE(ordered.kind, RouteMatch::Kind::Pages);
        const QVariantMap arguments = ordered.pages.last().arguments;
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        QQuickItem *page = harness.load(checkoutUrl, arguments);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CheckoutScreenState *>();
        QVERIFY(state);
        // An order needs no reply from the server, so the state is checked straight after loading,
        // without waiting.
        QVERIFY(!state->hasPaymentCode());
        QVERIFY(state->payable());
        QCOMPARE(state->amountText(), QStringLiteral("12,5 FC"));
        QCOMPARE(state->summaryReference(), QStringLiteral("A-19"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void payInstitutionScreen_data() { exchangeScreen_data(); }
    void payInstitutionScreen()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The first definition is a plain fixed fee. The second carries the tuition category and
        // four requested fields, which the education part of the test relies on.
        fixture.f.service().on("GET", "/v1/public/organizations/org-1/payment-definitions",
                               FakeResponse::json(
                                   {{"success", true},
                                    {"definitions",
                                     QJsonArray{QJsonObject{{"definition_id", "def-1"},
                                                            {"title", "Frais de laboratoire"},
                                                            {"fixed_amount", "500"},
                                                            {"currency", "CDF"}},
                                                QJsonObject{{"definition_id", "def-2"},
                                                            {"title", "Minerval 2024-2025"},
                                                            {"payment_category", "tuition"},
                                                            {"fixed_amount", "350"},
                                                            {"currency", "USD"},
                                                            {"required_fields",
                                                             QJsonArray{QJsonObject{{"name", "student_name"}, {"required", true}},
                                                                        QJsonObject{{"name", "matricule"},
                                                                                    {"label", "Matricule"},
                                                                                    {"required", true}},
                                                                        QJsonObject{{"name", "date_naissance"},
                                                                                    {"label", "Date de naissance"},
                                                                                    {"type", "date"}},
                                                                        QJsonObject{{"name", "parent_email"},
                                                                                    {"label", "E-mail du parent"},
                                                                                    {"type", "email"},
                                                                                    {"required", true}}}}}}}}));
        fixture.f.service().on("POST", "/v1/public/organizations/org-1/payments", FakeResponse::dropped());
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(institutionUrl, {{"institutionId", "org-1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<PayInstitutionScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(!harness.saveScreenshot(QStringLiteral("institution-form") + suffix).isEmpty());
        // The page cannot reach the PIN dialog's window offscreen, so the
        // uncertain state is shown from a direct payment attempt by the test.
        state->setAmountText(QStringLiteral("10,12345"));
        state->submit();
        QTRY_VERIFY(!state->submitting());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("institution-invalid") + suffix).isEmpty());
        // An education fee: the pupil, the class and the instalment, then
        // the information it asks, refused while empty.
        state->setAmountText(QString());
        state->select(2);
        QVERIFY(state->educationFee());
        // The reply asks for four fields but the list holds three: student_name is handled apart
        // from the others and has its own error, checked below.
        QCOMPARE(state->fields().size(), 3);
        // The window is taller than for the first form, 1300 against 900, to fit the longer
        // education form.
        QVERIFY(harness.render(440, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("institution-education") + suffix).isEmpty());
        state->submit();
        QTRY_VERIFY(!state->submitting());
        // Nothing has been filled in, so submitting must mark the pupil's name, which the
        // definition requires, with the exact text shown to the user.
        QCOMPARE(state->studentNameError(), QStringLiteral("Champ requis"));
        QVERIFY(harness.render(440, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("institution-required") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void directoryScreen_data() { exchangeScreen_data(); }
    void directoryScreen()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The reply is chosen when each request arrives: with a type in the query the list is
        // empty, otherwise it holds two institutions. The search text plays no part, so the empty
        // list at the end comes from the type filter alone.
        fixture.f.service().on(
            "GET", "/v1/public/organizations",
            [](const RecordedRequest &request) {
                if (request.query().hasQueryItem(QStringLiteral("type")))
                    return FakeResponse::json({{"success", true}, {"organizations", QJsonArray{}}});
                return FakeResponse::json(
                    {{"success", true},
                     {"organizations", QJsonArray{QJsonObject{{"organization_id", "org-1"},
                                                              {"name", "Université de Kinshasa"},
                                                              {"organization_type", "university"},
                                                              {"city", "Kinshasa"}},
                                                  QJsonObject{{"organization_id", "org-2"},
                                                              {"name", "Hôpital du Cinquantenaire"},
                                                              {"organization_type", "hospital"}}}}});
            });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(directoryUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<PublicInstitutionsScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->institutions().size(), 2);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(!harness.saveScreenshot(QStringLiteral("institutions-list") + suffix).isEmpty());
        // Blanks send no search; a type filter sends its value and the trimmed text.
        state->setSearchText(QStringLiteral("   "));
        QTRY_VERIFY(!state->loading());
        // At least one request has been recorded by now, since the two institutions above came
        // from it, so last() has something to return.
        QVERIFY(!fixture.f.service().requests().last().query().hasQueryItem(QStringLiteral("search")));
        // Both changes are made before waiting, and the last request must carry the two together:
        // the type as chosen and " kin " reduced to "kin".
        state->setSearchText(QStringLiteral(" kin "));
        state->chooseType(QStringLiteral("hospital"));
        QTRY_VERIFY(!state->loading());
        const QUrlQuery last = fixture.f.service().requests().last().query();
        QCOMPARE(last.queryItemValue(QStringLiteral("type")), QStringLiteral("hospital"));
        QCOMPARE(last.queryItemValue(QStringLiteral("search")), QStringLiteral("kin"));
        QCOMPARE(state->institutions().size(), 0);
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("institutions-empty") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() and runs the class's slots. The moc file is included after it because a class
// with Q_OBJECT defined in a .cpp file needs its generated code compiled in the same unit.
QTEST_MAIN(TestPaymentsQml)
#include "tst_payments_qml.moc"
