// The update banner's host and the about page's state over a scripted,
// signed manifest: checks at start and on resume (spaced by 6 hours on an
// injected clock), "Plus tard" remembered, the download and the web site
// handed to a recording opener, and the about page's messages.

#include "personal/settings/about_app_screen_state.h"
#include "foundation/support/app_update_host_state.h"
#include "update_manifest_fixture.h"

#include "platform/preferences_store.h"
#include "foundation/shell/app_lifecycle.h"
#include "support/scripted_platform_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Each test builds its own preferences, checker and lifecycle, so no dismissal or check time
// passes from one to the next. They are declared before the state that holds pointers to them, and
// so are destroyed after it.
class TestAppUpdateHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Moves the standard paths to test locations before the first test, away from the user's own
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void bannerAtStartAndOnResume()
    {
        MemoryPreferencesStore prefs;
        RecordingUrlLauncher launcher;
        Checker c(&prefs, &launcher);
        c.serve(121);
        AppLifecycle lifecycle;
        AppUpdateHostState host(c.service.get(), &lifecycle);
        // The check ends after the constructor returns, so the banner is waited for.
        QTRY_VERIFY(host.offered());
        QCOMPARE(host.message(), QStringLiteral("Zorvane 2.5.0 est disponible."));
        QCOMPARE(c.fetches, 1);
        // Back in the foreground within 6 hours: no request.
        lifecycle.setState(AppLifecycle::State::Paused);
        // One hour on the injected clock, less than the six required.
        c.now = c.now.addSecs(3600);
        lifecycle.setState(AppLifecycle::State::Resumed);
        // Leaves time for an unwanted request to show up; without the wait the count could be
        // compared too early.
        QTest::qWait(60);
        QCOMPARE(c.fetches, 1);

        // "Mettre à jour": the banner stays; a refused opening is told.
        QSignalSpy failed(&host, &AppUpdateHostState::openFailed);
        host.update();
        QCOMPARE(launcher.opened.size(), 1);
        QVERIFY(host.offered() && !host.opening());
        // The launcher now refuses. The spy has watched both calls, so a size of one also shows
        // that the first, accepted opening raised no signal.
        launcher.opens = false;
        host.update();
        QCOMPARE(failed.size(), 1);

        // "Plus tard": gone, and not offered again for that build.
        host.later();
        QVERIFY(!host.offered());
        // The dismissed build is stored as text, under a key for the platform.
        QCOMPARE(prefs.stringValue(QStringLiteral("zorvane_release_dismissed_windows")), QStringLiteral("121"));
        // With the hour above, eight hours have passed since the first check, so a second request
        // does go out. It finds build 121 again, which stays hidden because it was dismissed.
        c.now = c.now.addSecs(7 * 3600);
        lifecycle.setState(AppLifecycle::State::Paused);
        lifecycle.setState(AppLifecycle::State::Resumed);
        QTRY_COMPARE(c.fetches, 2);
        QTest::qWait(60);
        QVERIFY(!host.offered());
    }

    void aFailedCheckWaitsSixHoursAndABackgroundStartWaits()
    {
        MemoryPreferencesStore prefs;
        Checker c(&prefs);
        // An empty object isn't a usable manifest: the request is made and counted, but nothing is
        // offered.
        c.served = QStringLiteral("{}");
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Paused);
        AppUpdateHostState host(c.service.get(), &lifecycle);
        QTest::qWait(60);
        QCOMPARE(c.fetches, 0); // started in the background
        lifecycle.setState(AppLifecycle::State::Resumed);
        QTRY_COMPARE(c.fetches, 1);
        QTest::qWait(60);
        QVERIFY(!host.offered());
        // A good manifest is now ready, but the clock hasn't moved. The failed check counts for
        // the spacing too, so the count stays at one and no banner appears.
        c.serve(121);
        lifecycle.setState(AppLifecycle::State::Paused);
        lifecycle.setState(AppLifecycle::State::Resumed);
        QTest::qWait(60);
        QCOMPARE(c.fetches, 1);
        QVERIFY(!host.offered());
    }

    void noKeyNoBannerAndNoCheckRow()
    {
        MemoryPreferencesStore prefs;
        // With false here the service can't check: build 121 is served, yet nothing is fetched,
        // and the about page reports that no check is possible.
        Checker c(&prefs, nullptr, false);
        c.serve(121);
        AppLifecycle lifecycle;
        AppUpdateHostState host(c.service.get(), &lifecycle);
        QTest::qWait(60);
        QVERIFY(!host.offered());
        QCOMPARE(c.fetches, 0);
        AboutAppScreenState about(c.service.get(), [] { return AppBuildInfo::fromVersionText("version: 2.4.0+120"); }, nullptr);
        QVERIFY(!about.canCheck());
    }

    void aboutVersionRow()
    {
        MemoryPreferencesStore prefs;
        Checker c(&prefs);
        // Captured by reference, so the same reader fails at first and succeeds once this is set.
        bool readable = false;
        AboutAppScreenState about(c.service.get(), [&readable] {
            if (!readable)
                throw AppBuildInfoError(QStringLiteral("Version absente"));
            return AppBuildInfo::fromVersionText(QStringLiteral("version: 2.4.0+120"));
        }, nullptr);
        QTRY_VERIFY(!about.versionLoading());
        QVERIFY(about.versionFailed());
        QCOMPARE(about.versionTitle(), QStringLiteral("Version indisponible"));
        // With no version read there is nothing to copy, and the call returns false.
        QVERIFY(!about.copyVersion());
        readable = true;
        about.reloadVersion();
        QCOMPARE(about.versionTitle(), QStringLiteral("Version 2.4.0"));
        QCOMPARE(about.versionSubtitle(), QStringLiteral("Build 120 · Windows"));
        QSignalSpy messages(&about, &AboutAppScreenState::message);
        QVERIFY(about.copyVersion());
        // The copied text joins version and build with a plus sign, while the page shows them on
        // two rows.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Zorvane 2.4.0+120"));
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Version copiée"));
    }

    void aboutManualCheck()
    {
        MemoryPreferencesStore prefs;
        RecordingUrlLauncher launcher;
        Checker c(&prefs, &launcher);
        AboutAppScreenState about(c.service.get(), [] { return AppBuildInfo::fromVersionText("version: 2.4.0+120"); },
                                  &launcher);
        QSignalSpy messages(&about, &AboutAppScreenState::message);
        QSignalSpy offers(&about, &AboutAppScreenState::offerReady);
        QVERIFY(about.canCheck());

        // The same build as the installed 120: up to date, so a message and no offer.
        c.serve(120);
        // runTask carries the check to its end, so the results can be compared right after it.
        runTask(about.runCheck());
        QCOMPARE(messages.takeLast().first().toString(), QStringLiteral("Votre version de Zorvane est à jour."));
        QVERIFY(!about.checking());

        // A dismissed build is still offered by hand; empty notes.
        AppRelease dismissed;
        // The build number is all that is set, and it is enough to dismiss a release.
        dismissed.build = 121;
        c.service->dismiss(dismissed);
        // Notes made of spaces count as empty, and the offer falls back to its standard sentence.
        c.serve(121, QStringLiteral("   "));
        runTask(about.runCheck());
        QCOMPARE(offers.size(), 1);
        QCOMPARE(about.offerTitle(), QStringLiteral("Zorvane 2.5.0 est disponible"));
        QCOMPARE(about.offerText(), QStringLiteral("Téléchargez la mise à jour depuis le site officiel."));
        about.acceptOffer();
        QCOMPARE(launcher.opened.size(), 1);
        QCOMPARE(launcher.opened.first().path(), QStringLiteral("/telechargements/releases/2.5.0/Zorvane-Setup-2.5.0.exe"));
        // The offer is found again, but the browser refuses to open, which the page tells as a
        // message.
        launcher.opens = false;
        runTask(about.runCheck());
        about.acceptOffer();
        QCOMPARE(messages.takeLast().first().toString(), QStringLiteral("Le navigateur ne peut pas être ouvert."));

        // Any failure of the check reads alike.
        c.serve(119);
        runTask(about.runCheck());
        QCOMPARE(messages.takeLast().first().toString(), QStringLiteral("Impossible de vérifier la mise à jour. Réessayez."));

        about.openSite();
        // The launcher records the address even when it refuses, so the target can be checked
        // along with the message.
        QCOMPARE(launcher.opened.last(), QUrl(QStringLiteral("https://zorvane.cd")));
        QCOMPARE(messages.takeLast().first().toString(), QStringLiteral("Le navigateur ne peut pas être ouvert."));
        launcher.opens = true;
        // takeLast() has been removing messages, so the count is taken anew; a successful opening
        // must add none.
        const qsizetype before = messages.size();
        about.openSite();
        QCOMPARE(messages.size(), before);
    }
};

// The clipboard needs a QGuiApplication, which QTEST_MAIN creates when Qt GUI is linked; the
// guiless variant wouldn't do.
QTEST_MAIN(TestAppUpdateHost)
#include "tst_app_update_host.moc"
