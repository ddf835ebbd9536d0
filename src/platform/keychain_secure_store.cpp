/*
 * Each operation builds one keychain job, awaits it through runJob() and turns its error into a
 * SecureStoreResult. The coroutine owns its job, so error and text stay readable after the wait.
 * Operations share only the service name.
 */
#include "keychain_secure_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// QtKeychain reports a missing session bus or an absent Secret Service as a
// generic error: every error but "no entry" means the store is unavailable,
// never that the entry is missing.
SecureStoreResult failureOf(const QKeychain::Job &job)
{
    // Only read() goes through here; write() has no "missing" outcome.
    if (job.error() == QKeychain::EntryNotFound)
        return SecureStoreResult::notFound();
    return SecureStoreResult::failure(job.errorString());
}

template<typename Job>
QCoro::Task<void> runJob(Job *job)
{
    // The caller still reads the job after it finishes and frees it through its unique_ptr.
    job->setAutoDelete(false);
    // Without a keychain the job must fail rather than store the secret as plain text.
    job->setInsecureFallback(false);
    // Created before start(), so the wait is in place when the job finishes.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, QObject *parent)
    : SecureStore(parent)
    , service_(std::move(service))
{
}

QCoro::Task<SecureStoreResult> KeychainSecureStore::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(service_));
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        co_return failureOf(*job);
    co_return SecureStoreResult::found(job->textData());
}

QCoro::Task<SecureStoreResult> KeychainSecureStore::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(service_));
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        co_return SecureStoreResult::failure(job->errorString());
    co_return SecureStoreResult::done();
}

QCoro::Task<SecureStoreResult> KeychainSecureStore::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(service_));
    job->setKey(key);
    co_await runJob(job.get());
    // Removing an absent entry counts as done, so a repeated removal succeeds.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return SecureStoreResult::done();
    co_return SecureStoreResult::failure(job->errorString());
}
