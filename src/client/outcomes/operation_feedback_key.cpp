/*
 * Holds the current presentation key and the table of intent keys, both in function-local statics
 * with no lock. A scope swaps its key in and puts the previous one back, so scopes must end in
 * reverse order of their start. An intent's key is made on first request, then kept or retired by
 * the outcomes noted under it.
 */
#include "operation_feedback_key.h"

#include "client/core/identifiers.h"

#include <QHash>

namespace {

// UI thread only, like everything that sends requests.
std::optional<QString> &currentKey()
{
    static std::optional<QString> key;
    return key;
}

struct IntentKey {
    QString key;
    bool open = true;
};

QHash<QString, IntentKey> &intentKeys()
{
    static QHash<QString, IntentKey> keys;
    return keys;
}

} // namespace

std::optional<QString> OperationFeedbackKey::current()
{
    return currentKey();
}

OperationFeedbackKey::Scope::Scope(std::optional<QString> key)
    : previous_(std::exchange(currentKey(), std::move(key)))
{
}

OperationFeedbackKey::Scope::~Scope()
{
    currentKey() = std::move(previous_);
}

QString OperationFeedbackKey::forIntent(const QString &intent)
{
    IntentKey &entry = intentKeys()[intent];
    if (entry.key.isEmpty() || !entry.open)
        entry = IntentKey{newIdempotencyKey(), true};
    return entry.key;
}

void OperationFeedbackKey::noteOutcome(const QString &key, bool settled)
{
    if (key.isEmpty())
        return;
    for (IntentKey &entry : intentKeys()) {
        if (entry.key == key) {
            // Assigned both ways, so an unconfirmed result reopens an entry that a settled one
            // closed.
            entry.open = !settled;
            return;
        }
    }
}

void OperationFeedbackKey::settleIntent(const QString &intent)
{
    const auto found = intentKeys().find(intent);
    if (found != intentKeys().end())
        found->open = false;
}
