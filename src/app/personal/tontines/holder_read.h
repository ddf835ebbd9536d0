#pragma once

// A read of a session-wide holder of the group pages (tontines, trust
// payments): the service's answer, or the failure the read ended with; and
// the outcome of a write, a failure counting as not done.

#include "client/json/ordered_json.h"
#include "widgets/operation_feedback_notice.h"

#include <QString>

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

// Runs a holder write; a failure it lets escape counts as not done. What
// the write did is the holder's last outcome (holderTold), never this.
QCoro::Task<bool> holderWriteDone(std::function<QCoro::Task<bool>()> write);

class WriteOutcome;

// What a group page tells of a holder's write, read from the outcome the
// client library gave it (applied, held, refused, not confirmed), never
// from a bool: applied, the page's own text in the success tone; held,
// the service's text (or the client's held text) as waiting; refused, the
// service's reason in the refusal tone (the page's `refusedText` when the
// service gave none); not confirmed, the text that asks to check, never a
// failure.
struct HolderTold {
    QString text;
    OperationFeedbackTone::Tone tone = OperationFeedbackTone::Info;
    QString title;
    bool applied = false;
    bool refused() const { return tone == OperationFeedbackTone::Error; }
    // A page's own text, in the refusal tone or the success tone.
    static HolderTold plain(const QString &text, bool error);
};
HolderTold holderTold(const WriteOutcome &outcome, const QString &appliedText, const QString &refusedText = QString());
