#pragma once

// A read of a session-wide holder of the group pages (tontines, trust
// payments): the service's answer, or the failure the read ended with; and
// the outcome of a write, a failure counting as not done.

#include "client/json/ordered_json.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

struct HolderRead {
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
};

// Runs `read` and keeps what it ended with.
QCoro::Task<HolderRead> holderRead(std::function<QCoro::Task<OrderedJson>()> read);

// Whether a holder write went through; a failure counts as not.
QCoro::Task<bool> holderWriteDone(std::function<QCoro::Task<bool>()> write);
