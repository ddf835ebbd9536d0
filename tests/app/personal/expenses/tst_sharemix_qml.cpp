// The shared-expense pages loaded offscreen in light and dark with no QML
// warning, with screenshots under the build folder: the list (both tabs),
// the declaration (equal, custom, fifty people), one expense as its creator
// and as a participant, and the dialogs of a payment current and stale.

#include "expense_fixture.h"

#include "personal/expenses/sharemix_create_state.h"
#include "personal/expenses/sharemix_detail_screen_state.h"
#include "personal/expenses/sharemix_flow.h"
#include "personal/expenses/sharemix_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>

using namespace ExpenseFixture;
using SavingsFixture::Fixture;

namespace {

// Drives two QML pages through their screen state objects, against a fake service whose replies
// each test registers first. A test builds the app fixture, adds its HTTP handlers, sets the theme
// on the harness engine and only then loads a page, so the first load already meets the right
// replies and colours. It then reads the page's screenState property, calls it as a user would and
// waits with QTRY macros for the replies. Each screenshot follows a render and a check that no
// warning was raised.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Expenses/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// The order of members matters: app is declared last, so it is destroyed first, while the session
// client and the holders it was given from f still exist. The provider lambdas capture this, so a
// fixture has to stay where it was built.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return f.accounts.get(); });
        desk.install(f);
    }
    Fixture f;
    ExpenseDesk desk;
    std::unique_ptr<WalletApp> app;
};

