#pragma once

// Who acts at a bank page, as the page tells the parts it holds (the deposit
// desk, the ticket processing): the actor's id, the epoch of its session and
// the test that it still acts under that epoch, and its bank staff record
// (none without an assignment).

#include "client/json/ordered_json.h"

#include <QString>

#include <functional>
#include <optional>

struct BankActorScope {
    std::function<QString()> actorId;
    std::function<qint64()> epoch;
    std::function<bool(qint64)> actorIsCurrent;
    std::function<std::optional<OrderedJson>()> staff;
};
