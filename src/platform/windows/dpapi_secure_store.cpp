#include "dpapi_secure_store.h"

#include <QDebug>
#include <QDir>

namespace {

SecureStoreResult toResult(const DpapiFileStore::Result &result)
{
    switch (result.status) {
    case DpapiFileStore::Status::Ok:
        return SecureStoreResult::found(QString::fromStdString(result.value));
    case DpapiFileStore::Status::Missing:
        return SecureStoreResult::notFound();
    case DpapiFileStore::Status::Failed:
        break;
    }
    // The error names the failing step, never the key or the value.
    qWarning().noquote() << "[SecureStore]" << QString::fromStdString(result.error);
    return SecureStoreResult::failure(QString::fromStdString(result.error));
}

} // namespace

DpapiSecureStore::DpapiSecureStore(const QString &folder, QObject *parent)
    : SecureStore(parent)
    , files_(QDir::toNativeSeparators(QDir(folder).absolutePath()).toStdWString())
{
}

QCoro::Task<SecureStoreResult> DpapiSecureStore::read(QString key)
{
    co_return toResult(files_.read(key.toStdString()));
}

QCoro::Task<SecureStoreResult> DpapiSecureStore::write(QString key, QString value)
{
    SecureStoreResult result = toResult(files_.write(key.toStdString(), value.toStdString()));
    if (result.ok())
        result.value.clear();
    co_return result;
}

QCoro::Task<SecureStoreResult> DpapiSecureStore::remove(QString key)
{
    co_return toResult(files_.remove(key.toStdString()));
}
