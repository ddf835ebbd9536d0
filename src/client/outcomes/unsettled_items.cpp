#include "unsettled_items.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/serial_chain.h"
#include "client/core/session_store.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/write_outcome.h"
#include "platform/secure_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <chrono>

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
    // Keys are kept per user: before the stored session is read (a write
    // at start-up), the client does not know whose keys to look in, and a
    // kept intent would get a new key. The store answers from the event
    // loop: the write that waits here goes on under its operation's key, so
    // its outcome is still told as that operation's.
    QPointer<HttpClient> client(&http);
    if (!sessionStoreOf(http).memoryActor() && !sessionStoreOf(http).isCleared()) {
        try {
            QCoro::Task<std::optional<QString>> reading = http.getUserId();
            co_await OperationFeedbackKey::carry(std::move(reading));
        } catch (...) {
            // No session to read: nobody's keys.
        }
        if (!client)
            co_return;
    }
    UnsettledItems &items = of(http);
    if (items.loaded_ || items.user_.isEmpty())
        co_return;
    const QString user = items.user_;
    QPointer<UnsettledItems> self(&items);
    co_await OperationFeedbackKey::carry(items.load(http));
    // The store could not be read: what was kept is unknown, and a new key
    // for an intent already sent could have it applied twice.
    if (self && self->user_ == user && !self->loaded_)
        throw WalletException(unreadableText(), std::nullopt, QStringLiteral("secure_storage_unavailable"));
}

QString UnsettledItems::unreadableText()
{
    return QStringLiteral("Les opérations en cours sur cet appareil n’ont pas pu être relues : rien n’a été envoyé. "
                          "Réessayez dans un instant.");
}

QString UnsettledItems::storageKey(const QString &userId)
{
    return QStringLiteral("zorvane_unsettled_items_") + userId;
}

void UnsettledItems::follow(HttpClient &http)
{
    store_ = sessionStoreOf(http).secureStore();
    const std::optional<QString> &actor = sessionStoreOf(http).memoryActor();
    const QString user = actor ? *actor : QString();
    if (user == user_)
        return;
    // Another person: what is in memory was theirs (and is kept for them).
    const bool had = !keys_.isEmpty() || !held_.isEmpty();
    keys_.clear();
    held_.clear();
    readItems_.clear();
    readFamilies_.clear();
    lastSettled_.reset();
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
    bool madeHere = !keys_.isEmpty() || !held_.isEmpty();
    const qsizetype before = keys_.size() + held_.size();
    if (read.ok())
        readStored(read.value);
    // What the pages read again while the store was being read is read.
    for (auto it = held_.begin(); it != held_.end();) {
        const QString &item = it.key();
        const bool readSince = readItems_.contains(item)
            || std::any_of(readFamilies_.cbegin(), readFamilies_.cend(),
                           [&item](const QString &family) { return item.startsWith(family); });
        if (readSince) {
            it = held_.erase(it);
            madeHere = true;
        } else {
            ++it;
        }
    }
    readItems_.clear();
    readFamilies_.clear();
    if (madeHere)
        save();
    if (keys_.size() + held_.size() != before)
        Q_EMIT changed();
}

namespace {

// What is kept of an intent: its digest, never what it asks.
QString intentDigest(const QString &intent)
{
    return QString::fromLatin1(QCryptographicHash::hash(intent.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The most keys kept for one user; the oldest that holds nothing go first.
constexpr qsizetype keptKeysLimit = 256;

// The name of a write without an item in the entries of earlier versions,
// which kept one key per route ("write:POST /v1/...").
bool routeName(const QString &item)
{
    return item.startsWith(u"write:");
}

} // namespace

void UnsettledItems::readStored(const QString &text)
{
    const QJsonObject stored = QJsonDocument::fromJson(text.toUtf8()).object();
    // What this session did since wins over what was kept.
    const QJsonObject keys = stored.value(u"keys").toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        Kept kept;
        kept.key = entry.value(u"key").toString();
        kept.item = entry.value(u"item").toString();
        kept.at = entry.value(u"at").toInteger();
        kept.sent = entry.value(u"sent").toBool();
        if (it.key().isEmpty() || kept.key.isEmpty() || keys_.contains(it.key()))
            continue;
        keys_.insert(it.key(), kept);
    }
    const QJsonObject held = stored.value(u"held").toObject();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (!it.key().isEmpty() && !held_.contains(it.key()))
            held_.insert(it.key(), it.value().toString());
    }
    // The entries of earlier versions: one per item, its intent's digest,
    // its key and whether it was held.
    const QJsonObject items = stored.value(u"items").toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QString digest = entry.value(u"intent").toString();
        const QString key = entry.value(u"key").toString();
        if (digest.isEmpty())
            continue;
        const bool route = routeName(it.key());
        if (!key.isEmpty() && !keys_.contains(digest)) {
            Kept kept;
            kept.key = key;
            kept.item = route ? QString() : it.key();
            kept.sent = true;
            keys_.insert(digest, kept);
        }
        if (entry.value(u"held").toBool() && !route && !held_.contains(it.key()))
            held_.insert(it.key(), digest);
    }
}

