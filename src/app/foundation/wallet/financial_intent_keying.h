#pragma once

#include <QString>

#include <functional>
#include <optional>

// How one money operation takes its intent's key: always from the journal,
// which keeps one key per intent (per user, across a sign-in and a
// restart) until the service settles it. A caller never draws one.
struct FinancialIntentKeying {
    // The key of a recorded intent to resume (the follow-up screen's
    // retry); none for the operation as it is asked.
    std::optional<QString> resumedKey;
    // An open intent of the same operation that was sent without a settled
    // answer goes again under its kept key (a form that resends its
    // unchanged request); without it, that intent is left to the follow-up.
    bool resumesOpen = false;
    // Told the key the journal handed for this operation, before anything
    // is sent and before any notice of it is published: what lets a page
    // tell its own outcome from another payment's.
    std::function<void(const QString &key)> taken;
};
