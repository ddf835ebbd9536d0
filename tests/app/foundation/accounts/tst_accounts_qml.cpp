// The accounts sheet, the context banner and the header switcher offscreen,
// light and dark, over a holder loaded from the fake wallet service. Any QML
// warning fails; screenshots are kept under the build folder.

#include "foundation/accounts/money_accounts_sheet_state.h"
#include "accounts_fixture.h"
#include "support/qml_harness.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace AccountsFixture;

// Loads small inline QML pages in an offscreen harness, hands them a provider filled from the fake
// service, and checks the rendered items and the state objects behind them. The usual path is to
// serve the account rows, bind the user, set the page's accounts property, render, then read. The
// card and creation rules are tested on the sheet state alone, without QML. The last test takes
// its provider from the application through this function instead of setting it on the page.
void zorvaneProvideHolders_accounts(WalletApp &app);

namespace {

// Prepares the engine before a page is loaded, so that the first render already has its modules
// and its theme.
struct Harness : QmlHarness {
    explicit Harness(bool dark)
    {
        // The Zorvane modules imported by the inline pages are looked up under this resource path;
        // without it the imports would depend on the engine's default paths.
        engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};

// The accounts property is an alias of the banner's provider, and the switcher and the sheet bind
// to that same provider. One setProperty on the root therefore feeds all three. The object names
// are what the tests search by.
const QByteArray page = "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Zorvane.Theme\n"
                        "import Zorvane.Accounts\n"
                        "Rectangle {\n color: ZorvaneTheme.palette.appBackground\n property alias accounts: banner.provider\n"
                        " ColumnLayout {\n  anchors.fill: parent\n  spacing: 0\n"
                        "  RowLayout { Layout.fillWidth: true; Label { text: \"Envoyer\"; font.pixelSize: 18;"
                        " color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; leftPadding: 12 }"
                        " MoneyAccountSwitcher { objectName: \"switcher\"; provider: banner.provider } }\n"
                        "  MoneyAccountContextBanner { id: banner; objectName: \"banner\"; Layout.fillWidth: true }\n"
                        "  Rectangle { color: ZorvaneTheme.palette.surface; Layout.fillWidth: true; Layout.fillHeight: true;"
                        " Layout.margins: 12; radius: 12\n"
                        "   MoneyAccountsSheetContent { objectName: \"sheet\"; anchors.fill: parent; provider: banner.provider }\n"
                        "  }\n }\n}\n";

// Items by object name, through the visual tree (delegates included).
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // The root itself is not tested, only what lies below it. The search also continues under a
    // match, so nested items of the same name are all returned.
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

// Four accounts: the active personal one, an enterprise account, a frozen
// one, a reserved one, and a reserve candidate the user cannot spend from.
void serveFour(Fixture &f)
{
    // The id ent-1 has the single digit 1, so its number ends in 001, the same as acc-1's. The two
    // rows are told apart by their product text.
    QJsonObject company = row(QStringLiteral("ent-1"), QStringLiteral("Boutique Lumière SARL"), QStringLiteral("enterprise"));
    QJsonObject frozen = row(QStringLiteral("acc-3"), QStringLiteral("Épargne scolaire"), QStringLiteral("money"),
                             QStringLiteral("frozen"));
    QJsonObject reserved = row(QStringLiteral("acc-4"), QStringLiteral("Réserve"), QStringLiteral("money"),
                               QStringLiteral("reserved"));
    QJsonObject candidate = row(QStringLiteral("acc-5"), QStringLiteral("Candidat"));
    candidate.insert("reserve_status", "candidate");
    // Replaces the whole permissions object of the row, not just the spend right. Together with
    // the candidate status this is what keeps acc-5 out of the list.
    candidate.insert("permissions", QJsonObject{{"view", true}, {"spend", false}});
    QJsonObject unnamed = row(QStringLiteral("acc-6"), QString());
    // The key is removed rather than left empty, so the sheet has to cope with a row that has
    // neither label nor positions.
    unnamed.remove("label");
    unnamed.remove("positions");
    const QJsonObject one = row(QStringLiteral("acc-1"), QStringLiteral("Compte courant"));
    f.service.on("GET", "/v1/money/bootstrap",
                 wrapped(bootstrap(QJsonArray{one, company, frozen, reserved, candidate, unnamed},
                                   context(QStringLiteral("acc-1"), 3, one))));
}

QVariantList rowsOf(QQuickItem *root)
{
    // The state object is looked up by type below the sheet item, which must exist in the page. If
    // there is no state the list is empty, and the size check in the caller fails.
    auto *state = root->findChild<QQuickItem *>(QStringLiteral("sheet"))->findChild<MoneyAccountsSheetState *>();
    return state ? state->rows() : QVariantList();
}

} // namespace

// Each test declares its fixture before its harness, so the window and its bindings are destroyed
// before the provider they point to.
class TestAccountsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sheetAndBanner_data()
    {
        // The test body runs once per row, and the mode goes into the screenshot names so that the
        // dark run does not overwrite the light one.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void sheetAndBanner()
    {
        QFETCH(bool, dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        Fixture f;
        serveFour(f);

        Harness harness(dark);
        QQuickItem *root = harness.loadInline(page);
        QVERIFY(root);
        QQuickItem *banner = root->findChild<QQuickItem *>(QStringLiteral("banner"));
        QVERIFY(banner);

        // No holder: no banner, no space; the sheet says there is no account.
        QVERIFY(harness.render(420, 760));
        // The page is rendered once before any provider is set, to show that the banner takes no
        // room in the layout.
        QCOMPARE(banner->height(), 0.0);
        harness.saveScreenshot(QStringLiteral("money_accounts_empty_") + mode);

        // The provider goes in as a plain QObject pointer, and the alias passes it on to the
        // banner, the switcher and the sheet.
        root->setProperty("accounts", QVariant::fromValue<QObject *>(&f.provider));
        f.bindAndLoad();
        QVERIFY(harness.render(420, 760));
        // A failed wait inside bindAndLoad only leaves that helper, not this test, so the loading
        // flag is checked again here. The second render then lays out the loaded rows.
        QTRY_VERIFY(!f.provider.isLoading());
        QVERIFY(harness.render(420, 760));
        QVERIFY(banner->height() > 0);
        auto *bannerState = banner->findChild<MoneyAccountContextBannerState *>();
        QCOMPARE(bannerState->titleText(), QStringLiteral("Compte actif · Compte courant"));
        // The 15 digits are shown as the first three, a space, then the other twelve:
        // 243000000000001 becomes 243 000000000001.
        QCOMPARE(bannerState->numberText(), QStringLiteral("243 000000000001"));

        const QVariantList rows = rowsOf(root);
        // Six rows are served and acc-5 drops out, so indexes 0 to 4 are acc-1, ent-1, acc-3,
        // acc-4 and acc-6.
        QCOMPARE(rows.size(), 5); // the candidate without spend right is left out
        const QVariantMap active = rows.at(0).toMap();
        QVERIFY(active.value("active").toBool());
        QCOMPARE(active.value("numberLine").toString(), QStringLiteral("243 000000000001 · Compte personnel"));
        // Balances get two decimals, a decimal comma and grouped thousands: "125.5" reads 125,50
        // and "35000" reads 35 000,00.
        QCOMPARE(active.value("balancesLine").toString(), QStringLiteral("125,50 USD  |  35 000,00 CDF"));
        QCOMPARE(rows.at(1).toMap().value("numberLine").toString(), QStringLiteral("243 000000000001 · Compte entreprise"));
        // A frozen account has its status added to the line, while an active one shows none.
        QCOMPARE(rows.at(2).toMap().value("numberLine").toString(), QStringLiteral("243 000000000003 · Compte personnel · Gelé"));
        // Frozen and reserved differ here: the frozen card can still be chosen, the reserved one
        // cannot.
        QVERIFY(rows.at(2).toMap().value("enabled").toBool());
        QVERIFY(!rows.at(3).toMap().value("enabled").toBool());
        // Without a label the card falls back to a general title, and without positions its
        // balance line is empty.
        QCOMPARE(rows.at(4).toMap().value("title").toString(), QStringLiteral("Compte Zorvane"));
        QCOMPARE(rows.at(4).toMap().value("balancesLine").toString(), QString());
        harness.saveScreenshot(QStringLiteral("money_accounts_sheet_") + mode);
        // No name or number line of a card loses its end, even in this
        // narrow window.
        const QList<QQuickItem *> lists = itemsNamed(root, QStringLiteral("money-accounts-list"));
        QVERIFY(!lists.isEmpty());
        // A work list replaces recursion: items are taken from the front and their children added
        // at the end, until every item under the first list has been seen.
        QList<QQuickItem *> pending{lists.first()};
        int texts = 0;
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            pending.append(item->childItems());
            // Hidden and empty texts are skipped, since their truncated flag says nothing about
            // what the user can read.
            if (item->inherits("QQuickText") && item->isVisible() && !item->property("text").toString().isEmpty()) {
                ++texts;
                QVERIFY2(!item->property("truncated").toBool(), qPrintable(item->property("text").toString()));
            }
        }
        // Guards the loop above: had it found no text items, it would have passed without checking
        // anything.
        QVERIFY(texts > 5);

        // A failed refresh shows its text under the introduction.
        f.service.on("GET", "/v1/money/bootstrap", FakeResponse::raw(503, R"({"error":"Maintenance"})"));
        // The service now answers 503, and this refresh comes after a good load. The error item
        // must become visible on a page that already shows accounts.
        runTask(f.provider.refresh(false));
        QVERIFY(harness.render(420, 760));
        QVERIFY(root->findChild<QQuickItem *>(QStringLiteral("money-accounts-error"))->isVisible());
        harness.saveScreenshot(QStringLiteral("money_accounts_error_") + mode);
        // Comes last, so that it covers warnings from every render and provider change above.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void cardsAndCreation()
    {
        Fixture f;
        serveFour(f);
        f.bindAndLoad();
        MoneyAccountsSheetState state;
        state.setProvider(&f.provider);
        QSignalSpy closes(&state, &MoneyAccountsSheetState::closeRequested);
        // Forgets the bootstrap request of the load, so that the count of zero below speaks only
        // of the chosen card.
        f.service.clearRequests();

        // The active card closes the sheet without a request.
        state.choose(QStringLiteral("acc-1"));
        QCOMPARE(closes.size(), 1);
        QCOMPARE(f.service.requests().size(), 0);

        // Another card switches, then closes.
        f.service.on("POST", "/v1/money/context", wrapped(context(QStringLiteral("acc-3"), 4)));
        state.choose(QStringLiteral("acc-3"));
        // The close comes only once the service has answered the switch, so the second signal is
        // awaited rather than read at once.
        QTRY_COMPARE(closes.size(), 2);
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-3"));

        // The dialog's rule: a name and exactly four digits.
        QVERIFY(!state.canSubmitCreation(QStringLiteral("   "), QStringLiteral("1234")));
        QVERIFY(!state.canSubmitCreation(QStringLiteral("Épargne"), QStringLiteral("123")));
        QVERIFY(state.canSubmitCreation(QStringLiteral("Épargne"), QStringLiteral("1234")));
        // The first argument is the text already accepted, the second the new input. A letter
        // brings back the earlier text, so "12a" gives "12", and a fifth digit is not taken, so
        // "12345" gives "1234".
        QCOMPARE(state.filterPin(QStringLiteral("12"), QStringLiteral("12a")), QStringLiteral("12"));
        QCOMPARE(state.filterPin(QStringLiteral("1234"), QStringLiteral("12345")), QStringLiteral("1234"));

        // An opening whose outcome is unknown: the next attempt reuses its key;
        // after a definitive answer a new key is made.
        f.service.on("POST", "/v1/money/accounts", FakeResponse::dropped());
        state.beginCreation();
        state.submitCreation(QStringLiteral(" Épargne "), QStringLiteral("1234"));
        // The request is awaited first and the end of busy second. The count shows that the
        // attempt reached the service, and busy falling shows that its answer was handled before
        // the next attempt starts.
        QTRY_COMPARE(f.service.countOf("POST", "/v1/money/accounts"), 1);
        QTRY_VERIFY(!state.busy());
        QCOMPARE(state.errorText(), MoneyAccountsProvider::createUncertainText);
        f.service.on("POST", "/v1/money/accounts", FakeResponse::json(201, QJsonObject{{"success", true}}));
        state.beginCreation();
        // The 201 settles the opening that was left uncertain, so the key is used up here and the
        // third attempt must bring another.
        state.submitCreation(QStringLiteral("Épargne"), QStringLiteral("1234"));
        QTRY_COMPARE(f.service.countOf("POST", "/v1/money/accounts"), 2);
        QTRY_VERIFY(!state.busy());
        f.service.on("POST", "/v1/money/accounts", FakeResponse::raw(400, R"({"error":"Nom déjà pris"})"));
        state.beginCreation();
        state.submitCreation(QStringLiteral("Épargne"), QStringLiteral("1234"));
        QTRY_COMPARE(f.service.countOf("POST", "/v1/money/accounts"), 3);
        QTRY_VERIFY(!state.busy());
        const QList<RecordedRequest> posts = f.service.requestsTo("POST", "/v1/money/accounts");
        // The key of the lost attempt is the reference: the second request must repeat it, so that
        // one opening cannot become two accounts, and the third must differ.
        const QString firstKey = posts.at(0).json().value("idempotency_key").toString();
        QCOMPARE(posts.at(0).json().value("label").toString(), QStringLiteral("Épargne"));
        QCOMPARE(posts.at(1).json().value("idempotency_key").toString(), firstKey);
        QVERIFY(posts.at(2).json().value("idempotency_key").toString() != firstKey);

        // A sheet whose holder was rebound meanwhile abandons the opening.
        state.beginCreation();
        // The user is the same but the session epoch is one higher, and the change falls between
        // the start of the creation and its submission.
        f.provider.bindActor(QStringLiteral("user-1"), false, false, f.http.sessionEpoch() + 1);
        QTRY_VERIFY(!f.provider.isLoading());
        state.submitCreation(QStringLiteral("Épargne"), QStringLiteral("1234"));
        // A request that must not happen cannot be awaited, so a fixed pause gives a stray one
        // time to arrive before the count is read.
        QTest::qWait(100);
        QCOMPARE(f.service.countOf("POST", "/v1/money/accounts"), 3);
    }

    void switcherOpensTheSheet()
    {
        Fixture f;
        serveFour(f);
        f.bindAndLoad();
        Harness harness(false);
        QQuickItem *root = harness.loadInline(page);
        QVERIFY(root);
        root->setProperty("accounts", QVariant::fromValue<QObject *>(&f.provider));
        QVERIFY(harness.render(420, 760));
        QQuickItem *switcher = root->findChild<QQuickItem *>(QStringLiteral("switcher"));
        QVERIFY(switcher);
        // openSheet is a QML function, called by name. The call returns false if the switcher has
        // no such function, which fails the test here.
        QVERIFY(QMetaObject::invokeMethod(switcher, "openSheet"));
        // Leaves time for the sheet to slide in before the screenshot is taken.
        QTest::qWait(400);
        QVERIFY(harness.render(420, 760));
        harness.saveScreenshot(QStringLiteral("money_accounts_drawer_light"));
        int lists = 0;
        // The opened sheet lies over the page and not inside it, so the search starts from every
        // child of the window's content item.
        for (QQuickItem *item : harness.window().contentItem()->childItems())
            lists += item->findChildren<QQuickItem *>(QStringLiteral("money-accounts-list")).size();
        QCOMPARE(lists, 2); // the page's and the opened sheet's
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The sheets over the window's overlay: the banner's and the switcher's
    // are made once whatever the number of openings, and go with the page
    // that holds them (each opening had made one more, kept for the session).
    void sheetsAreKeptOnceAndGoWithTheirPage()
    {
        Fixture f;
        serveFour(f);
        f.bindAndLoad();
        Harness harness(false);
        // The shown property switches the Loader, so the banner and the switcher can be destroyed
        // while the root and the window live on.
        QQuickItem *root = harness.loadInline(
            "import QtQuick\nimport Zorvane.Accounts\n"
            "Item {\n property QtObject accounts: null\n property alias shown: loader.active\n"
            " Loader { id: loader; anchors.fill: parent\n"
            "  sourceComponent: Column { MoneyAccountContextBanner { objectName: \"banner\"; width: 400; provider: accounts }\n"
            "   MoneyAccountSwitcher { objectName: \"switcher\"; provider: accounts } } } }\n");
        QVERIFY(root);
        root->setProperty("accounts", QVariant::fromValue<QObject *>(&f.provider));
        QVERIFY(harness.render(420, 760));
        // Counts the drawers held by the window's overlay, open or closed. It goes through the
        // QObject children, because a drawer is a popup object and not a visual item.
        auto sheets = [&] {
            int count = 0;
            for (QQuickItem *layer : harness.window().contentItem()->childItems()) {
                if (!layer->inherits("QQuickOverlay"))
                    continue;
                for (QObject *child : layer->children())
                    count += child->inherits("QQuickDrawer") ? 1 : 0;
            }
            return count;
        };
        for (const char *name : {"banner", "switcher"}) {
            QQuickItem *opener = root->findChild<QQuickItem *>(QLatin1String(name));
            QVERIFY2(opener, name);
            for (int i = 0; i < 3; ++i) {
                // Two openers with three openings each make six calls; a sheet made per opening
                // would leave six drawers instead of two.
                QVERIFY(QMetaObject::invokeMethod(opener, "openSheet"));
                QTest::qWait(50);
                // Closing a sheet ends its opening's animation, whose timer
                // the overlay holds: the sheets are found first, then closed.
                QList<QPointer<QObject>> open;
                for (QQuickItem *layer : harness.window().contentItem()->childItems()) {
                    for (QObject *child : layer->children()) {
                        if (child->inherits("QQuickDrawer"))
                            open.append(child);
                    }
                }
                // The pointers are guarded, because closing one sheet may destroy another: a
                // destroyed one reads as null and is skipped.
                for (const QPointer<QObject> &sheet : open) {
                    if (sheet)
                        QMetaObject::invokeMethod(sheet, "close");
                }
                QTest::qWait(50);
            }
        }
        QCOMPARE(sheets(), 2);
        // Unloads the content that owns both sheets. The count is awaited because the destruction
        // may finish only in a later turn of the event loop.
        root->setProperty("shown", false);
        QTRY_COMPARE(sheets(), 0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Given by the module, the switcher fills the header and the banner the
    // focused flows, over the application's holder.
    void shellSlotsShowTheAccount_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shellSlotsShowTheAccount()
    {
        QFETCH(bool, dark);
        Fixture f;
        f.serveTwoAccounts();
        // The application gets the fixture's HTTP client, so its own provider talks to the fake
        // service with the signed-in session of user-1.
        WalletApp app(nullptr, &f.http);
        zorvaneProvideHolders_accounts(app);
        // The slot is filled by the call just above, so the order matters. This provider, and not
        // the fixture's own, is the one bound and loaded here.
        auto *provider = app.holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
        QVERIFY(provider);
        provider->bindActor(QStringLiteral("user-1"), false, false, f.http.sessionEpoch());
        QTRY_VERIFY(!provider->isLoading());

        Harness harness(dark);
        // The page names neither a banner, a switcher nor a provider. It only asks for context
        // banners and header buttons, so what appears must come from the slots.
        QQuickItem *root = harness.loadInline(
            "import QtQuick\nimport QtQuick.Controls\nimport Zorvane.Widgets\n"
            "FocusedFlowScaffold {\n title: \"Envoyer de l’argent\"\n showContextBanners: true\n"
            " actions: [ HeaderActionButtons { sessionReady: true } ]\n"
            " Label { text: \"Montant\"; anchors.centerIn: parent }\n}\n");
        QVERIFY(root);
        QVERIFY(harness.render(420, 400));
        // A pause and a second render let content that is created after the first frame take its
        // place in the layout.
        QTest::qWait(100);
        QVERIFY(harness.render(420, 400));
        // The search covers the whole window through the visual tree. Exactly one banner is
        // expected, so a slot filled twice would fail as well.
        const QList<QQuickItem *> banners = itemsNamed(harness.window().contentItem(), QStringLiteral("money-account-banner"));
        QCOMPARE(banners.size(), 1);
        QVERIFY(banners.first()->isVisible());
        QVERIFY(banners.first()->height() > 0);
        QCOMPARE(itemsNamed(harness.window().contentItem(), QStringLiteral("money-account-switcher")).size(), 1);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        harness.saveScreenshot(QStringLiteral("money_account_focused_flow_") + mode);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// These tests open Quick windows, so they need the full GUI application rather than the core one.
QTEST_MAIN(TestAccountsQml)
#include "tst_accounts_qml.moc"
