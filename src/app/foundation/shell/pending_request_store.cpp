/*
 * Keeps JSON entries in the secure store and lets one holder at a time claim a storage key. The
 * store methods do not check for a claim, so a writer must hold a PendingRequestClaim across its
 * read and write. Secure store failures surface as one WalletException.
 */
#include "foundation/shell/pending_request_store.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "platform/secure_store.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The storage keys claimed by any writer of this run.
QSet<QString> &claimed()
{
    static QSet<QString> keys;
    return keys;
}

WalletException unavailable()
{
    return WalletException(secureStoreUnavailableText(), 503, QStringLiteral("secure_storage_unavailable"));
}

} // namespace

PendingRequestStore::PendingRequestStore(SecureStore *store, QString keyPrefix, QString unreadableText)
    : store_(store)
    , keyPrefix_(std::move(keyPrefix))
    , unreadableText_(std::move(unreadableText))
{
}

bool PendingRequestStore::isKey(const QString &text) const
{
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    // The tail after the prefix must be exactly 32 characters; upper-case digits fail.
    return text.startsWith(keyPrefix_) && hex.match(QStringView(text).mid(keyPrefix_.size())).hasMatch();
}

QCoro::Task<std::optional<OrderedJson>> PendingRequestStore::read(QString storageKey) const
{
    if (!store_)
        throw unavailable();
    // Past the co_await the store may have gone with its page: the frame
    // reads with its own copy.
    const PendingRequestStore self = *this;
    const SecureStoreResult stored = co_await store_->read(storageKey);
    // Missing and failing are kept apart: only a missing entry gives nullopt, so a store that
    // cannot be read is not mistaken for one without a pending request.
    if (stored.missing())
        co_return std::nullopt;
    if (!stored.ok())
        throw unavailable();
    std::optional<OrderedJson> entry = OrderedJson::parse(stored.value.toUtf8());
    if (!entry || !entry->isObject())
        throw JsonFormatError(self.unreadableText_);
    // A damaged entry throws instead of counting as missing, which could let the same request
    // leave again under a new key.
    const OrderedJson *key = entry->find(u"key");
    if (!key || !key->isString() || !self.isKey(key->toString()))
        throw JsonFormatError(self.unreadableText_);
    co_return entry;
}

QCoro::Task<void> PendingRequestStore::write(QString storageKey, OrderedJson entry) const
{
    if (!store_)
        throw unavailable();
    // The entry's "key" is not checked here, but read refuses one that fails isKey, so the caller
    // must supply a valid key.
    const QString text = QString::fromUtf8(entry.serialize());
    const SecureStoreResult written = co_await writeVerified(store_, storageKey, text);
    if (!written.ok())
        throw unavailable();
}

QCoro::Task<void> PendingRequestStore::remove(QString storageKey) const
{
    if (!store_)
        throw unavailable();
    const SecureStoreResult removed = co_await store_->remove(storageKey);
    if (!removed.ok())
        throw unavailable();
}

PendingRequestClaim::PendingRequestClaim(QString storageKey, const QString &busyText, const QString &busyCode)
    : key_(std::move(storageKey))
{
    // Throws before the insert, and a constructor that throws never runs its destructor, so a
    // refused claim does not release the first holder's key.
    if (claimed().contains(key_))
        throw WalletException(busyText, 409, busyCode);
    claimed().insert(key_);
}

PendingRequestClaim::~PendingRequestClaim()
{
    claimed().remove(key_);
}