void UnsettledItems::save()
{
    // Before the kept entries are read, a write would replace them: they
    // are saved together once read.
    if (!store_ || user_.isEmpty() || !loaded_)
        return;
    prune();
    QJsonObject keys;
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it) {
        QJsonObject entry{{QStringLiteral("key"), it->key}, {QStringLiteral("at"), it->at}};
        if (!it->item.isEmpty())
            entry.insert(QStringLiteral("item"), it->item);
        if (it->sent)
            entry.insert(QStringLiteral("sent"), true);
        keys.insert(it.key(), entry);
    }
    QJsonObject held;
    for (auto it = held_.cbegin(); it != held_.cend(); ++it)
        held.insert(it.key(), it.value());
    const QString key = storageKey(user_);
    const bool empty = keys.isEmpty() && held.isEmpty();
    const QString text = empty ? QString()
                               : QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("version"), 2},
                                                                             {QStringLiteral("keys"), keys},
                                                                             {QStringLiteral("held"), held}})
                                                       .toJson(QJsonDocument::Compact));
    if (!writes_)
        writes_ = new SerialChain(this);
    QPointer<SecureStore> store(store_);
    // A named action: GCC 12 destroys a lambda temporary of a co_await
    // expression twice (its captures with it).
    SerialChain::Action action = [store, key, text]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        if (text.isEmpty())
            co_await store->remove(key);
        else
            co_await store->write(key, text);
    };
    QCoro::Task<void> writing = writes_->run(std::move(action));
    Q_UNUSED(writing);
}

void UnsettledItems::prune()
{
    if (keys_.size() <= keptKeysLimit)
        return;
    // The oldest keys first, never one an item is held under.
    QList<std::pair<qint64, QString>> order;
    QSet<QString> holding;
    for (auto it = held_.cbegin(); it != held_.cend(); ++it)
        holding.insert(it.value());
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (!holding.contains(it.key()))
            order.append({it->at, it.key()});
    std::sort(order.begin(), order.end());
    for (const auto &[at, digest] : order) {
        if (keys_.size() <= keptKeysLimit)
            break;
        keys_.remove(digest);
    }
}

QString UnsettledItems::resultToVerify()
{
    return QStringLiteral("Résultat à vérifier");
}

QString UnsettledItems::verifyAction()
{
    return QStringLiteral("Vérifier le résultat");
}

namespace {

// A new key: the door's own form, or the one the route names.
QString drawnKey(const std::optional<KeyForm> &form)
{
    return form ? form->draw() : newIdempotencyKey();
}

} // namespace

QString KeyForm::draw() const
{
    QString key = prefix;
    if (stamped) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        key += QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + u'-';
    }
    if (decimalBelow > 0)
        return key + QString::number(QRandomGenerator::system()->bounded(decimalBelow));
    if (hexNumber)
        return key + QString::number(QRandomGenerator::system()->generate(), 16);
    QByteArray bytes(qMax(hexBytes, 0), Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return key + QString::fromLatin1(bytes.toHex());
}

QString UnsettledItems::keyFor(const QString &item, const QString &intent, const std::optional<KeyForm> &form)
{
    const QString digest = intentDigest(intent);
    Kept &kept = keys_[digest];
    bool drawn = false;
    if (kept.key.isEmpty()) {
        kept.key = drawnKey(form);
        kept.at = QDateTime::currentMSecsSinceEpoch();
        drawn = true;
    }
    if (kept.item.isEmpty() && !item.isEmpty()) {
        kept.item = item;
        drawn = true;
    }
    const QString key = kept.key;
    if (drawn)
        save();
    return key;
}

namespace {

// The keys pages drew for a second request the person confirmed.
QSet<QString> &anotherKeys()
{
    static QSet<QString> keys;
    return keys;
}

} // namespace

void UnsettledItems::takeAsAnother(const QString &key)
{
    if (!key.isEmpty())
        anotherKeys().insert(key);
}

QString UnsettledItems::another()
{
    const QString key = newIdempotencyKey();
    takeAsAnother(key);
    return key;
}

QString UnsettledItems::keyOf(const QString &item, const QString &intent, const QString &given,
                             const std::optional<KeyForm> &form)
{
    const QString digest = intentDigest(intent);
    // A second request the person asked for knowingly: a new intent.
    if (!given.isEmpty() && anotherKeys().remove(given))
        keys_.remove(digest);
    if (!given.isEmpty() && !keys_.contains(digest)) {
        Kept kept;
        kept.key = given;
        kept.item = item;
        kept.at = QDateTime::currentMSecsSinceEpoch();
        keys_.insert(digest, kept);
        save();
        return given;
    }
    return keyFor(item, intent, form);
}

