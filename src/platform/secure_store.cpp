/*
 * Builds the results of store calls and provides a write that checks itself by reading the same
 * key back and comparing.
 */
#include "secure_store.h"

SecureStoreResult SecureStoreResult::found(QString value)
{
    return {Status::Ok, std::move(value), {}};
}

SecureStoreResult SecureStoreResult::done()
{
    return {Status::Ok, {}, {}};
}

SecureStoreResult SecureStoreResult::notFound()
{
    return {Status::Missing, {}, {}};
}

SecureStoreResult SecureStoreResult::failure(QString error)
{
    return {Status::Unavailable, {}, std::move(error)};
}

SecureStore::~SecureStore() = default;

// The texts are taken by value so the coroutine owns them while suspended; `store` is a bare
// pointer and must stay alive until the task ends.
QCoro::Task<SecureStoreResult> writeVerified(SecureStore *store, QString key, QString value)
{
    const SecureStoreResult written = co_await store->write(key, value);
    if (!written.ok())
        co_return written;
    const SecureStoreResult readBack = co_await store->read(key);
    if (readBack.ok() && readBack.value == value)
        co_return SecureStoreResult::done();
    if (readBack.unavailable())
        co_return readBack;
    // Reached when the read finds another text or no entry: after writing `abc`, both `abd` and
    // `Missing` end as `Unavailable`.
    co_return SecureStoreResult::failure(QStringLiteral("secure store read-back mismatch"));
}

QString secureStoreUnavailableText()
{
    return QStringLiteral("Le stockage sécurisé est indisponible sur cet appareil.");
}
