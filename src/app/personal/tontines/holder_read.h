#pragma once

// A read of a session-wide holder of the group pages (tontines, trust
// payments): the service's answer, or the failure the read ended with.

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
