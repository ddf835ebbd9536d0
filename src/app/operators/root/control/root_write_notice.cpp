/*
 * Turns the kind of a write outcome into at most one notice with its tone, and into the answer
 * whether the caller may go on.
 */
#include "root_write_notice.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"

namespace RootWriteNotice {

bool tellOutcome(const WriteOutcome &outcome, const Tell &tell)
{
    switch (outcome.kind()) {
    case WriteOutcome::Kind::Applied:
        break;
    case WriteOutcome::Kind::Held:
        tell(outcome.text(), OperationFeedbackTone::Info);
        break;
    case WriteOutcome::Kind::NotConfirmed:
        tell(UnsettledItems::resultToVerify(), OperationFeedbackTone::Warning);
        break;
    case WriteOutcome::Kind::Refused:
        // A refusal without text stays silent but still returns false.
        if (!outcome.text().isEmpty())
            tell(outcome.text(), OperationFeedbackTone::Error);
        return false;
    }
    return true;
}

} // namespace RootWriteNotice
