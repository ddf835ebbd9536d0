#include "operation_feedback_key.h"

namespace {

// UI thread only, like everything that sends requests.
std::optional<QString> &currentKey()
{
    static std::optional<QString> key;
    return key;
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
