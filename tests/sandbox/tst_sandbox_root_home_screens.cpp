// The root home against the real sandbox program: root@ opens his
// dashboard, whose counters and recent operations come from the demo
// world; every link of its six sections either opens its screen or stays
// greyed when the tool has no screen yet; the tool catalog opens each of
// its tools, with their indicators, and finds the rule tools by "regles";
// the daily activity charts read the demo month; the wallet shortcuts, the
// services page, the header menu and the switch of homes lead where they
// say; a setting is edited and saved; and Bintou's change of e-mail address is taken in charge with
// a note and root's PIN, the change then reading "En cours".

#include "sandbox/sandbox_screens.h"

#include "operators/root/workspace/root_dashboard_screen_state.h"
#include "operators/root/workspace/root_home_hub.h"
#include "operators/root/workspace/root_settings_screen_state.h"
#include "operators/root/workspace/root_modules_screen_state.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/route_table.h"
#include "widgets/main_navigation_shell_state.h"

#include <QTest>

using namespace sandbox_demo;

namespace {

const QString bintouChange = QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000b001");

QString homeRoutePath(const QString &location)
{
    return location.section(u'?', 0, 0);
}

} // namespace

class TestSandboxRootHomeScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-home")};

    QQuickItem *named(const QString &name) const
    {
        QQuickItem *item = nullptr;
        const bool found = QTest::qWaitFor(
            [&] { return (item = SandboxScreens::itemNamed(screens_.window()->contentItem(), name)); }, zorvane::testing::waitBudget(20000));
        return found ? item : nullptr;
    }

    bool opened(const QString &path) const
    {
        return QTest::qWaitFor([&] {
            return homeRoutePath(screens_.location()) == path && !screens_.showsText(QStringLiteral("Page introuvable"));
        }, zorvane::testing::waitBudget(15000));
    }

    RootDashboardScreenState *home()
    {
        screens_.router()->go(QStringLiteral("/root"));
        return opened(QStringLiteral("/root")) ? screens_.waitForShown<RootDashboardScreenState>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(root));
        screens_.window()->resize(1280, 900);
    }
    void cleanupTestCase() { screens_.stop(); }

    void dashboardAndItsLinks()
    {
        RootDashboardScreenState *state = home();
        QVERIFY2(state, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Tableau de bord")));
        QTRY_VERIFY_WITH_TIMEOUT(state->statistics().value(0).toMap().value(QStringLiteral("value")).toString() != u"Indisponible",
                                 15000);
        QCOMPARE(state->band(), QStringLiteral("none"));
        // The demo world's operations, or that it has none yet: never "unavailable".
        QVERIFY(!state->recent().isEmpty() || state->recentEmptyText() == u"Aucune opération récente");
        for (const QVariant &tile : state->statistics())
            QVERIFY2(tile.toMap().value(QStringLiteral("value")).toString() != u"Indisponible",
                     qPrintable(tile.toMap().value(QStringLiteral("label")).toString()));
        screens_.screenshot(QStringLiteral("home"));
        state->setCurrentTab(6);
        QVERIFY(screens_.waitForText(QStringLiteral("Utilisateurs")));
        // The month of daily activity: one chart per currency, each point an
        // observed day (the day without operations is not drawn).
        QVERIFY(screens_.waitForText(QStringLiteral("Activité journalière")));
        for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
            QQuickItem *chart = named(QStringLiteral("root-daily-chart-") + currency);
            QVERIFY2(chart && chart->isVisible(), qPrintable(currency + u'\n' + screens_.screenText()));
            QVariantList points;
            QVERIFY(QMetaObject::invokeMethod(chart, "points", Q_RETURN_ARG(QVariantList, points)));
            QVERIFY2(points.size() >= (currency == u"USD" ? 25 : 12), qPrintable(QString::number(points.size())));
            QVERIFY(points.size() < 30);
        }
        QVERIFY(!screens_.showsText(QStringLiteral("Certaines observations sont incomplètes et ne sont pas tracées.")));
        screens_.screenshot(QStringLiteral("statistics"));
        state->setCurrentTab(7);
        QVERIFY(screens_.waitForText(QStringLiteral("Activités récentes")));
        // Each row names its kind and, when it has one, its holder: never
        // an empty dash pair nor a bare dash; a Mobile Money deposit names
        // the person whose account it credited.
        for (const QVariant &row : state->recent()) {
            const QString title = row.toMap().value(QStringLiteral("title")).toString();
            QVERIFY2(!title.endsWith(u'-') && !title.contains(QStringLiteral(" - -")) && !title.startsWith(u'-'),
                     qPrintable(title));
            if (title.startsWith(QStringLiteral("Dépôt Mobile Money")))
                QVERIFY2(title.contains(QStringLiteral(" - ")), qPrintable(title));
        }
        screens_.screenshot(QStringLiteral("recent"));

        // Every link of the six sections: an available one opens its screen.
        const QStringList sections = RootHomeHub::tabTitles().mid(0, 6);
        for (int tab = 0; tab < sections.size(); ++tab) {
            const QVariantList links = RootHomeHub::sectionLinks(sections.at(tab));
            for (const QVariant &entry : links) {
                const QVariantMap link = entry.toMap();
                if (!link.value(QStringLiteral("available")).toBool())
                    continue;
                state = home();
                QVERIFY(state);
                state->setCurrentTab(tab);
                const QString route = link.value(QStringLiteral("route")).toString();
                QQuickItem *row = named(QStringLiteral("root-home-link-") + route);
                QVERIFY2(row, qPrintable(route));
                QVERIFY(QMetaObject::invokeMethod(row, "clicked"));
                QVERIFY2(opened(route), qPrintable(route + QStringLiteral(" → ") + screens_.location() + u'\n' + screens_.screenText()));
                screens_.screenshot(QStringLiteral("link-") + QString(route).replace(u'/', u'_'));
            }
        }
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void catalogOpensEachTool()
    {
        screens_.router()->go(QStringLiteral("/root/modules"));
        QVERIFY(opened(QStringLiteral("/root/modules")));
        RootModulesScreenState *catalog = screens_.waitForShown<RootModulesScreenState>();
        QVERIFY(catalog);
        // The 47 tools: those whose screen exists open it, the others stay
        // greyed and open nothing.
        QStringList routes;
        int listed = 0;
        for (const QVariant &section : catalog->sections())
            for (const QVariant &entry : section.toMap().value(QStringLiteral("rows")).toList()) {
                const QVariantMap row = entry.toMap();
                const QString route = row.value(QStringLiteral("route")).toString();
                ++listed;
                QCOMPARE(row.value(QStringLiteral("available")).toBool(), ScreenCatalogue::opens(route));
                if (row.value(QStringLiteral("available")).toBool())
                    routes.append(route);
            }
        QVERIFY2(listed >= 47, qPrintable(QString::number(listed)));
        QVERIFY2(routes.contains(QStringLiteral("/root/settings")), qPrintable(routes.join(u'\n')));
        // The indicators of the demo world: a tool whose sources answered
        // shows its count.
        auto rowOf = [catalog](const QString &route) {
            for (const QVariant &section : catalog->sections())
                for (const QVariant &entry : section.toMap().value(QStringLiteral("rows")).toList())
                    if (entry.toMap().value(QStringLiteral("route")) == route)
                        return entry.toMap();
            return QVariantMap();
        };
        for (const QString &route : {QStringLiteral("/root/validations"), QStringLiteral("/root/work-queue"),
                                     QStringLiteral("/root/support"), QStringLiteral("/root/users")}) {
            QVERIFY2(QTest::qWaitFor([&] { return !rowOf(route).value(QStringLiteral("unavailable")).toBool(); }, zorvane::testing::waitBudget(25000)),
                     qPrintable(route));
            QVERIFY2(!rowOf(route).value(QStringLiteral("count")).toString().isEmpty(), qPrintable(route));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!catalog->loading(), 25000);
        screens_.screenshot(QStringLiteral("catalog-indicators"));
        // A tool's count and its chevron share the card's line, the count
        // first, at 1 440 pixels as in a narrow window.
        for (const int width : {1440, 900, 420}) {
            screens_.window()->resize(width, 900);
            QTest::qWait(300);
            QList<QQuickItem *> chips;
            SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("root-tool-count"), chips);
            int seen = 0;
            for (QQuickItem *chip : std::as_const(chips)) {
                if (!chip->isVisible())
                    continue;
                QQuickItem *line = chip->parentItem();
                QQuickItem *chevron = SandboxScreens::itemNamed(line, QStringLiteral("root-tool-chevron"));
                if (!chevron || !chevron->isVisible())
                    continue;
                ++seen;
                const QRectF c = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
                const QRectF v = chevron->mapRectToScene(QRectF(0, 0, chevron->width(), chevron->height()));
                QVERIFY2(qAbs(c.center().y() - v.center().y()) < 2 && c.right() <= v.left() + 0.5,
                         qPrintable(QStringLiteral("%1 px: the count at %2,%3 and the chevron at %4,%5")
                                        .arg(width).arg(c.x()).arg(c.y()).arg(v.x()).arg(v.y())));
            }
            QVERIFY2(seen > 0, qPrintable(QString::number(width)));
            screens_.screenshot(QStringLiteral("catalog-") + QString::number(width));
        }
        screens_.window()->resize(1280, 900);
        // "regles" finds the four rule tools (the agency rules among them),
        // without accents or case.
        catalog->setQuery(QStringLiteral("regles"));
        QCOMPARE(catalog->countText(), QStringLiteral("4 outil(s) disponible(s)"));
        QVERIFY(screens_.waitForText(QStringLiteral("Règles métier")));
        screens_.screenshot(QStringLiteral("catalog-regles"));
        catalog->setQuery(QString());
        // Its cards are built as they come into view: the list seen whole.
        SandboxScreens::scrollThrough(screens_.window()->contentItem());
        for (const QString &route : std::as_const(routes)) {
            QVERIFY2(ScreenCatalogue::opens(route), qPrintable(route));
            QQuickItem *row = named(QStringLiteral("root-tool-") + route);
            QVERIFY2(row, qPrintable(route));
            QVERIFY(QMetaObject::invokeMethod(row, "clicked"));
            QVERIFY2(opened(homeRoutePath(route)), qPrintable(route + QStringLiteral(" → ") + screens_.location()));
            screens_.router()->go(QStringLiteral("/root/modules"));
            QVERIFY(opened(QStringLiteral("/root/modules")));
        }
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // The wallet shortcuts of the home, "Services Zorvane", the header's
    // menu and the switch between the two homes.
    void walletShortcutsAndNavigation()
    {
        QVERIFY(home());
        QQuickItem *all = named(QStringLiteral("root-services-all"));
        QVERIFY2(all, qPrintable(screens_.screenText()));
        QVERIFY(QMetaObject::invokeMethod(all, "clicked"));
        QVERIFY2(opened(QStringLiteral("/root/services")), qPrintable(screens_.location()));
        QVERIFY(screens_.waitForText(QStringLiteral("Tous les services")));
        screens_.screenshot(QStringLiteral("services"));
        // The four operations open inside the root workspace, its sidebar
        // beside them, and back returns to the page they were opened from.
        for (const auto &[id, route] : {std::pair{"transfer", "/root/transfer"}, std::pair{"deposit", "/root/deposit"},
                                        std::pair{"withdraw", "/root/withdraw"}, std::pair{"qr", "/root/receive"}}) {
            QQuickItem *operation = named(QStringLiteral("root-primary-") + QLatin1String(id));
            QVERIFY2(operation, id);
            QVERIFY(QMetaObject::invokeMethod(operation, "clicked"));
            QVERIFY2(opened(QString::fromLatin1(route)), qPrintable(screens_.location()));
            QVERIFY2(QTest::qWaitFor([&] {
                MainNavigationShellState *nav = screens_.shown<MainNavigationShellState>();
                return nav && nav->rootSpace() && nav->sidebarVisible();
            }, zorvane::testing::waitBudget(5000)), route);
            QVERIFY2(!screens_.showsText(QStringLiteral("Page introuvable")), route);
            screens_.screenshot(QStringLiteral("services-") + QLatin1String(id));
            screens_.router()->pop();
            QVERIFY2(opened(QStringLiteral("/root/services")), qPrintable(screens_.location()));
        }

        // From the catalog, the menu marks "Tous les outils" and leads home.
        screens_.router()->go(QStringLiteral("/root/modules"));
        QVERIFY(opened(QStringLiteral("/root/modules")));
        QQuickItem *menu = named(QStringLiteral("root-workspace-menu"));
        QVERIFY2(menu, qPrintable(screens_.screenText()));
        QVERIFY(QMetaObject::invokeMethod(menu, "clicked"));
        QQuickItem *homeEntry = named(QStringLiteral("root-workspace-destination-/root"));
        QVERIFY(homeEntry);
        // A destination whose screen has not landed stays greyed.
        QQuickItem *legal = named(QStringLiteral("root-workspace-destination-/root/legal"));
        QVERIFY(legal);
        QCOMPARE(legal->isEnabled(), ScreenCatalogue::opens(QStringLiteral("/root/legal")));
        screens_.screenshot(QStringLiteral("workspace-menu"));
        QVERIFY(QMetaObject::invokeMethod(homeEntry, "triggered"));
        QVERIFY2(opened(QStringLiteral("/root")), qPrintable(screens_.location()));

        // The switcher: from the root home to the public home.
        QQuickItem *switcher = named(QStringLiteral("root-interface-switcher"));
        QVERIFY2(switcher, qPrintable(screens_.screenText()));
        QCOMPARE(switcher->property("toolTipText").toString(), QStringLiteral("Accueil public"));
        QVERIFY(QMetaObject::invokeMethod(switcher, "clicked"));
        QVERIFY2(opened(QStringLiteral("/dashboard")), qPrintable(screens_.location()));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void editAndSaveASetting()
    {
        RootDashboardScreenState *state = home();
        QVERIFY(state);
        state->setCurrentTab(5);
        QQuickItem *link = named(QStringLiteral("root-home-link-/root/settings"));
        QVERIFY(link);
        QVERIFY(QMetaObject::invokeMethod(link, "clicked"));
        QVERIFY(opened(QStringLiteral("/root/settings")));
        RootSettingsScreenState *settings = screens_.waitForShown<RootSettingsScreenState>();
        QVERIFY(settings);
        QTRY_VERIFY_WITH_TIMEOUT(!settings->isLoading(), 15000);
        QVERIFY2(settings->errorText().isEmpty(), qPrintable(settings->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Nom de la plateforme")));
        QVERIFY(screens_.showsText(QStringLiteral("Catalogue de simulation")));
        screens_.screenshot(QStringLiteral("settings"));
        // An invalid number is refused before anything is sent, then a valid one is saved.
        settings->edit(QStringLiteral("session_idle_minutes"), QStringLiteral("1e3"));
        settings->save();
        QCOMPARE(settings->fieldError(QStringLiteral("session_idle_minutes")),
                 QStringLiteral("Saisissez un entier entre 0 et 2147483647."));
        settings->edit(QStringLiteral("session_idle_minutes"), QStringLiteral("20"));
        QVERIFY(screens_.click(QStringLiteral("Enregistrer")));
        QVERIFY(screens_.waitForText(QStringLiteral("Paramètres sauvegardés avec succès.")));
        QTRY_VERIFY_WITH_TIMEOUT(!settings->isLoading() && settings->pendingCount() == 0, 15000);
        QCOMPARE(settings->currentText(QStringLiteral("session_idle_minutes")), QStringLiteral("20"));
        screens_.screenshot(QStringLiteral("settings-saved"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void reviewBintousChange()
    {
        RootDashboardScreenState *state = home();
        QVERIFY(state);
        // A root session that settles after sign-in starts the home again on
        // its first tab: the tab is chosen again until it holds. A list read
        // while the root session was still settling says it is unavailable:
        // "Réessayer" reads it again, as a person would press it.
        QVERIFY2(QTest::qWaitFor([&] {
            state->setCurrentTab(4);
            if (QQuickItem *retry = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                              QStringLiteral("root-critical-changes-retry")))
                QMetaObject::invokeMethod(retry, "clicked");
            return QTest::qWaitFor([&] {
                return state->currentTab() == 4
                    && SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                 QStringLiteral("root-critical-change-") + bintouChange);
            }, zorvane::testing::waitBudget(4000));
        }, zorvane::testing::waitBudget(40000)), qPrintable(screens_.screenText()));
        QQuickItem *row = named(QStringLiteral("root-critical-change-") + bintouChange);
        if (!row)
            screens_.screenshot(QStringLiteral("critical-changes-missing"));
        QVERIFY2(row, qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Changement d’adresse e-mail de Bintou")));
        screens_.screenshot(QStringLiteral("critical-changes"));
        QVERIFY(QMetaObject::invokeMethod(row, "opened"));
        QVERIFY(screens_.waitForText(QStringLiteral("Nouvelle adresse e-mail · bintou.kalala@exemple.cd")));
        QVERIFY(screens_.showsText(QStringLiteral("Examen · À examiner")));
        QVERIFY(screens_.showsText(QStringLiteral("(Kinshasa)")));
        // The change names its user by name and account number, never by an id.
        QVERIFY2(screens_.showsText(QStringLiteral("Utilisateur · Bintou Kalala · compte ") + bintou.accountNumber),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Origine de la modification · Bintou Kalala")));
        QVERIFY(!screens_.showsText(bintou.id));
        screens_.screenshot(QStringLiteral("critical-change"));

        QQuickItem *note = named(QStringLiteral("root-critical-change-note"));
        QVERIFY(note);
        note->setProperty("text", QStringLiteral("Titulaire joint par téléphone, vérification en cours."));
        QVERIFY(screens_.click(QStringLiteral("Prendre en charge")));
        QVERIFY(screens_.typePin(pin));
        // The review recorded, the dialog closes.
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Note d’examen")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("critical-change-reviewed"));

        // Opened again, the change reads "En cours" with the note in its history.
        row = named(QStringLiteral("root-critical-change-") + bintouChange);
        if (!row)
            screens_.screenshot(QStringLiteral("critical-change-missing-after-review"));
        QVERIFY2(row, qPrintable(screens_.screenText()));
        QVERIFY(QMetaObject::invokeMethod(row, "opened"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Examen · En cours")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Titulaire joint par téléphone, vérification en cours.")));
        QVERIFY(!screens_.showsText(QStringLiteral("Prendre en charge")));
        screens_.screenshot(QStringLiteral("critical-change-in-review"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRootHomeScreens)
#include "tst_sandbox_root_home_screens.moc"
