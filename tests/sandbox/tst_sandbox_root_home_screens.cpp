// The root home against the real sandbox program: root@ opens his
// dashboard, whose counters and recent operations come from the demo
// world; every link of its six sections either opens its screen or stays
// greyed when the tool has no screen yet; the tool catalog opens each of
// its tools; a setting is edited and saved; and Bintou's change of e-mail address is taken in charge with
// a note and root's PIN, the change then reading "En cours".

#include "sandbox/sandbox_screens.h"

#include "root/root_dashboard_screen_state.h"
#include "root/root_home_hub.h"
#include "root/root_settings_screen_state.h"
#include "appearance/root_modules_screen_state.h"
#include "shell/app_router.h"
#include "shell/route_table.h"

#include <QtTest>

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
            [&] { return (item = SandboxScreens::itemNamed(screens_.window()->contentItem(), name)); }, 10000);
        return found ? item : nullptr;
    }

    bool opened(const QString &path) const
    {
        return QTest::qWaitFor([&] {
            return homeRoutePath(screens_.location()) == path && !screens_.showsText(QStringLiteral("Page introuvable"));
        }, 15000);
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
        screens_.screenshot(QStringLiteral("statistics"));
        state->setCurrentTab(7);
        QVERIFY(screens_.waitForText(QStringLiteral("Activités récentes")));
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
        QStringList routes;
        for (const QVariant &section : catalog->sections())
            for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList())
                routes.append(row.toMap().value(QStringLiteral("route")).toString());
        QVERIFY2(routes.contains(QStringLiteral("/root/settings")), qPrintable(routes.join(u'\n')));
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
        state->setCurrentTab(4);
        QQuickItem *row = named(QStringLiteral("root-critical-change-") + bintouChange);
        QVERIFY2(row, qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Changement d’adresse e-mail de Bintou")));
        screens_.screenshot(QStringLiteral("critical-changes"));
        QVERIFY(QMetaObject::invokeMethod(row, "opened"));
        QVERIFY(screens_.waitForText(QStringLiteral("Nouvelle adresse e-mail · bintou.kalala@exemple.cd")));
        QVERIFY(screens_.showsText(QStringLiteral("Examen · À examiner")));
        QVERIFY(screens_.showsText(QStringLiteral("(Kinshasa)")));
        screens_.screenshot(QStringLiteral("critical-change"));

        QQuickItem *note = named(QStringLiteral("root-critical-change-note"));
        QVERIFY(note);
        note->setProperty("text", QStringLiteral("Titulaire joint par téléphone, vérification en cours."));
        QVERIFY(screens_.click(QStringLiteral("Prendre en charge")));
        QVERIFY(screens_.typePin(pin));
        // The review recorded, the dialog closes.
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Note d’examen")); }, 15000),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("critical-change-reviewed"));

        // Opened again, the change reads "En cours" with the note in its history.
        row = named(QStringLiteral("root-critical-change-") + bintouChange);
        QVERIFY(row);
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
