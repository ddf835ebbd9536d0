#pragma once

#include "platform/secure_store.h"

#include <QPointer>
#include <QString>

#include <optional>

// The entries of the intent journal in the secure store: the document under
// zorvane_financial_intents_v1 and each archive chunk under
// zorvane_financial_receipts_v1_<archive id>. Holds no state of its own.
//
// Chunks are written to `archives` when one is given (a store that keeps
// large entries apart from the document's); a chunk missing there is looked
// for in `store`, where earlier versions wrote every chunk, and a removal
// removes it from both.
//
// A store destroyed meanwhile (its owner went first, while an operation of
// the journal was still under way) is unavailable, never reached.
class SecureFinancialIntentStorage
{
public:
    explicit SecureFinancialIntentStorage(SecureStore *store, SecureStore *archives = nullptr);

    static QString documentKey();
    // Nothing for an id outside the archive form.
    static std::optional<QString> archiveKey(const QString &archiveId);
    static bool isArchiveId(QStringView archiveId);

    QCoro::Task<SecureStoreResult> read();
    QCoro::Task<SecureStoreResult> write(QString text);
    QCoro::Task<SecureStoreResult> readArchive(QString archiveId);
    QCoro::Task<SecureStoreResult> writeArchive(QString archiveId, QString text);
    QCoro::Task<SecureStoreResult> deleteArchive(QString archiveId);

private:
    QPointer<SecureStore> store_;
    QPointer<SecureStore> archives_;
    bool archivesApart_;
};
