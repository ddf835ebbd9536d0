/*
 * Turns journal operations into calls on a secure store, under names built here. Archive calls
 * check the id first, then the store, so a malformed id never becomes an entry name. After an
 * await the next store pointer is tested anew, since a QPointer becomes null when its object is
 * destroyed during the suspension.
 */
#include "secure_financial_intent_storage.h"

namespace {

SecureStoreResult badArchiveId()
{
    return SecureStoreResult::failure(QStringLiteral("Archive financière native invalide."));
}

SecureStoreResult storeGone()
{
    return SecureStoreResult::failure(secureStoreUnavailableText());
}

} // namespace

// The flag is fixed here because the pointers may become null later and could then no longer tell
// whether two stores were given.
SecureFinancialIntentStorage::SecureFinancialIntentStorage(SecureStore *store, SecureStore *archives)
    : store_(store)
    , archives_(archives ? archives : store)
    , archivesApart_(archives && archives != store)
{
}

QString SecureFinancialIntentStorage::documentKey()
{
    return QStringLiteral("zorvane_financial_intents_v1");
}

// The shortest valid id has 18 characters: 16 lower-case hexadecimal digits, the dash and one
// digit.
bool SecureFinancialIntentStorage::isArchiveId(QStringView id)
{
    // [a-f0-9]{16}-[0-9]+
    if (id.size() < 18 || id[16] != u'-')
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        if (i == 16)
            continue;
        const QChar c = id[i];
        const bool digit = c >= u'0' && c <= u'9';
        if (i < 16 ? !(digit || (c >= u'a' && c <= u'f')) : !digit)
            return false;
    }
    return true;
}

std::optional<QString> SecureFinancialIntentStorage::archiveKey(const QString &archiveId)
{
    if (!isArchiveId(archiveId))
        return std::nullopt;
    return QStringLiteral("zorvane_financial_receipts_v1_") + archiveId;
}

QCoro::Task<SecureStoreResult> SecureFinancialIntentStorage::read()
{
    if (!store_)
        co_return storeGone();
    co_return co_await store_->read(documentKey());
}

QCoro::Task<SecureStoreResult> SecureFinancialIntentStorage::write(QString text)
{
    if (!store_)
        co_return storeGone();
    co_return co_await store_->write(documentKey(), std::move(text));
}

QCoro::Task<SecureStoreResult> SecureFinancialIntentStorage::readArchive(QString archiveId)
{
    const auto key = archiveKey(archiveId);
    if (!key)
        co_return badArchiveId();
    if (!archives_)
        co_return storeGone();
    const SecureStoreResult found = co_await archives_->read(*key);
    // Only a missing entry leads to the second store; a failed read is returned as it is.
    if (!found.missing() || !archivesApart_)
        co_return found;
    if (!store_)
        co_return storeGone();
    co_return co_await store_->read(*key);
}

QCoro::Task<SecureStoreResult> SecureFinancialIntentStorage::writeArchive(QString archiveId, QString text)
{
    const auto key = archiveKey(archiveId);
    if (!key)
        co_return badArchiveId();
    if (!archives_)
        co_return storeGone();
    co_return co_await archives_->write(*key, std::move(text));
}

QCoro::Task<SecureStoreResult> SecureFinancialIntentStorage::deleteArchive(QString archiveId)
{
    const auto key = archiveKey(archiveId);
    if (!key)
        co_return badArchiveId();
    if (!archives_)
        co_return storeGone();
    const SecureStoreResult removed = co_await archives_->remove(*key);
    // Both copies must go: one left in store_ would be found again by readArchive's second
    // look-up.
    if (!removed.ok() || !archivesApart_)
        co_return removed;
    if (!store_)
        co_return storeGone();
    co_return co_await store_->remove(*key);
}
