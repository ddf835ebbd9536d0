// The transfer page, its confirmation sheet and the contact picker loaded
// offscreen in light and dark with screenshots, failing on any QML warning.

#include "transfer_fixture.h"

#include "personal/contacts/contact_picker_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

const QUrl screenUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Transfers/TransferScreen.qml"));
const QUrl pickerUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Contacts/ZorvaneContactPicker.qml"));
// Serves as the scanned code and as the identity's account number in verifiedPayload(), so both
// name the same account.
const QString transferAccount = QStringLiteral("001000000001001");

// The provider is looked up by QML engine, and each row has a harness and engine of its own. The
// mode is set before the page is loaded, so its first bindings already see the right theme.
void transferSetTheme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Builds a user QR that already carries an identity, so the page has a display name to show as
// well as a code. The results of parse() and fromJson() are dereferenced directly: the text and
// the record must stay ones that both accept.
ZorvaneQrPayload verifiedPayload()
{
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("display_name"), QStringLiteral("Awa Kabila"));
    record.set(QStringLiteral("zorvane_account_number"), transferAccount);
    return ZorvaneQrPayload::parse(QStringLiteral("zorvane:user:") + transferAccount)
        ->withIdentity(*ZorvaneQrIdentity::fromJson(record));
}

} // namespace

class TestTransferQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at separate test folders, so a run does not touch the user's
    // own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Six views in two themes give twelve rows. The view's name selects the branch taken in
    // transferScreen(); "local" matches none of them and so shows the page as it opens.
    void transferScreen_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("dark");
        for (const char *view : {"local", "scanned", "national", "confirm", "error", "scanner"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, light").arg(QLatin1String(view)))) << view << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, dark").arg(QLatin1String(view)))) << view << true;
        }
    }
    // Loads the page over fake holders, brings it into the row's view through its state object,
    // then renders it and checks the warnings. The confirm view alone goes on after the
    // screenshot, to read the review and answer it.
    void transferScreen()
    {
        QFETCH(QString, view);
        QFETCH(bool, dark);
        TransferFixture f;
        // Declared after the fixture and therefore destroyed before it. The holders provided below
        // are objects of the fixture, captured by reference, so it has to outlive the app.
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::wallet, [&f](WalletApp &) -> QObject * { return f.wallet.get(); });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        const QJsonArray routes{QJsonObject{{"route_id", "route-7"}, {"origin_city", "Kinshasa"},
                                            {"destination_city", "Lubumbashi"}}};
        f.session.service.on("GET", "/v1/agency/routes",
                             FakeResponse::json(QJsonObject{{"success", true}, {"routes", routes}}));
        // Prices the 1500 CDF typed in the confirm view: 1500 and a fee of 0.5 make 1500.5. A
        // change to the amount typed there has to be made here as well.
        f.session.service.on("POST", "/v1/money/transfer/quote",
                             FakeResponse::json(QJsonObject{{"success", true},
                                                            {"confirmation_token", QString(64, QLatin1Char('a'))},
                                                            {"amount", "1500"},
                                                            {"fee", "0.5"},
                                                            {"total_amount", "1500.5"},
                                                            {"currency", "CDF"},
                                                            {"risk", QJsonObject{{"level", "medium"}}},
                                                            {"recipient", QJsonObject{{"name", "Awa Kabila"}}}}));

        QmlHarness harness;
        transferSetTheme(harness, dark);
        QQuickItem *page = harness.load(screenUrl);
        QVERIFY(page);
        auto *state = page->property("screenState").value<TransferScreenState *>();
        QVERIFY(state);
        // Lets the routes finish loading first, so that neither the view's steps nor the
        // screenshot meet a page that is still changing.
        QVERIFY(QTest::qWaitFor([&] { return !state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)));
        QObject *review = nullptr;
        // Several objects may carry this name, so the one whose "opened" is true is taken. Null
        // means that no review is open yet, which lets the wait in the confirm view poll it.
        const auto openReview = [&harness]() -> QObject * {
            for (QObject *dialog :
                 harness.window().contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    return dialog;
            return nullptr;
        };
        if (view == u"scanned") {
            state->acceptScannedRecipient(verifiedPayload());
            state->setAmountText(QStringLiteral("12.50"));
        } else if (view == u"national") {
            state->chooseMode(TransferScreenState::National);
            state->acceptScannedNationalRecipient(verifiedPayload());
        } else if (view == u"confirm") {
            state->chooseCurrency(QStringLiteral("CDF"));
            // Waits for the routes again after the change of currency, so the form is filled on a
            // settled page.
            QVERIFY(QTest::qWaitFor([&] { return !state->loadingRoutes(); }, zorvane::testing::waitBudget(5000)));
            state->chooseEntryMode(TransferScreenState::Code);
            state->setRecipientText(transferAccount);
            state->setAmountText(QStringLiteral("1500"));
            // The review opens only after the quote has been answered, so it has to be waited for
            // and cannot be read straight after this call.
            state->submit();
            // The transfer is reviewed by the shared review of a money step.
            QVERIFY(QTest::qWaitFor([&] { return (review = openReview()) != nullptr; }, zorvane::testing::waitBudget(5000)));
        } else if (view == u"scanner") {
            // The QR card opens the shared scanner sheet of the scanner module.
            state->requestScan(false);
            QObject *sheet = page->property("scannerSheet").value<QObject *>();
            // When the sheet is missing, the QML warnings collected so far become the failure
            // message, as they usually tell why a component was not created.
            QVERIFY2(sheet, qPrintable(harness.warnings().join(u'\n')));
            QTRY_VERIFY(sheet->property("visible").toBool());
            QVERIFY(!sheet->property("title").toString().isEmpty());
            QVERIFY(sheet->property("resolveIdentity").toBool());
        } else if (view == u"error") {
            // Two refusals in turn: an amount with three decimals at send, then a cash point's QR
            // given as the recipient.
            state->setAmountText(QStringLiteral("12.345"));
            state->submit();
            state->acceptScannedRecipient(*ZorvaneQrPayload::parse(u"ZORVANE:CABINE:Cab-12"));
        }
        QVERIFY(harness.render(420, 900));
        harness.saveScreenshot(QStringLiteral("transfer-%1-%2").arg(view, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Checked after the render, so that warnings raised while the view is laid out and painted
        // count too.
        QML_VERIFY_NO_WARNINGS(harness);
        if (view == u"confirm") {
            // Amounts are grouped with the narrow no-break space U+202F. replace() changes the
            // string in place, so 1500 can be looked for as "1 500,00 CDF" with a plain space.
            QString shown = review->property("summaryText").toString();
            QVERIFY2(shown.replace(QChar(0x202f), u' ').contains(QStringLiteral("1 500,00 CDF")), qPrintable(shown));
            QVERIFY(shown.contains(QStringLiteral("Awa Kabila")));
            // A press beside the review (the second press of a double click
            // on the button under it) leaves it open.
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(8, 880));
            // Nothing is expected to happen, so there is no condition to poll: the fixed pause
            // gives a wrong closing the time to show.
            QTest::qWait(300);
            QVERIFY(review->property("opened").toBool());
            // Emits the review's own answer as a refusal. The wait that follows lets the transfer
            // end before the objects it uses are destroyed.
            QVERIFY(QMetaObject::invokeMethod(review, "answered", Q_ARG(bool, false)));
            QVERIFY(QTest::qWaitFor([&] { return !state->busy(); }, zorvane::testing::waitBudget(3000)));
        }
        harness.clear();
    }

    // The empty rows still get a successful answer, with no contacts in it, so they show the empty
    // list and not a failed load.
    void contactPicker_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("dark");
        QTest::newRow("list, light") << false << false;
        QTest::newRow("list, dark") << false << true;
        QTest::newRow("empty, light") << true << false;
        QTest::newRow("empty, dark") << true << true;
    }
    void contactPicker()
    {
        QFETCH(bool, empty);
        QFETCH(bool, dark);
        TransferFixture f;
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        QJsonArray rows;
        if (!empty) {
            rows.append(QJsonObject{{"contact_id", "c-1"}, {"contact_user_id", "user-2"},
                                    {"contact_account_number", transferAccount}, {"display_name", "Awa Kabila"}});
            // Has a first and a last name but no display name, unlike the first contact, so both
            // forms of a name pass through the list.
            rows.append(QJsonObject{{"contact_id", "c-2"}, {"contact_user_id", "user-3"},
                                    {"contact_account_number", "001000000002002"}, {"first_name", "Neema"},
                                    {"last_name", "Mbuyi"}});
        }
        f.session.service.on("GET", "/v1/contacts", FakeResponse::json(QJsonObject{{"success", true}, {"contacts", rows}}));
        QmlHarness harness;
        transferSetTheme(harness, dark);
        // An id cannot be reached from outside its QML component, so the alias exposes the picker
        // as a property that C++ can read.
        QQuickItem *page = harness.loadInline(
            "import QtQuick\nimport Zorvane.Theme\nimport Zorvane.Contacts\n"
            "Rectangle {\n  color: ZorvaneTheme.palette.appBackground\n"
            "  property alias picker: picker\n"
            "  ZorvaneContactPicker { id: picker }\n}\n");
        QVERIFY(page);
        QObject *picker = page->property("picker").value<QObject *>();
        QVERIFY(picker);
        auto *state = picker->property("pickerState").value<ZorvaneContactPickerState *>();
        QVERIFY(state);
        QVERIFY(harness.render(520, 700));
        // The state is loading even before the picker is opened. The wait after open() therefore
        // cannot pass until the answer has been handled.
        QVERIFY(state->loading());
        QMetaObject::invokeMethod(picker, "open");
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->contacts().size(), empty ? 0 : 2);
        // Rendered a second time because the first render came before the picker was opened and
        // its contacts had arrived.
        QVERIFY(harness.render(520, 700));
        harness.saveScreenshot(QStringLiteral("contact-picker-%1-%2").arg(empty ? "empty" : "list", dark ? "dark" : "light"));
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }
};

QTEST_MAIN(TestTransferQml)
#include "tst_transfer_qml.moc"
