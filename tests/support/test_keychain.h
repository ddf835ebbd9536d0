#pragma once

// The Secret Service of the test session (the test script's keyring) under
// a fresh service name, so every test starts from an empty store.

#include "platform/keychain_secure_store.h"
#include "support/task_runner.h"

#include <QUuid>

#include <memory>

// Null when no Secret Service runs.
inline std::unique_ptr<KeychainSecureStore> keychain(const QString &name)
{
    auto store = std::make_unique<KeychainSecureStore>(QStringLiteral("zorvane-tst-") + name + u'-'
                                                       + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (runTask(store->read(QStringLiteral("probe"))).unavailable())
        return nullptr;
    return store;
}
