#pragma once

// One refusal, once, beside what it is about. A page that tells a write's
// outcome itself (at the field a refusal is about, on the line under the
// action that was pressed, in a closing dialog of its own) sends the write
// under a key of its own; once the answer is in, the shell's notices of
// that key go and a late one is dropped, so that nothing says it twice.
//
// Where the page tells a refusal follows what the service said it is
// about: an amount the balance or a limit does not allow goes to the
// amount field, a code that names nothing open (an unknown ticket) to the
// code field, anything else (a wrong PIN, a rule of the service) to the
// line under the action. A step that checks one field only (a quote checks
// the amount) names that field as its place for the rest.

#include "client/outcomes/operation_feedback_key.h"
#include "widgets/operation_feedback_notice.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

class WriteOutcome;

class PageToldOutcome
{
public:
    // What a page says of one write's end, read from the door's outcome and
    // never from a bool of its own: the page's success text only when the
    // write was applied; a write held (for a second approval, or still being
    // carried out) in the service's words, or the client's held text,
    // waiting and never as done; a refusal in the service's reason (the
    // page's `refusedText` when the service gave none); a write not
    // confirmed to check, never a failure.
    struct Told {
        QString text;
        OperationFeedbackTone::Tone tone = OperationFeedbackTone::Info;
        bool applied() const { return tone == OperationFeedbackTone::Success; }
        bool held() const { return tone == OperationFeedbackTone::Pending; }
        bool refused() const { return tone == OperationFeedbackTone::Error; }
    };
    static Told told(const WriteOutcome &outcome, const QString &appliedText,
                     const QString &refusedText = QString());

    // Recipient: the recipient field (a recipient no read found).
    enum class Place { Action, Amount, Code, Recipient };

    // A key of its own for one press of `family` ("<family>:<uuid>").
    static QString newKey(QStringView family);

    // Runs `action` (returning a QCoro::Task) so that the writes it sends
    // carry `key` as the key of their outcomes.
    template <typename Action>
    static auto under(QString key, Action &&action)
    {
        return OperationFeedbackKey::with(std::move(key), std::forward<Action>(action));
    }

    // The page tells the outcome of `key` itself: the shell's notices of
    // that key go (refusal, confirmation, result left open) and later ones
    // are dropped. Nothing without a feedback host.
    static void toldByPage(const QString &key);

    // The place of a refusal whose machine code is `errorCode`; `otherwise`
    // for a code that names no field.
    static Place placeOf(const std::optional<QString> &errorCode, Place otherwise = Place::Action);
    // The same for a failure: a WalletException's code; any other failure
    // (no answer, a result not confirmed) is the action's.
    static Place placeOf(const std::exception_ptr &failure, Place otherwise = Place::Action);
};
