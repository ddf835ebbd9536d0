#pragma once

// A money request whose answer may be lost, remembered in the secure store
// before it leaves: the entry (a JSON object) names the idempotency key the
// write door keeps for the request, so a crash, a lost answer or a closed
// page leads to the same request under the same key, never to a second one
// under a new key. Writers of one storage key exclude each other for the whole
// read-then-write (`PendingRequestClaim`).

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class SecureStore;

class PendingRequestStore
{
public:
    // `keyPrefix` starts every idempotency key ("statement-", …), followed
    // by 32 lowercase hexadecimal characters (the form the door draws for
    // the request's route); `unreadableText` is the error of an entry that
    // is not an object with such a key.
    PendingRequestStore(SecureStore *store, QString keyPrefix, QString unreadableText);

    bool isKey(const QString &text) const;
    // The entry under `storageKey` (its "key" checked), none when missing.
    // Throws the secure-store-unavailable WalletException or, for an
    // unreadable entry, a JsonFormatError with `unreadableText`.
    QCoro::Task<std::optional<OrderedJson>> read(QString storageKey) const;
    // Writes `entry` and reads it back; throws when it is not stored.
    QCoro::Task<void> write(QString storageKey, OrderedJson entry) const;
    QCoro::Task<void> remove(QString storageKey) const;

private:
    SecureStore *store_;
    QString keyPrefix_;
    QString unreadableText_;
};

// Holds one storage key for its lifetime: a second claim of the same key in
// this run throws a WalletException with `busyText` (409, `busyCode`).
class PendingRequestClaim
{
public:
    PendingRequestClaim(QString storageKey, const QString &busyText, const QString &busyCode);
    ~PendingRequestClaim();
    PendingRequestClaim(const PendingRequestClaim &) = delete;
    PendingRequestClaim &operator=(const PendingRequestClaim &) = delete;

private:
    QString key_;
};
