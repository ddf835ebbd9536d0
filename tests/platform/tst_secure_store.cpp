// The secure store against the real Secret Service (gnome-keyring in the
// private session bus that the test script starts), and the memory store.

#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"

#include <QCoroTask>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Blocks until the task ends while a nested event loop keeps running, so replies arriving through
// the session bus can still be delivered. The task is moved because QCoro tasks cannot be copied.
template<typename T>
T runSync(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Only the variable's presence counts: setting it to 0 or to nothing still means that no store is
// expected.
bool expectNoStore()
{
    return qEnvironmentVariableIsSet("ZORVANE_EXPECT_NO_SECURE_STORE");
}

} // namespace

class TestSecureStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SecureStore> makeStore(const QString &kind)
    {
        if (kind == QLatin1String("memory"))
            return std::make_unique<MemorySecureStore>();
        // A fresh random service name for each store keeps entries left by an interrupted run, or
        // by another test, from showing up as existing ones.
        return std::make_unique<KeychainSecureStore>(QStringLiteral("zorvane-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    // Rows shared by both tests. The memory row is left out when no store is expected, because a
    // memory store needs no session bus and would fail the check for an unavailable one.
    void backends()
    {
        QTest::addColumn<QString>("kind");
        if (!expectNoStore())
            QTest::newRow("memory") << QStringLiteral("memory");
        QTest::newRow("keychain") << QStringLiteral("keychain");
    }

private Q_SLOTS:
    void roundTrip_data() { backends(); }
    void roundTrip()
    {
        QFETCH(QString, kind);
        auto store = makeStore(kind);
        const QString key = QStringLiteral("zorvane_test_entry_v1");

        const SecureStoreResult missing = runSync(store->read(key));
        if (expectNoStore()) {
            QVERIFY2(missing.unavailable(), "a store without a session bus must be unavailable, not empty");
            QVERIFY(runSync(store->write(key, QStringLiteral("x"))).unavailable());
            return;
        }
        // Read before the first write: a working store must report an unknown key as missing,
        // which callers can tell apart from unavailable.
        QVERIFY(missing.missing());

        // A value that is long (the intent journal grows well beyond the
        // 2560 bytes some platform stores accept), with non-ASCII text.
        QString value = QStringLiteral("{\"é\":\"💶\",\"pad\":\"");
        value += QString(300000, QLatin1Char('a'));
        value += QStringLiteral("\"}");
        QVERIFY(runSync(writeVerified(store.get(), key, value)).ok());
        const SecureStoreResult read = runSync(store->read(key));
        QVERIFY(read.ok());
        // Sizes are compared first, so a truncated value of some 300,000 characters fails with two
        // numbers rather than two long texts.
        QCOMPARE(read.value.size(), value.size());
        QCOMPARE(read.value, value);

        // Writing to an existing key replaces its value, even when the new one is far shorter.
        QVERIFY(runSync(store->write(key, QStringLiteral("second"))).ok());
        QCOMPARE(runSync(store->read(key)).value, QStringLiteral("second"));

        QVERIFY(runSync(store->remove(key)).ok());
        QVERIFY(runSync(store->read(key)).missing());
        // Removing what is not there is not an error.
        QVERIFY(runSync(store->remove(key)).ok());
    }

    void emptyValueIsStoredNotMissing_data() { backends(); }
    void emptyValueIsStoredNotMissing()
    {
        if (expectNoStore())
            QSKIP("no store in this run");
        QFETCH(QString, kind);
        auto store = makeStore(kind);
        const QString key = QStringLiteral("zorvane_empty_v1");
        QVERIFY(runSync(store->write(key, QString())).ok());
        // A null string is written, and the read must succeed with empty text. A store that judged
        // presence by the value's content would report missing here.
        const SecureStoreResult read = runSync(store->read(key));
        QVERIFY(read.ok());
        QVERIFY(read.value.isEmpty());
        QVERIFY(runSync(store->remove(key)).ok());
    }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
