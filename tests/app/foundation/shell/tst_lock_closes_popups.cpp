// The lock, a sign-out and another user over open popups, with the
// application's root page and a running application object: every kind of
// popup the pages open (the accounts sheet made over the window's overlay
// with the creation dialog inside it, a bottom sheet, a dialog, a menu, a
// drop-down list, a tool tip) is closed before the pages they came from go,
// nothing of the session shows above the lock page, Escape and clicks there
// reach no dead sheet, and unlocking shows the page the lock covered again.
// Open, they write in the pages' font, not the window's (a plain Text in a
// dialog too), their veils darken the page in the theme's scrim however
// many are stacked, and the attached tool tip is the product's, its text
// shown as written.
// Run under the sanitizers as well (see scripts/sanitize.sh): the closing
// animation of a sheet over destroyed pages was a use after free.

#include "app/foundation/accounts/accounts_fixture.h"
#include "app/foundation/auth/manual_timer.h"
#include "app/foundation/auth/session_fixture.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_theme.h"

#include <QFont>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

using namespace AuthFixture;

namespace {

const QByteArray probeQml = R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Widgets
import Zorvane.Accounts
Item {
    anchors.fill: parent
    property alias accounts: switcher.provider
    MoneyAccountSwitcher { id: switcher }
    BottomSheet { id: sheet; heading: "Actions"; Label { text: "Une action" } }
    ContextualInfoDialog { id: info }
    Menu { id: menu; MenuItem { text: "Une entrée" } }
    ZorvaneComboBox { id: combo; y: 120; width: 200; label: "Devise"; model: ["USD", "CDF"] }
    ToolTip { id: tip; text: "Une astuce"; timeout: -1 }
    Dialog { id: plain; modal: true; Text { objectName: "probe-plain-text"; text: "Un texte" } }
    Button { id: tipped; objectName: "probe-tipped"; y: 200; text: "Aide"; ToolTip.text: "Une <b>aide</b>" }
    readonly property var sharedTip: tipped.ToolTip.toolTip
    function openAll() {
        plain.open()
        tipped.ToolTip.show(tipped.ToolTip.text, -1)
        switcher.openSheet()
        sheet.open()
        info.show("Un message", "Aide")
        menu.open()
        combo.popup.open()
        tip.open()
    }
}
)";

// The popups under the window's content (its overlay included).
QList<QObject *> popupsUnder(QQuickWindow &window)
{
    QList<QObject *> found;
    QList<QObject *> pending{window.contentItem()};
    QSet<QObject *> seen;
    while (!pending.isEmpty()) {
        QObject *object = pending.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (object->inherits("QQuickPopup"))
            found.append(object);
        pending.append(object->children());
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                pending.append(child);
        }
        if (object->inherits("QQuickPopup")) {
            if (auto *content = qvariant_cast<QQuickItem *>(object->property("contentItem")))
                pending.append(content);
        }
    }
    return found;
}

QStringList shownPopups(QQuickWindow &window)
{
    QStringList shown;
    for (QObject *popup : popupsUnder(window)) {
        if (popup->property("visible").toBool())
            shown << QString::fromLatin1(popup->metaObject()->className()) + QLatin1Char(' ') + popup->objectName();
    }
    return shown;
}

} // namespace

