#include "holder_read.h"

#include "client/outcomes/write_outcome.h"

QCoro::Task<HolderRead> holderRead(std::function<QCoro::Task<OrderedJson>()> read)
{
    HolderRead out;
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
    HolderTold told;
    switch (outcome.kind()) {
    case WriteOutcome::Kind::Applied:
        told.text = appliedText.isEmpty() ? outcome.text() : appliedText;
        told.tone = OperationFeedbackTone::Success;
        told.title = QStringLiteral("Succès");
        told.applied = true;
        break;
    case WriteOutcome::Kind::Held:
        told.text = outcome.text();
        told.tone = OperationFeedbackTone::Pending;
        told.title = QStringLiteral("En attente");
        break;
    case WriteOutcome::Kind::Refused: {
        const bool unsaid = outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText();
        told.text = unsaid && !refusedText.isEmpty() ? refusedText : outcome.text();
        told.tone = OperationFeedbackTone::Error;
        told.title = QStringLiteral("Attention");
        break;
    }
    case WriteOutcome::Kind::NotConfirmed:
        told.text = outcome.text();
        told.tone = OperationFeedbackTone::Warning;
        told.title = QStringLiteral("À vérifier");
        break;
    }
    return told;
}
