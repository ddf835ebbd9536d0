#include "unsettled_items.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/write_outcome.h"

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
    return *items;
}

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
    Entry &entry = items_[item];
    if (entry.key.isEmpty() || entry.intent != intent) {
        entry.intent = intent;
        entry.key = newIdempotencyKey();
    }
    return entry.key;
}

QString UnsettledItems::keptKey(const QString &item, const QString &intent) const
{
    const auto found = items_.constFind(item);
    return found != items_.cend() && found->intent == intent ? found->key : QString();
}

void UnsettledItems::record(const QString &item, const QString &intent, const WriteOutcome &outcome)
{
    if (outcome.isNotConfirmed()) {
        Entry &entry = items_[item];
        if (entry.intent != intent || entry.key.isEmpty()) {
            // Sent under a key of the client's own (by its fingerprint):
            // only the hold is kept here.
            entry.intent = intent;
            entry.key.clear();
        }
        entry.held = true;
        Q_EMIT changed();
        return;
    }
    if (!outcome.settled())
        return;
    const auto found = items_.find(item);
    if (found == items_.end() || found->intent != intent)
        return;
    const bool wasHeld = found->held;
    items_.erase(found);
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
    if (released)
        Q_EMIT changed();
}

void UnsettledItems::clear()
{
    if (items_.isEmpty())
        return;
    items_.clear();
    Q_EMIT changed();
}