class TestLockClosesPopups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sessionChangesCloseEveryPopup_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("inactivity lock") << QStringLiteral("lock");
        QTest::newRow("sign-out") << QStringLiteral("sign-out");
        QTest::newRow("another user") << QStringLiteral("user");
    }
    void sessionChangesCloseEveryPopup()
    {
        QFETCH(QString, change);
        AccountsFixture::Fixture accounts;
        const QJsonObject one = AccountsFixture::row(QStringLiteral("acc-1"), QStringLiteral("Compte courant"));
        accounts.service.on("GET", "/v1/money/bootstrap",
                            AccountsFixture::wrapped(AccountsFixture::bootstrap(
                                QJsonArray{one}, AccountsFixture::context(QStringLiteral("acc-1"), 3, one))));
        accounts.bindAndLoad();
        QTRY_VERIFY(!accounts.provider.isLoading());

        FakeWalletService service;
        service.start();
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        service.on("POST", "/auth/login", FakeResponse::json(signInReply(QStringLiteral("u-1"), "individual")));
        service.on("GET", "/auth/profile", FakeResponse::json(profileReply(QStringLiteral("u-1"), "individual")));
        service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));

        QmlHarness harness;
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider *theme = ThemeProvider::forEngine(&harness.engine());
        // The dark theme, where the style's own veils were pale.
        theme->setMode(ThemeProvider::Mode::Dark);
        ManualTimers timers;
        WalletApp app(theme, &client);
        app.provide(HolderSlot::auth, [&](WalletApp &a) -> QObject * {
            return new AuthProvider(client, timers.factory(), &a);
        });
        app.startRouterHost();
        AppRouter *router = app.router();
        QVERIFY(router);
        router->start(std::nullopt);
        AuthProvider *auth = app.authProvider();
        QTRY_VERIFY_WITH_TIMEOUT(auth->isInitialized(), 5000);
        QVERIFY(runTask(auth->login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123"))));
        const QString page = QStringLiteral("/settings");
        router->go(page);
        QCOMPARE(router->location(), page);

        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/Main.qml")));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 760));
        QQuickItem *shell = QmlHarness::findNamed(root, QStringLiteral("main-navigation-shell"));
        QVERIFY2(shell, "the page is not inside the navigation shell");
        // A spot of the page at the right edge that no popup covers.
        const QPoint bare(414, 300);
        const QColor pageColour = harness.window().grabWindow().pixelColor(bare);

        // The popups belong to the page, as a screen's own would: made in
        // its context, destroyed with it.
        QQmlComponent component(&harness.engine());
        component.setData(probeQml, QUrl(QStringLiteral("qrc:/test/PopupProbe.qml")));
        QQmlContext *context = new QQmlContext(harness.engine().rootContext(), shell);
        QObject *created = component.beginCreate(context);
        QVERIFY2(created, qPrintable(component.errorString()));
        auto *probe = qobject_cast<QQuickItem *>(created);
        probe->setParent(shell);
        probe->setParentItem(shell);
        probe->setProperty("accounts", QVariant::fromValue<QObject *>(&accounts.provider));
        component.completeCreate();
        QVERIFY(QMetaObject::invokeMethod(probe, "openAll"));
        QVERIFY(harness.render(420, 760));
        // The accounts sheet's creation dialog, opened from inside it.
        QObject *creation = nullptr;
        QTRY_VERIFY((creation = root->window()->contentItem()->findChild<QObject *>(
                         QStringLiteral("money-accounts-create-dialog"))));
        QVERIFY(QMetaObject::invokeMethod(creation, "open"));
        QTRY_VERIFY(shownPopups(harness.window()).size() >= 7);
        QTest::qWait(400); // their opening transitions
        QVERIFY(harness.render(420, 760));
        // Over the window's overlay, outside the root page, they still
        // write in the pages' font.
        const QString family = root->property("font").value<QFont>().family();
        QVERIFY(!family.isEmpty());
        for (QObject *popup : popupsUnder(harness.window())) {
            if (popup->property("visible").toBool())
                QCOMPARE(popup->property("font").value<QFont>().family(), family);
        }
        QQuickItem *plainText = nullptr;
        for (QObject *popup : popupsUnder(harness.window())) {
            auto *content = qvariant_cast<QQuickItem *>(popup->property("contentItem"));
            if (!plainText && content)
                plainText = QmlHarness::findNamed(content, QStringLiteral("probe-plain-text"));
        }
        QVERIFY(plainText);
        QCOMPARE(plainText->property("font").value<QFont>().family(), family);
        // Seven modal veils over the page: in the theme's colour, and the
        // page beneath them darker than it was, not paler.
        const QColor veil = ZorvaneTheme::forEngine(&harness.engine())->veil();
        int veils = 0;
        for (QQuickItem *item : root->window()->contentItem()->childItems()) {
            for (QQuickItem *child : item->childItems()) {
                if (child->inherits("QQuickRectangle") && child->parentItem()->inherits("QQuickOverlay")) {
                    QCOMPARE(child->property("color").value<QColor>(), veil);
                    ++veils;
                }
            }
        }
        QVERIFY2(veils >= 3, qPrintable(QString::number(veils)));
        const QColor veiled = harness.window().grabWindow().pixelColor(bare);
        QVERIFY2(veiled.lightness() < pageColour.lightness(),
                 qPrintable(veiled.name() + QStringLiteral(" over ") + pageColour.name()));
        // The attached tool tip: on the theme's card, its text as written.
        QObject *shared = probe->property("sharedTip").value<QObject *>();
        QVERIFY(shared);
        QVERIFY(shared->property("visible").toBool());
        auto *tipText = qvariant_cast<QQuickItem *>(shared->property("contentItem"));
        QVERIFY(tipText);
        QCOMPARE(tipText->property("text").toString(), QStringLiteral("Une <b>aide</b>"));
        QCOMPARE(tipText->property("textFormat").toInt(), int(Qt::PlainText));
        auto *tipCard = qvariant_cast<QQuickItem *>(shared->property("background"));
        QVERIFY(tipCard);
        // Both drawn in the tip, its text inside its card.
        QVERIFY(tipCard->parentItem() && tipCard->parentItem()->inherits("QQuickPopupItem"));
        QCOMPARE(tipText->parentItem(), tipCard->parentItem());
        const QRectF card = tipCard->mapRectToScene(QRectF(0, 0, tipCard->width(), tipCard->height()));
        const QRectF words = tipText->mapRectToScene(QRectF(0, 0, tipText->width(), tipText->height()));
        QVERIFY2(card.contains(words.center()) && card.width() > 40,
                 qPrintable(QStringLiteral("text at %1,%2 in a card at %3,%4 %5×%6").arg(words.center().x()).arg(words.center().y())
                                .arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())));
        QCOMPARE(tipCard->property("color").value<QColor>(), ZorvaneTheme::forEngine(&harness.engine())->palette().surfaceAlt);
        harness.saveScreenshot(QStringLiteral("lock-popups-open-") + change);
        QPointer<QQuickItem> probeAlive(probe);

        if (change == u"lock") {
            auth->lock();
            QCOMPARE(router->location(), QStringLiteral("/security"));
        } else if (change == u"sign-out") {
            runTask(auth->logout());
            QCOMPARE(router->location(), QStringLiteral("/login"));
        } else {
            runTask(auth->logout());
            service.on("POST", "/auth/login", FakeResponse::json(signInReply(QStringLiteral("u-2"), "individual", '2')));
            service.on("GET", "/auth/profile", FakeResponse::json(profileReply(QStringLiteral("u-2"), "individual")));
            QVERIFY(runTask(auth->login(QStringLiteral("bintou@example.cd"), QStringLiteral("Secret123"))));
        }
        // Closed at once, before the pages went: nothing above the new page.
        QCOMPARE(shownPopups(harness.window()), QStringList());
        QTRY_VERIFY(!probeAlive);
        QVERIFY(harness.render(420, 760));
        QCOMPARE(shownPopups(harness.window()), QStringList());
        harness.saveScreenshot(QStringLiteral("lock-popups-after-") + change);

        // Escape and clicks on the page that replaced them reach nothing
        // that was destroyed.
        harness.window().requestActivate();
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(210, 700));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(390, 30));
        QTest::qWait(50);
        QVERIFY(harness.render(420, 760));
        QCOMPARE(shownPopups(harness.window()), QStringList());

        if (change == u"lock") {
            auth->unlock();
            QCOMPARE(router->location(), page);
            QVERIFY(harness.render(420, 760));
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestLockClosesPopups)
#include "tst_lock_closes_popups.moc"
