#pragma once

#include "secure_store.h"

// The secure store over QtKeychain (the Secret Service on Linux). Every entry
// is one keychain item under the service name given at construction.
class ZORVANE_PLATFORM_EXPORT KeychainSecureStore : public SecureStore
{
    Q_OBJECT
public:
    explicit KeychainSecureStore(QString service, QObject *parent = nullptr);

    QCoro::Task<SecureStoreResult> read(QString key) override;
    QCoro::Task<SecureStoreResult> write(QString key, QString value) override;
    QCoro::Task<SecureStoreResult> remove(QString key) override;

private:
    QString service_;
};