namespace {

// A body's members without what a person types to prove who they are,
// and its bearer codes by their digest.
OrderedJson intentBody(const OrderedJson &body)
{
    static const QSet<QString> secrets = {
        QStringLiteral("transaction_pin"), QStringLiteral("pin"),          QStringLiteral("sender_pin"),
        QStringLiteral("password"),        QStringLiteral("current_password"), QStringLiteral("new_password"),
        QStringLiteral("otp"),             QStringLiteral("code_2fa"),     QStringLiteral("totp_code"),
        QStringLiteral("verification_code"), QStringLiteral("recovery_code"), QStringLiteral("recovery_codes"),
        QStringLiteral("idempotency_key"),
    };
    static const QSet<QString> bearerCodes = {
        QStringLiteral("pickup_code"),   QStringLiteral("ticket_code"),   QStringLiteral("withdrawal_code"),
        QStringLiteral("beneficiary_code"), QStringLiteral("transfer_code"), QStringLiteral("share_code"),
        QStringLiteral("claim_code"),    QStringLiteral("redeem_code"),   QStringLiteral("gift_code"),
        QStringLiteral("voucher_code"),  QStringLiteral("code"),
    };
    if (!body.isObject())
        return body;
    OrderedJson kept = OrderedJson::object();
    for (const OrderedJson::Member &member : body.members()) {
        if (secrets.contains(member.first))
            continue;
        if (bearerCodes.contains(member.first) && member.second.isString()) {
            const QByteArray digest =
                QCryptographicHash::hash(member.second.toString().toUtf8(), QCryptographicHash::Sha256).toHex();
            kept.set(member.first, OrderedJson(QStringLiteral("sha256:") + QString::fromLatin1(digest)));
            continue;
        }
        kept.set(member.first, member.second.isObject() ? intentBody(member.second) : member.second);
    }
    return kept;
}

} // namespace

QString UnsettledItems::intentOf(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body)
{
    QString intent = QString::fromLatin1(method.toUpper()) + u' ' + path;
    if (body)
        intent += u'\n' + QString::fromUtf8(intentBody(*body).serialize());
    return intent;
}

QString UnsettledItems::keptKey(const QString &item, const QString &intent) const
{
    Q_UNUSED(item);
    const auto found = keys_.constFind(intentDigest(intent));
    return found != keys_.cend() ? found->key : QString();
}

void UnsettledItems::record(const QString &item, const QString &intent, const WriteOutcome &outcome, bool hold)
{
    const QString digest = intentDigest(intent);
    if (outcome.isNotConfirmed()) {
        const auto found = keys_.find(digest);
        if (found != keys_.end())
            found->sent = true;
        const bool holding = hold && !item.isEmpty();
        const bool wasHeld = held_.contains(item);
        if (holding)
            held_.insert(item, digest);
        save();
        if (holding || wasHeld != held_.contains(item))
            Q_EMIT changed();
        return;
    }
    if (!outcome.endsKey())
        return;
    const auto ended = keys_.constFind(digest);
    if (ended != keys_.cend())
        lastSettled_ = std::make_pair(digest, *ended);
    keys_.remove(digest);
    const auto held = held_.find(item);
    const bool released = held != held_.end() && held.value() == digest;
    if (released)
        held_.erase(held);
    save();
    if (released)
        Q_EMIT changed();
}

void UnsettledItems::recordSent(const QString &intent, bool settled)
{
    const QString digest = intentDigest(intent);
    const auto found = keys_.find(digest);
    if (found == keys_.end())
        return;
    if (settled) {
        lastSettled_ = std::make_pair(digest, *found);
        keys_.erase(found);
    } else {
        found->sent = true;
    }
    save();
}

void UnsettledItems::end(const QString &intent)
{
    if (keys_.remove(intentDigest(intent)) > 0)
        save();
}

void UnsettledItems::reopenLastSettled()
{
    if (!lastSettled_)
        return;
    Kept kept = lastSettled_->second;
    kept.sent = true;
    keys_.insert(lastSettled_->first, kept);
    lastSettled_.reset();
    save();
}

bool UnsettledItems::unsettled(const QString &intent) const
{
    const auto found = keys_.constFind(intentDigest(intent));
    return found != keys_.cend() && found->sent;
}

bool UnsettledItems::holds(const QString &item) const
{
    return held_.contains(item);
}

bool UnsettledItems::holdsAny(QStringView family) const
{
    for (auto it = held_.cbegin(); it != held_.cend(); ++it)
        if (it.key().startsWith(family))
            return true;
    return false;
}

void UnsettledItems::read(const QString &item)
{
    if (!loaded_)
        readItems_.insert(item);
    if (!held_.remove(item))
        return;
    save();
    Q_EMIT changed();
}

void UnsettledItems::readAll(QStringView family)
{
    if (!loaded_ && !readFamilies_.contains(family))
        readFamilies_.append(family.toString());
    bool released = false;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it.key().startsWith(family)) {
            it = held_.erase(it);
            released = true;
        } else {
            ++it;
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
    readItems_.clear();
    readFamilies_.clear();
    lastSettled_.reset();
    if (keys_.isEmpty() && held_.isEmpty())
        return;
    keys_.clear();
    held_.clear();
    Q_EMIT changed();
}
