/*
 * Serves the secure-store calls from one hash without ever suspending; a second write replaces the
 * value, and removing an absent key still reports success.
 */
#include "memory_secure_store.h"

QCoro::Task<SecureStoreResult> MemorySecureStore::read(QString key)
{
    const auto it = entries_.constFind(key);
    if (it == entries_.constEnd())
        co_return SecureStoreResult::notFound();
    co_return SecureStoreResult::found(*it);
}

QCoro::Task<SecureStoreResult> MemorySecureStore::write(QString key, QString value)
{
    entries_.insert(key, value);
    co_return SecureStoreResult::done();
}

QCoro::Task<SecureStoreResult> MemorySecureStore::remove(QString key)
{
    entries_.remove(key);
    co_return SecureStoreResult::done();
}
