/*
 * Wraps the reads and writes of a holder so that an exception ends as a value, and turns a write's
 * outcome into the text, tone and title a page shows.
 */
#include "holder_read.h"

#include "client/outcomes/write_outcome.h"
#include "widgets/page_told_outcome.h"

QCoro::Task<HolderRead> holderRead(std::function<QCoro::Task<OrderedJson>()> read)
{
    HolderRead out;
    // The call itself is inside the try, because the function may throw before it returns a task
    // to await.
    try {
        QCoro::Task<OrderedJson> reading = read();
        out.answer = co_await std::move(reading);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

QCoro::Task<bool> holderWriteDone(std::function<QCoro::Task<bool>()> write)
{
    bool done = false;
    try {
        QCoro::Task<bool> writing = write();
        done = co_await std::move(writing);
    } catch (...) {
        done = false;
    }
    co_return done;
}

// The applied flag stays false even in the success tone, since no write outcome stands behind this
// text.
HolderTold HolderTold::plain(const QString &text, bool error)
{
    HolderTold told;
    told.text = text;
    told.tone = error ? OperationFeedbackTone::Error : OperationFeedbackTone::Success;
    told.title = error ? QStringLiteral("Attention") : QStringLiteral("Succès");
    return told;
}

HolderTold holderTold(const WriteOutcome &outcome, const QString &appliedText, const QString &refusedText)
{
    const PageToldOutcome::Told said = PageToldOutcome::told(outcome, appliedText, refusedText);
    HolderTold told;
    told.text = said.text;
    told.tone = said.tone;
    told.applied = said.applied();
    switch (said.tone) {
    case OperationFeedbackTone::Success:
        told.title = QStringLiteral("Succès");
        break;
    case OperationFeedbackTone::Pending:
        told.title = QStringLiteral("En attente");
        break;
    case OperationFeedbackTone::Error:
        told.title = QStringLiteral("Attention");
        break;
    // The remaining tones, which include a write that was not confirmed, ask the user to check.
    default:
        told.title = QStringLiteral("À vérifier");
        break;
    }
    return told;
}
