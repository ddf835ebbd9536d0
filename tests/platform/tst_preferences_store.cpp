/*
 * Checks that preferences keep both their values and their types, in a store backed by a settings
 * file and in one held in memory. The file test writes through one store, lets it go out of scope,
 * then reads through a second on the same path, so the answers must come from disk. Reads return
 * an optional, which separates an absent entry from a stored false.
 */
#include "platform/preferences_store.h"

#include <QTemporaryDir>
#include <QTest>

class TestPreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsSurviveReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.ini"));
        {
            SettingsPreferencesStore store(path);
            QVERIFY(store.setBool(QStringLiteral("zorvane_session_cleared"), true));
            QVERIFY(store.setString(QStringLiteral("theme_mode"), QStringLiteral("light")));
        }
        SettingsPreferencesStore store(path);
        QCOMPARE(store.boolValue(QStringLiteral("zorvane_session_cleared")), std::optional<bool>(true));
        QCOMPARE(store.stringValue(QStringLiteral("theme_mode")), std::optional<QString>(QStringLiteral("light")));
        // The entry exists but holds "light", which is no boolean, so the read gives nothing
        // instead of false.
        QVERIFY(!store.boolValue(QStringLiteral("theme_mode")).has_value());
        QVERIFY(store.remove(QStringLiteral("theme_mode")));
        QVERIFY(!store.contains(QStringLiteral("theme_mode")));
        QVERIFY(!store.stringValue(QStringLiteral("absent")).has_value());
    }

    void memoryStoreKeepsTypes()
    {
        MemoryPreferencesStore store;
        store.setString(QStringLiteral("a"), QStringLiteral("true"));
        QVERIFY(!store.boolValue(QStringLiteral("a")).has_value());
        store.setBool(QStringLiteral("b"), false);
        QCOMPARE(store.boolValue(QStringLiteral("b")), std::optional<bool>(false));
    }
};

QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
