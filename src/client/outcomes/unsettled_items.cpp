#include "unsettled_items.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/serial_chain.h"
#include "client/core/session_store.h"
#include "client/outcomes/write_outcome.h"
#include "platform/secure_store.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

UnsettledItems::UnsettledItems(QObject *parent)
    : QObject(parent)
{
}

UnsettledItems &UnsettledItems::of(HttpClient &http)
{
    auto *items = http.findChild<UnsettledItems *>(QString(), Qt::FindDirectChildrenOnly);
    if (!items) {
        items = new UnsettledItems(&http);
        items->epoch_ = http.sessionEpoch();
        connect(&http, &HttpClient::sessionEpochChanged, items, [items](qint64 epoch) {
            items->epoch_ = epoch;
            items->clear();
        });
    }
    if (items->epoch_ != http.sessionEpoch()) {
        items->epoch_ = http.sessionEpoch();
        items->clear();
    }
    items->follow(http);
    return *items;
}

QCoro::Task<void> UnsettledItems::loaded(HttpClient &http)
{
    UnsettledItems &items = of(http);
    if (items.loaded_ || items.user_.isEmpty())
        co_return;
    co_await items.load(http);
}

QString UnsettledItems::storageKey(const QString &userId)
{
    return QStringLiteral("zorvane_unsettled_items_") + userId;
}

void UnsettledItems::follow(HttpClient &http)
{
    store_ = http.session().secureStore();
    const std::optional<QString> &actor = http.session().memoryActor();
    const QString user = actor ? *actor : QString();
    if (user == user_)
        return;
    // Another person: what is in memory was theirs (and is kept for them).
    const bool had = !items_.isEmpty();
    items_.clear();
    user_ = user;
    // Without a store nothing is kept: the session's memory is all.
    loaded_ = !store_;
    if (had)
        Q_EMIT changed();
    if (!user_.isEmpty() && store_) {
        // Read at once, so that what a page asks (holds) is right soon
        // after the session's user is known; the door waits for it.
        QCoro::Task<void> reading = load(http);
        Q_UNUSED(reading);
    }
}

QCoro::Task<void> UnsettledItems::load(HttpClient &http)
{
    Q_UNUSED(http);
    if (!store_ || user_.isEmpty() || loaded_)
        co_return;
    const QString user = user_;
    QPointer<UnsettledItems> self(this);
    SecureStoreResult read;
    try {
        read = co_await store_->read(storageKey(user));
    } catch (...) {
        read = SecureStoreResult::failure(QString());
    }
    if (!self || user_ != user || loaded_)
        co_return;
    // An unreachable store: nothing is known of what was kept; the next
    // write tries again.
    if (read.unavailable())
        co_return;
    loaded_ = true;
    const bool madeHere = !items_.isEmpty();
    if (!read.ok()) {
        if (madeHere)
            save();
        co_return;
    }
    const QJsonObject stored = QJsonDocument::fromJson(read.value.toUtf8()).object().value(u"items").toObject();
    bool added = false;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (items_.contains(it.key()))
            continue; // what this session did since wins
        const QJsonObject entry = it.value().toObject();
        Entry kept;
        kept.intent = entry.value(u"intent").toString();
        kept.key = entry.value(u"key").toString();
        kept.held = entry.value(u"held").toBool();
        if (kept.intent.isEmpty() || (kept.key.isEmpty() && !kept.held))
            continue;
        items_.insert(it.key(), kept);
        added = true;
    }
    if (madeHere)
        save();
    if (added)
        Q_EMIT changed();
}

void UnsettledItems::save()
{
    // Before the kept items are read, a write would replace them: they are
    // saved together once read.
    if (!store_ || user_.isEmpty() || !loaded_)
        return;
    QJsonObject items;
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        items.insert(it.key(), QJsonObject{{QStringLiteral("intent"), it->intent},
                                           {QStringLiteral("key"), it->key},
                                           {QStringLiteral("held"), it->held}});
    }
    const QString key = storageKey(user_);
    const QString text = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact));
    if (!writes_)
        writes_ = new SerialChain(this);
    QPointer<SecureStore> store(store_);
    // A named action: GCC 12 destroys a lambda temporary of a co_await
    // expression twice (its captures with it).
    SerialChain::Action action = [store, key, text]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        if (text == QStringLiteral("{\"items\":{}}"))
            co_await store->remove(key);
        else
            co_await store->write(key, text);
    };
    QCoro::Task<void> writing = writes_->run(std::move(action));
    Q_UNUSED(writing);
}

namespace {

// What is kept of an intent: its digest, never what it asks.
QString intentDigest(const QString &intent)
{
    return QString::fromLatin1(QCryptographicHash::hash(intent.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString UnsettledItems::resultToVerify()
{
    return QStringLiteral("Résultat à vérifier");
}

QString UnsettledItems::verifyAction()
{
    return QStringLiteral("Vérifier le résultat");
}

QString UnsettledItems::keyFor(const QString &item, const QString &intent)
{
    const QString digest = intentDigest(intent);
    Entry &entry = items_[item];
    if (entry.key.isEmpty() || entry.intent != digest) {
        entry.intent = digest;
        entry.key = newIdempotencyKey();
        save();
    }
    return entry.key;
}

QString UnsettledItems::keptKey(const QString &item, const QString &intent) const
{
    const auto found = items_.constFind(item);
    return found != items_.cend() && found->intent == intentDigest(intent) ? found->key : QString();
}

void UnsettledItems::record(const QString &item, const QString &intent, const WriteOutcome &outcome, bool hold)
{
    const QString digest = intentDigest(intent);
    if (outcome.isNotConfirmed()) {
        Entry &entry = items_[item];
        if (entry.intent != digest || entry.key.isEmpty()) {
            // Sent under a key of the client's own (by its fingerprint):
            // only the hold is kept here.
            entry.intent = digest;
            entry.key.clear();
        }
        const bool wasHeld = entry.held;
        entry.held = entry.held || hold;
        const bool nowHeld = entry.held;
        if (!nowHeld && entry.key.isEmpty())
            items_.remove(item);
        save();
        if (nowHeld != wasHeld || hold)
            Q_EMIT changed();
        return;
    }
    if (!outcome.settled())
        return;
    const auto found = items_.find(item);
    if (found == items_.end() || found->intent != digest)
        return;
    const bool wasHeld = found->held;
    items_.erase(found);
    save();
    if (wasHeld)
        Q_EMIT changed();
}

bool UnsettledItems::holds(const QString &item) const
{
    const auto found = items_.constFind(item);
    return found != items_.cend() && found->held;
}

bool UnsettledItems::holdsAny(QStringView family) const
{
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        if (it->held && it.key().startsWith(family))
            return true;
    return false;
}

void UnsettledItems::read(const QString &item)
{
    const auto found = items_.find(item);
    if (found == items_.end() || !found->held)
        return;
    found->held = false;
    save();
    Q_EMIT changed();
}

void UnsettledItems::readAll(QStringView family)
{
    bool released = false;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->held && it.key().startsWith(family)) {
            it->held = false;
            released = true;
        }
    }
    if (released) {
        save();
        Q_EMIT changed();
    }
}

void UnsettledItems::clear()
{
    // The next session's user is read again, with what is kept for them.
    user_.clear();
    loaded_ = false;
    if (items_.isEmpty())
        return;
    items_.clear();
    Q_EMIT changed();
}