// Keeps the light and dark screenshots of one page under separate names, so the second row does
// not overwrite the first.
QString suffixOf(bool dark)
{
    return dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

void setTheme(QmlHarness &harness, bool dark)
{
    // The provider belongs to one engine, so this has to run again for each new harness, and
    // before load if the page is to be built in the wanted theme.
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Starts from the creator's expense in the given status and overwrites what a list row needs to
// differ by; insert replaces a key that is already there.
QJsonObject listed(const QString &id, const QString &title, const QString &status, const QString &currency)
{
    QJsonObject e = expense(QStringLiteral("creator"), status);
    e.insert(QStringLiteral("expense_id"), id);
    e.insert(QStringLiteral("title"), title);
    e.insert(QStringLiteral("currency"), currency);
    // The CDF row has a whole amount without decimals and no paid or pending amount at all, so the
    // list is also drawn with those keys absent, not merely zero.
    if (currency == u"CDF") {
        e.insert(QStringLiteral("total_amount"), QStringLiteral("150000"));
        e.remove(QStringLiteral("paid_amount"));
        e.remove(QStringLiteral("pending_amount"));
    }
    return e;
}

// A lookup that finds a distinct person for every account number.
FakeResponse person(const RecordedRequest &request)
{
    // The reply is derived from the number asked for. An account ending in 0701 gives the id
    // acc-0701 and the name Participant 01. Only numbers ending in 7 get a label, the others a
    // JSON null, so both cases reach the page: among suffixes 01 to 49 that is 07, 17, 27, 37 and
    // 47.
    const QString number = request.query().queryItemValue(QStringLiteral("account"));
    return ok(QJsonObject{{"account_id", "acc-" + number.right(4)},
                          {"account_number", number},
                          {"display_name", "Participant " + number.right(2)},
                          {"account_masked", "••••" + number.right(4)},
                          {"account_label", number.endsWith(u'7') ? QJsonValue("Courant") : QJsonValue()}});
}

} // namespace

// Each test makes its own fixture and then its own harness, so nothing carries over between rows.
// The harness comes second in order to be destroyed first: the page goes away while the app and
// the fake service behind it are still alive.
class TestShareMixQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to Qt's test locations, so a run does not touch the files of the user
    // who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Shared rows for the tests that vary by theme alone. Qt Test does not run a slot whose name
    // ends in _data as a test, so this one needs no matching test.
    void theme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void list_data() { theme_data(); }
    void list()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // One handler serves both tabs and tells them apart by the role in the query. The created
        // list has two rows and says more can be loaded; the other has a single closed row and is
        // complete.
        fixture.f.service().on("GET", "/v1/shared-expenses/mine", [](const RecordedRequest &request) {
            const bool created = request.query().queryItemValue(QStringLiteral("role")) == u"created";
            const QJsonArray items = created
                ? QJsonArray{listed(expenseId, QStringLiteral("Dîner au fleuve"), QStringLiteral("open"), QStringLiteral("USD")),
                             listed(myPart, QStringLiteral("Loyer de la colocation à Gombe"), QStringLiteral("settled"),
                                    QStringLiteral("CDF"))}
                : QJsonArray{listed(creatorPart, QStringLiteral("Cadeau d’anniversaire"), QStringLiteral("closed"),
                                    QStringLiteral("USD"))};
            return ok(QJsonObject{{"expenses", items}, {"has_more", created}});
        });
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *page = harness.load(screen("ShareMixScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ShareMixScreenState *>();
        QVERIFY(state);
        // The rows arrive after load returns, so the count is retried; rendering at once could
        // capture an empty list.
        QTRY_COMPARE(state->created().size(), 2);
        QVERIFY(harness.render(520, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-list") + suffixOf(dark)).isEmpty());
        // Switches tab on the page already loaded, so the warning check also covers the change
        // itself.
        page->setProperty("tab", 1);
        QVERIFY(harness.render(520, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-shares") + suffixOf(dark)).isEmpty());
    }

    // Three modes in two themes make six rows. The mode also becomes part of the screenshot name.
    void declaration_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("mode");
        for (const char *mode : {"equal", "custom", "fifty"}) {
            QTest::addRow("%s, light", mode) << false << QString::fromLatin1(mode);
            QTest::addRow("%s, dark", mode) << true << QString::fromLatin1(mode);
        }
    }
    void declaration()
    {
        QFETCH(bool, dark);
        QFETCH(QString, mode);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/shared-expenses/mine",
                               ok(QJsonObject{{"expenses", QJsonArray{}}, {"has_more", false}}));
        fixture.f.service().on("GET", "/v1/shared-expenses/participant", person);
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *page = harness.load(screen("ShareMixScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ShareMixScreenState *>();
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(harness.render(620, 1300));
        ShareMixCreateState *form = state->form();
        state->create(QString());
        QVERIFY(form->isOpen());
        // The count includes one person the form has from the start, which is why the loop begins
        // at 1: a count of 3 adds two people, a count of 50 adds forty-nine.
        const int people = mode == u"fifty" ? 50 : 3;
        for (int i = 1; i < people; ++i) {
            // The index is padded to two digits, 1 becoming 01, so that every reference has the
            // same length and a different ending.
            form->setReference(QStringLiteral("2430000000007%1").arg(i, 2, 10, QLatin1Char('0')));
            form->addPerson();
            // Adding a person looks the reference up asynchronously. The next one is typed only
            // when the form is idle again, so lookups do not overlap.
            QTRY_VERIFY(!form->busy());
        }
        QCOMPARE(form->peopleCount(), people);
        // Fifty is the limit: with 3 people another can be added, with 50 no more.
        QCOMPARE(form->canAddPeople(), people < 50);
        form->setTitle(QStringLiteral("Dîner au fleuve"));
        // Over three people 100 does not divide evenly: 33.33 each makes 99.99 and leaves 0.01.
        // Over fifty it is exactly 2 each.
        form->setTotal(QStringLiteral("100"));
        if (mode == u"custom") {
            form->setCustom(true);
            // The shares mix a comma and a point as decimal separator. 40 + 30.50 + 29.50 would
            // make the total of 100; the last share is off only by its third decimal.
            form->setShare(0, QStringLiteral("40"));
            form->setShare(1, QStringLiteral("30,50"));
            form->setShare(2, QStringLiteral("29.501"));
            form->setConfirmed(true);
            form->submit(); // the third share is refused under its field
        } else {
            form->setConfirmed(true);
        }
        QVERIFY(harness.render(620, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-declaration-") + mode + suffixOf(dark)).isEmpty());
        if (mode == u"equal") {
            // The review of the declaration.
            form->submit();
            // The review opens some time after submit, so it is awaited before the render. It is
            // cancelled afterwards, so the declaration is never confirmed here.
            QTRY_VERIFY(form->flow()->review()->isOpen());
            QVERIFY(harness.render(620, 1300));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-declaration-review") + suffixOf(dark)).isEmpty());
            form->flow()->review()->cancel();
        }
        // Rendered once more after closing, to catch bindings that warn when the form goes away.
        form->close();
        QVERIFY(harness.render(620, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void detail_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        for (const char *role : {"creator", "participant"}) {
            QTest::addRow("%s, light", role) << false << QString::fromLatin1(role);
            QTest::addRow("%s, dark", role) << true << QString::fromLatin1(role);
        }
    }
    void detail()
    {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject e = expense(role);
        // The creator's page is drawn with this flag set, the participant's with whatever the
        // shared expense carries.
        if (role == u"creator")
            e.insert(QStringLiteral("creator_consent_required"), true);
        fixture.f.service().on("GET", expensePath, ok(e));
        fixture.f.service().on("GET", expensePath + "/payments",
                               ok(QJsonObject{{"payments", QJsonArray{payment(QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-000000000001"))}},
                                              {"has_more", true}}));
        // The reply is built once, here, not per request: its time is fifteen minutes after this
        // line runs, which leaves ample room for the steps below.
        fixture.f.service().on("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote",
                               ok(quote(QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate))));
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *page = harness.load(screen("ShareMixDetailScreen"), {{"expenseId", expenseId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ShareMixDetailScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->hasExpense() && !state->guard()->loading());
        QVERIFY(harness.render(520, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-detail-") + role + suffixOf(dark)).isEmpty());
        if (role == u"creator")
            return;

        // The payment's source dialog, then its review, which the session
        // leaves before it is confirmed: nothing is sent.
        QString reviewed;
        // Replaces the review and PIN dialogs with coroutines that answer by themselves. The first
        // one holds references to locals of this test, so the payment has to come to rest before
        // the function returns.
        state->setStepDialogs(
            [&fixture, &reviewed](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
                reviewed = review.title;
                // Moves the accounts to a session epoch one past the client's while the review is
                // open. The review still answers true, so it is the change of session, not a
                // refusal, that has to stop the payment.
                fixture.f.accounts->bindActor(QStringLiteral("user-1"), false, false,
                                              fixture.f.session.client.sessionEpoch() + 1);
                co_return true;
            },
            [](QObject *, QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                std::optional<QString> pin = QStringLiteral("9173");
                co_return pin;
            });
        ShareMixSourceState *source = state->sourceDialog();
        state->pay();
        QTRY_VERIFY(source->isOpen());
        source->setConsent(true);
        QVERIFY(harness.render(520, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-source") + suffixOf(dark)).isEmpty());
        source->quote();
        // Proves that the review was really reached. Without it, an empty list of sent requests
        // would also pass if the payment had stopped earlier.
        QTRY_COMPARE(reviewed, QStringLiteral("Vérifier le paiement de ma part"));
        // Waits for the flow to finish before looking at what was sent; checked sooner, the list
        // could be empty merely because nothing had happened yet.
        QTRY_VERIFY(!state->outcome()->busy() && !state->guard()->busy());
        QVERIFY(fixture.desk.sent.isEmpty());
    }

    // The result of a payment, with its receipt actions, then stale.
    void receipt_data() { theme_data(); }
    // Takes the same payment path as detail, but the session stays put and both dialogs accept, so
    // the payment runs through to an outcome with a receipt.
    void receipt()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", expensePath, ok(expense(QStringLiteral("participant"))));
        fixture.f.service().on("GET", expensePath + "/payments", ok(QJsonObject{{"payments", QJsonArray{}}}));
        fixture.f.service().on("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote",
                               ok(quote(QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate))));
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *page = harness.load(screen("ShareMixDetailScreen"), {{"expenseId", expenseId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ShareMixDetailScreenState *>();
        QTRY_VERIFY(state->hasExpense() && !state->guard()->loading());
        state->setStepDialogs(
            [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; },
            [](QObject *, QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                std::optional<QString> pin = QStringLiteral("9173");
                co_return pin;
            });
        // Registered before pay, because it acts when the source dialog opens: it gives consent
        // and asks for the quote, which leads on to the review.
        whenOpen<ShareMixSourceState>(state->sourceDialog(), [](ShareMixSourceState *s) {
            s->setConsent(true);
            s->quote();
        });
        state->pay();
        // Both conditions are needed: the outcome has to be on display and its work over before
        // the receipt is asked about.
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        QVERIFY(state->outcome()->hasReceipt());
        // Told on the page beside the share, with its "Reçu".
        QQuickItem *told = QmlHarness::findNamed(page, QStringLiteral("sharemix-detail-outcome"));
        QQuickItem *offer = QmlHarness::findNamed(page, QStringLiteral("sharemix-detail-receipt"));
        QVERIFY(told && offer);
        QTRY_VERIFY(told->isVisible() && offer->isVisible());
        QVERIFY(harness.render(520, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sharemix-receipt") + suffixOf(dark)).isEmpty());
        QTRY_VERIFY(!state->guard()->busy());
        // Told by the page: acknowledged, nothing left to follow up.
        QTRY_COMPARE(fixture.f.intents->followUpCount(), 0);
    }
};

// Supplies main. The class is declared in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestShareMixQml)
#include "tst_sharemix_qml.moc"
