// The access-denied page loaded offscreen: no QML warning, the refused
// location shown only when there is one, and the way back leading to the
// default home of the user's role. A screenshot of each state.

#include "foundation/shell/access_denied_screen_state.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_theme.h"
#include "widgets/widget_navigator.h"

#include "support/qml_harness.h"

#include <QColor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqml.h>

namespace {

const QUrl screenUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/AccessDeniedScreen.qml"));

// Searches the visual tree, where the header and the body live.
QQuickItem *findNamed(QQuickItem *root, const char *name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String(name))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

WidgetNavigator *navigatorOf(QQmlEngine &engine)
{
    return engine.singletonInstance<WidgetNavigator *>(qmlTypeId("Zorvane.Widgets", 1, 0, "WidgetNavigator"));
}

} // namespace

class TestAccessDeniedQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void page_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("routeLine");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("individual, refused root users")
            << QVariantMap{{"from", "/root/users"}, {"userType", "individual"}} << false
            << "Route demandée : /root/users" << "/dashboard" << "access-denied-route";
        QTest::newRow("admin, dark") << QVariantMap{{"from", "/root/finance"}, {"userType", "admin"}} << true
                                     << "Route demandée : /root/finance" << "/admin/users" << "access-denied-dark";
        QTest::newRow("superadmin") << QVariantMap{{"from", "/root"}, {"userType", " SuperAdmin "}} << false
                                    << "Route demandée : /root" << "/admin/users" << "";
        QTest::newRow("bank staff") << QVariantMap{{"from", "/agency/admin"}, {"userType", "bank_staff"}} << false
                                    << "Route demandée : /agency/admin" << "/bank" << "";
        QTest::newRow("bank admin") << QVariantMap{{"userType", "bank_admin"}} << false << "" << "/bank" << "";
        QTest::newRow("agency, no refused location") << QVariantMap{{"userType", "agency"}} << false << "" << "/agency"
                                                     << "access-denied-plain";
        QTest::newRow("agency admin, empty refused location")
            << QVariantMap{{"from", ""}, {"userType", "agency_admin"}} << false << "" << "/agency" << "";
        QTest::newRow("root") << QVariantMap{{"from", "/bank"}, {"userType", "root"}} << false
                              << "Route demandée : /bank" << "/dashboard" << "";
        QTest::newRow("no session") << QVariantMap{{"from", "/admin"}} << false << "Route demandée : /admin"
                                    << "/dashboard" << "";
    }

    void page()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(bool, dark);
        QFETCH(QString, routeLine);
        QFETCH(QString, home);
        QFETCH(QString, screenshot);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())
            ->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screenUrl, properties);
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));
        QML_VERIFY_NO_WARNINGS(harness);

        auto *state = page->property("screenState").value<AccessDeniedScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->routeLine(), routeLine);
        QQuickItem *route = findNamed(page, "access-denied-route");
        QVERIFY(route);
        QCOMPARE(route->isVisible(), !routeLine.isEmpty());
        QCOMPARE(route->property("text").toString(), routeLine);
        QCOMPARE(findNamed(page, "access-denied-message")->property("text").toString(),
                 QString::fromUtf8("Vous n’avez pas l’autorisation d’accéder à cette page."));

        QQuickItem *lock = findNamed(page, "access-denied-lock");
        QVERIFY(lock);
        QCOMPARE(lock->property("color").value<QColor>(), ZorvaneTheme::forEngine(&harness.engine())->palette().danger);

        WidgetNavigator *navigator = navigatorOf(harness.engine());
        QVERIFY(navigator);
        QSignalSpy went(navigator, &WidgetNavigator::goRequested);
        QSignalSpy pushed(navigator, &WidgetNavigator::pushRequested);
        state->goBack();
        QCOMPARE(went.count(), 1);
        QCOMPARE(went.first().first().toString(), home);
        QCOMPARE(pushed.count(), 0);

        if (!screenshot.isEmpty())
            QVERIFY(!harness.saveScreenshot(screenshot).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The button itself: a click asks for the role's home, and the page
    // follows a change of the refused location.
    void backButtonAndLiveInputs()
    {
        QmlHarness harness;
        QQuickItem *page = harness.load(screenUrl, {{"from", "/root/users"}, {"userType", "bank_staff"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));

        QQuickItem *button = findNamed(page, "access-denied-back");
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), QString::fromUtf8("Retour à un espace autorisé"));
        QSignalSpy went(navigatorOf(harness.engine()), &WidgetNavigator::goRequested);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(went.count(), 1);
        QCOMPARE(went.first().first().toString(), QStringLiteral("/bank"));

        page->setProperty("from", QStringLiteral("/merchant/api-keys"));
        QCOMPARE(findNamed(page, "access-denied-route")->property("text").toString(),
                 QStringLiteral("Route demandée : /merchant/api-keys"));
        page->setProperty("from", QString());
        QVERIFY(!findNamed(page, "access-denied-route")->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestAccessDeniedQml)
#include "tst_access_denied_qml.moc"
