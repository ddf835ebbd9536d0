// The sealed file store: entries in files of a private folder, sealed under
// a key held by another store (the in-memory store, an asynchronous one, and
// the real Secret Service of the test session).

#include "platform/linux/sealed_file_store.h"
#include "platform/memory_secure_store.h"
#include "support/faulty_secure_store.h"
#include "support/task_runner.h"
#include "support/test_keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void putFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList sealedFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestSealedFileStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("key in memory") << QStringLiteral("memory");
        QTest::newRow("key in the Secret Service") << QStringLiteral("keychain");
    }
    void roundTrip()
    {
        QFETCH(QString, keys);
        std::unique_ptr<SecureStore> keyStore;
        if (keys == u"memory")
            keyStore = std::make_unique<MemorySecureStore>();
        else if (!(keyStore = keychain(QStringLiteral("sealed"))))
            QSKIP("no Secret Service in this run");
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/sealed");
        SealedFileStore store(keyStore.get(), folder);
        const QString key = QStringLiteral("zorvane_financial_receipts_v1_0123456789abcdef-42");

        QVERIFY(runTask(store.read(key)).missing());
        QVERIFY(runTask(store.remove(key)).ok());
        // Nothing read or removed makes a key or a folder.
        QVERIFY(runTask(keyStore->read(SealedFileStore::sealingKeyEntry())).missing());
        QVERIFY(!QFileInfo::exists(folder));

        QString value = QStringLiteral("{\"intents\":[\"é 💶 CDF\",\"");
        value += QString(300000, QLatin1Char('a'));
        value += QStringLiteral("\"]}");
        QVERIFY(runTask(writeVerified(&store, key, value)).ok());
        QCOMPARE(runTask(store.read(key)).value, value);
        QVERIFY(runTask(store.write(QStringLiteral("empty"), QString())).ok());
        const SecureStoreResult empty = runTask(store.read(QStringLiteral("empty")));
        QVERIFY(empty.ok());
        QVERIFY(empty.value.isEmpty());

        // What lies on disk: a private folder, private files named apart
        // from their keys, no text of the entry, no leftover temporary file.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFileDevice::Permissions());
        QCOMPARE(sealedFiles(folder).size(), 2);
        const QString path = store.pathForKey(key);
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());
        QVERIFY(!path.contains(QStringLiteral("0123456789abcdef")));
        const QByteArray sealed = fileBytes(path);
        QVERIFY(!sealed.contains("intents"));
        QVERIFY(!sealed.contains("aaaaaaaa"));

        // Another store over the same key store and folder (the next run)
        // reads it; the key was made once.
        SealedFileStore again(keyStore.get(), folder);
        QCOMPARE(runTask(again.read(key)).value, value);
        QVERIFY(runTask(again.write(key, QStringLiteral("second"))).ok());
        QCOMPARE(runTask(store.read(key)).value, QStringLiteral("second"));

        QVERIFY(runTask(store.remove(key)).ok());
        QVERIFY(runTask(store.read(key)).missing());
        QCOMPARE(sealedFiles(folder).size(), 1);
        QVERIFY(runTask(keyStore->remove(SealedFileStore::sealingKeyEntry())).ok());
    }

    // A file that is not what was sealed under its name never reads as
    // another value, nor as missing.
    void damagedOrMovedFilesAreUnavailable_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("one byte changed") << QStringLiteral("byte");
        QTest::newRow("cut short") << QStringLiteral("short");
        QTest::newRow("another entry's file") << QStringLiteral("moved");
        QTest::newRow("sealed under another key") << QStringLiteral("foreign");
        QTest::newRow("not a sealed file") << QStringLiteral("plain");
    }
    void damagedOrMovedFilesAreUnavailable()
    {
        QFETCH(QString, damage);
        MemorySecureStore keys;
        QTemporaryDir folder;
        SealedFileStore store(&keys, folder.path());
        const QString target = QStringLiteral("chunk-a");
        QVERIFY(runTask(store.write(target, QStringLiteral("{\"amount\":\"1500.0000\"}"))).ok());
        QVERIFY(runTask(store.write(QStringLiteral("chunk-b"), QStringLiteral("{\"amount\":\"9.0000\"}"))).ok());
        const QString path = store.pathForKey(target);
        QByteArray bytes = fileBytes(path);
        if (damage == u"byte") {
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        } else if (damage == u"short") {
            bytes.chop(1);
        } else if (damage == u"moved") {
            bytes = fileBytes(store.pathForKey(QStringLiteral("chunk-b")));
        } else if (damage == u"foreign") {
            MemorySecureStore otherKeys;
            QTemporaryDir otherFolder;
            SealedFileStore other(&otherKeys, otherFolder.path());
            QVERIFY(runTask(other.write(target, QStringLiteral("{\"amount\":\"1500.0000\"}"))).ok());
            bytes = fileBytes(other.pathForKey(target));
        } else {
            bytes = "{\"amount\":\"1500.0000\"}";
        }
        putFileBytes(path, bytes);
        // A fresh store, so nothing is answered from memory.
        SealedFileStore reopened(&keys, folder.path());
        const SecureStoreResult read = runTask(reopened.read(target));
        QVERIFY(read.unavailable());
        QVERIFY(read.value.isEmpty());
        QCOMPARE(fileBytes(path), bytes);
    }

    // A lost sealing key (a keyring made anew): what it sealed reads as
    // unavailable, never as missing or as another value; what is written
    // next is sealed under a new key.
    void lostKeyLeavesItsEntriesUnreadable()
    {
        MemorySecureStore keys;
        QTemporaryDir folder;
        {
            SealedFileStore store(&keys, folder.path());
            QVERIFY(runTask(store.write(QStringLiteral("chunk-a"), QStringLiteral("A"))).ok());
        }
        QVERIFY(runTask(keys.remove(SealedFileStore::sealingKeyEntry())).ok());
        SealedFileStore store(&keys, folder.path());
        QVERIFY(runTask(store.read(QStringLiteral("chunk-a"))).unavailable());
        QVERIFY(keys.entries().isEmpty());
        QVERIFY(runTask(store.read(QStringLiteral("chunk-b"))).missing());
        QVERIFY(runTask(store.write(QStringLiteral("chunk-b"), QStringLiteral("B"))).ok());
        QCOMPARE(runTask(store.read(QStringLiteral("chunk-b"))).value, QStringLiteral("B"));
        QVERIFY(runTask(store.read(QStringLiteral("chunk-a"))).unavailable());
        QCOMPARE(sealedFiles(folder.path()).size(), 2);
    }

    // The key store refusing: writes and reads of sealed entries report the
    // store unavailable, and a later call succeeds once it answers again.
    void keyStoreFaults()
    {
        MemorySecureStore memory;
        FaultySecureStore keys(&memory);
        QTemporaryDir folder;
        SealedFileStore store(&keys, folder.path());
        keys.injectAt(0, FaultySecureStore::Fault::Fail);
        QVERIFY(runTask(store.write(QStringLiteral("chunk-a"), QStringLiteral("A"))).unavailable());
        QVERIFY(sealedFiles(folder.path()).isEmpty());
        // The key's write lands but is not confirmed by its read-back: no
        // entry is sealed under it.
        keys.clearFaults();
        keys.injectAt(keys.callCount() + 2, FaultySecureStore::Fault::Drop);
        QVERIFY(runTask(store.write(QStringLiteral("chunk-a"), QStringLiteral("A"))).unavailable());
        QVERIFY(sealedFiles(folder.path()).isEmpty());
        keys.clearFaults();
        QVERIFY(runTask(store.write(QStringLiteral("chunk-a"), QStringLiteral("A"))).ok());
        QCOMPARE(runTask(store.read(QStringLiteral("chunk-a"))).value, QStringLiteral("A"));
    }

    // Two first writes at once, over a key store that answers later: one
    // key is made, and both entries open under it in the next run.
    void concurrentFirstWritesShareOneKey()
    {
        MemorySecureStore memory;
        FaultySecureStore keys(&memory);
        keys.setAsynchronous(true);
        QTemporaryDir folder;
        SealedFileStore store(&keys, folder.path());
        QCoro::Task<SecureStoreResult> first = store.write(QStringLiteral("chunk-a"), QStringLiteral("A"));
        QCoro::Task<SecureStoreResult> second = store.write(QStringLiteral("chunk-b"), QStringLiteral("B"));
        QVERIFY(runTask(std::move(first)).ok());
        QVERIFY(runTask(std::move(second)).ok());
        int keyWrites = 0;
        for (FaultySecureStore::Operation operation : keys.log())
            keyWrites += operation == FaultySecureStore::Operation::Write;
        QCOMPARE(keyWrites, 1);
        SealedFileStore next(&keys, folder.path());
        QCOMPARE(runTask(next.read(QStringLiteral("chunk-a"))).value, QStringLiteral("A"));
        QCOMPARE(runTask(next.read(QStringLiteral("chunk-b"))).value, QStringLiteral("B"));
    }
};

QTEST_GUILESS_MAIN(TestSealedFileStore)
#include "tst_sealed_file_store.moc"
