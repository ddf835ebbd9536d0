#pragma once

#include "secure_store.h"

#include <QHash>

// A secure store held in memory: for tests and for runs without any
// protected store. Nothing survives the process.
class ZORVANE_PLATFORM_EXPORT MemorySecureStore : public SecureStore
{
    Q_OBJECT
public:
    using SecureStore::SecureStore;

    QCoro::Task<SecureStoreResult> read(QString key) override;
    QCoro::Task<SecureStoreResult> write(QString key, QString value) override;
    QCoro::Task<SecureStoreResult> remove(QString key) override;

    const QHash<QString, QString> &entries() const { return entries_; }

private:
    QHash<QString, QString> entries_;
};
