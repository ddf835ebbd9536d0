#pragma once

// How a root control page tells the outcome of a write on what it acted on,
// once: nothing more once applied, the service's words when it waits for a
// second root, the result to verify when it is not confirmed, the refusal's
// own text when there is one.

#include "widgets/operation_feedback_notice.h"

#include <QString>

#include <functional>

class WriteOutcome;

namespace RootWriteNotice {

using Tell = std::function<void(const QString &text, OperationFeedbackTone::Tone tone)>;

// Tells `outcome` through `tell`; false when the write was refused, so the
// page's work is not done.
bool tellOutcome(const WriteOutcome &outcome, const Tell &tell);

} // namespace RootWriteNotice
