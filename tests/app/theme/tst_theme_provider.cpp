// The theme mode: dark unless "light" was saved, restored once, changed at
// once, saved in call order, and never lost to a failing preferences store.

#include "platform/preferences_store.h"
#include "theme/theme_provider.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records every write; can be told to refuse them.
class RecordingStore : public MemoryPreferencesStore
{
public:
    bool setString(const QString &key, const QString &value) override
    {
        // Recorded before the refusal check, so writes lists attempts and not just successes.
        // failingStoreKeepsTheChange() depends on this.
        writes << value;
        if (refuseWrites)
            return false;
        return MemoryPreferencesStore::setString(key, value);
    }

    QStringList writes;
    bool refuseWrites = false;
};

// The opener shares ownership and returns the same store on each call, so a test can prepare it
// beforehand and inspect it afterwards.
ThemeProvider::PreferencesOpener openerFor(const std::shared_ptr<PreferencesStore> &store)
{
    return [store] { return store; };
}

// These texts must match the provider's output exactly: a test fails if a message announced with
// ignoreMessage does not arrive.
const char *const unavailable = "[Zorvane] Theme preference unavailable; using dark theme.";
const char *const unreadable = "[Zorvane] Theme preference unreadable; using dark theme.";
const char *const notSaved = "[Zorvane] Theme applied but preference could not be saved.";

} // namespace

class TestThemeProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Redirects the standard locations to test directories, away from the user's real
        // settings. initTestCase() runs before the other slots, so the switch is in place in time.
        QStandardPaths::setTestModeEnabled(true);
    }

    void restore_data()
    {
        // A QVariant can tell "nothing saved", which is invalid, from a saved empty text, which is
        // valid. The first is normal and silent; the second is logged as unreadable.
        QTest::addColumn<QVariant>("saved"); // invalid: nothing saved
        QTest::addColumn<bool>("light");
        QTest::addColumn<QString>("logged");
        QTest::newRow("nothing saved") << QVariant() << false << "";
        QTest::newRow("light") << QVariant("light") << true << "";
        QTest::newRow("dark") << QVariant("dark") << false << "";
        // Only the exact words count: case is not folded and blanks are not trimmed, so near
        // misses fall back to dark with a message.
        QTest::newRow("upper-case light") << QVariant("LIGHT") << false << unreadable;
        QTest::newRow("light with a space") << QVariant("light ") << false << unreadable;
        QTest::newRow("other word") << QVariant("system") << false << unreadable;
        QTest::newRow("empty text") << QVariant("") << false << unreadable;
    }

    void restore()
    {
        QFETCH(QVariant, saved);
        QFETCH(bool, light);
        QFETCH(QString, logged);
        auto store = std::make_shared<MemoryPreferencesStore>();
        if (saved.isValid())
            store->values.insert(ThemeProvider::preferenceKey(), saved);
        ThemeProvider provider(openerFor(store));
        QSignalSpy changed(&provider, &ThemeProvider::modeChanged);
        QCOMPARE(provider.mode(), ThemeProvider::Mode::Dark);
        // Announced only when a message is due, since an announced message that never comes is a
        // failure.
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, logged.toUtf8().constData());
        provider.restore();
        QVERIFY(provider.isRestored());
        QCOMPARE(provider.mode(), light ? ThemeProvider::Mode::Light : ThemeProvider::Mode::Dark);
        // Dark is already the mode before restore(), so restoring dark changes nothing and sends
        // no signal.
        QCOMPARE(changed.count(), light ? 1 : 0);
        // Only once.
        store->values.insert(ThemeProvider::preferenceKey(), light ? "dark" : "light");
        // The store now holds the opposite mode. A second read would flip the result, so an
        // unchanged mode shows that the call did nothing.
        provider.restore();
        QCOMPARE(provider.isDark(), !light);
    }

    void storeThatCannotBeOpened()
    {
        int opened = 0;
        ThemeProvider provider([&opened]() -> std::shared_ptr<PreferencesStore> {
            ++opened;
            return nullptr;
        });
        QTest::ignoreMessage(QtDebugMsg, unavailable);
        provider.restore();
        QVERIFY(provider.isDark());
        QVERIFY(provider.isRestored());
        // The theme still changes; only persistence is lost.
        QTest::ignoreMessage(QtDebugMsg, notSaved);
        // The return value reports saving, not switching: it is false here although the mode has
        // become light.
        QVERIFY(!provider.toggle());
        QVERIFY(!provider.isDark());
        // One attempt comes from restore() and one from toggle(), so a failed opening is not
        // remembered.
        QCOMPARE(opened, 2); // tried again on the next use
    }

    void corruptSettingsFileFallsBackToDark()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("zorvane.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The stray bytes keep the value from being exactly "light". The key is still found, which
        // is why the message is "unreadable" and not silence as for a missing entry.
        file.write("[General]\nzorvane_theme_mode=li\xff\xfeght\n\x01\x02 junk without equals\n=\n");
        // Flushes the text to disk before the provider opens the same path.
        file.close();
        ThemeProvider provider([path] { return std::make_shared<SettingsPreferencesStore>(path); });
        QTest::ignoreMessage(QtDebugMsg, unreadable);
        provider.restore();
        QVERIFY(provider.isDark());
    }

    void savedModeSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("zorvane.ini");
        auto opener = [path] { return std::make_shared<SettingsPreferencesStore>(path); };
        {
            // The inner scope destroys the first provider before the second is made, so only the
            // file can carry the mode across.
            ThemeProvider provider(opener);
            provider.restore();
            QVERIFY(provider.setMode(ThemeProvider::Mode::Light));
        }
        ThemeProvider again(opener);
        again.restore();
        QCOMPARE(again.mode(), ThemeProvider::Mode::Light);
    }

    void togglesAreSavedInOrder()
    {
        auto store = std::make_shared<RecordingStore>();
        ThemeProvider provider(openerFor(store));
        provider.restore();
        QSignalSpy changed(&provider, &ThemeProvider::modeChanged);
        QVERIFY(provider.toggle());
        QVERIFY(provider.toggle());
        // Both calls wrote their own value in call order; the first was not skipped in favour of
        // the final state. The parentheses shield the comma in the list from the macro.
        QCOMPARE(store->writes, (QStringList{"light", "dark"}));
        QVERIFY(provider.isDark());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(store->stringValue(ThemeProvider::preferenceKey()), std::optional<QString>("dark"));
        // Setting the same mode saves again but does not notify.
        QVERIFY(provider.setMode(ThemeProvider::Mode::Dark));
        // The count is still 2 from the toggles: modeChanged follows a real change, while saving
        // happens on each call.
        QCOMPARE(changed.count(), 2);
    }

    void failingStoreKeepsTheChange()
    {
        auto store = std::make_shared<RecordingStore>();
        store->refuseWrites = true;
        ThemeProvider provider(openerFor(store));
        provider.restore();
        QTest::ignoreMessage(QtDebugMsg, notSaved);
        QVERIFY(!provider.toggle());
        QVERIFY(!provider.isDark());
        store->refuseWrites = false;
        QVERIFY(provider.toggle());
        QVERIFY(provider.isDark());
        // The refused "light" is listed because the store notes attempts. It is not retried later:
        // the next toggle writes only the new mode.
        QCOMPARE(store->writes, (QStringList{"light", "dark"}));
    }

    void choiceBeforeRestoreWins()
    {
        auto store = std::make_shared<RecordingStore>();
        store->values.insert(ThemeProvider::preferenceKey(), "dark");
        ThemeProvider provider(openerFor(store));
        // Changing the mode does not require restore() first. The call replaces the saved "dark",
        // and the later restore() leaves the choice alone but still marks the provider as
        // restored.
        QVERIFY(provider.setMode(ThemeProvider::Mode::Light));
        provider.restore();
        QCOMPARE(provider.mode(), ThemeProvider::Mode::Light);
        QVERIFY(provider.isRestored());
    }

    void disposed()
    {
        auto store = std::make_shared<RecordingStore>();
        // With "light" saved, a mode that is still dark at the end proves that restore() did not
        // apply the store's value after dispose().
        store->values.insert(ThemeProvider::preferenceKey(), "light");
        ThemeProvider provider(openerFor(store));
        QSignalSpy changed(&provider, &ThemeProvider::modeChanged);
        provider.dispose();
        provider.restore();
        QVERIFY(!provider.isRestored());
        // Unlike with a failing store, the change itself is refused after dispose(): the mode
        // stays dark, no signal is sent and no write is attempted.
        QVERIFY(!provider.setMode(ThemeProvider::Mode::Light));
        QVERIFY(!provider.toggle());
        QVERIFY(provider.isDark());
        QCOMPARE(changed.count(), 0);
        QVERIFY(store->writes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestThemeProvider)
#include "tst_theme_provider.moc"
