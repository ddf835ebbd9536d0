#pragma once

#include "platform/secure_store.h"
#include "dpapi_file_store.h"

// The secure store on Windows: DPAPI-protected files under the app's data
// folder (see DpapiFileStore). Calls finish at once; they are tasks only to
// keep the store's interface.
class ZORVANE_PLATFORM_EXPORT DpapiSecureStore : public SecureStore
{
    Q_OBJECT
public:
    explicit DpapiSecureStore(const QString &folder, QObject *parent = nullptr);

    QCoro::Task<SecureStoreResult> read(QString key) override;
    QCoro::Task<SecureStoreResult> write(QString key, QString value) override;
    QCoro::Task<SecureStoreResult> remove(QString key) override;

private:
    DpapiFileStore files_;
};
