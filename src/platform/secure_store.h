#pragma once

#include "platform_export.h"

#include <QObject>
#include <QString>
#include <QCoroTask>

// The operating system's protected key-value store, bound to this device and
// user. Entries are texts. Every call reports one of three states; callers
// that must be sure a value is stored read it back (writeVerified).
struct ZORVANE_PLATFORM_EXPORT SecureStoreResult {
    enum class Status {
        Ok,          // the call succeeded (for a read: the entry exists)
        Missing,     // read only: the store answered and holds no such entry
        Unavailable, // the store could not be reached or refused the call
    };

    Status status = Status::Unavailable;
    QString value;
    QString error;

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }
    bool unavailable() const { return status == Status::Unavailable; }

    static SecureStoreResult found(QString value);
    static SecureStoreResult done();
    static SecureStoreResult notFound();
    static SecureStoreResult failure(QString error);
};

class ZORVANE_PLATFORM_EXPORT SecureStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SecureStore() override;

    virtual QCoro::Task<SecureStoreResult> read(QString key) = 0;
    virtual QCoro::Task<SecureStoreResult> write(QString key, QString value) = 0;
    // Ok also when there was nothing to remove.
    virtual QCoro::Task<SecureStoreResult> remove(QString key) = 0;
};

// Writes, then reads back: Ok only when the stored text equals `value`.
ZORVANE_PLATFORM_EXPORT QCoro::Task<SecureStoreResult> writeVerified(SecureStore *store, QString key, QString value);

// Where the large entries that are written once and then only read or
// removed (the journal's archive chunks) belong, beside the platform's store
// `secureStore`: sealed files under the application's data folder on Linux,
// whose keyring rewrites all it holds at every write; `secureStore` itself
// where every entry is already a file of its own (Windows). Owned by
// `parent`.
ZORVANE_PLATFORM_EXPORT SecureStore *archiveStoreBeside(SecureStore *secureStore, QObject *parent);

// The French text shown when the store cannot be reached.
ZORVANE_PLATFORM_EXPORT QString secureStoreUnavailableText();
