#pragma once

#include "platform/secure_store.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A secure store for large entries that are written once and then read or
// removed (the journal's archive chunks): one file per entry in one folder,
// each sealed with AES-256-GCM under a key that lives in another secure
// store (the keyring). The keyring rewrites everything it holds at each of
// its writes; entries kept here cost it nothing.
//
// An entry's file is named by the SHA-256 of its key, and the key is bound
// into the seal, so a file copied under another entry's name does not open.
// A file that fails its seal, or an entry whose sealing key is gone, reads
// as unavailable, never as missing. Writes go to a temporary file that is
// flushed to disk and then moved over the entry.
class ZORVANE_PLATFORM_EXPORT SealedFileStore : public SecureStore
{
    Q_OBJECT
public:
    // `keys`: where the sealing key lives (created there by the first write
    // that finds none). `folder`: absolute path, created when needed.
    SealedFileStore(SecureStore *keys, QString folder, QObject *parent = nullptr);

    QCoro::Task<SecureStoreResult> read(QString key) override;
    QCoro::Task<SecureStoreResult> write(QString key, QString value) override;
    QCoro::Task<SecureStoreResult> remove(QString key) override;

    // The entry of `keys` holding the sealing key.
    static QString sealingKeyEntry();
    QString pathForKey(const QString &key) const;

Q_SIGNALS:
    void sealingKeyLoaded();

private:
    // The sealing key, read once from `keys`; created when `create` is set
    // and the keys store holds none. Nothing, with `error` set, when the key
    // cannot be had.
    QCoro::Task<std::optional<QByteArray>> sealingKey(bool create, QString *error);

    SecureStore *keys_;
    QString folder_;
    std::optional<QByteArray> key_;
    bool loadingKey_ = false;
};
