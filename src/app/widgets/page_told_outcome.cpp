/*
 * Helps a page that tells the outcome of a write itself. It makes the operation's key, clears the
 * host's notices for that key, picks where on the page a failure belongs, and picks the words and
 * tone of an outcome. It keeps no state: the notices are reached through the current host.
 */
#include "page_told_outcome.h"

#include "operation_feedback_controller.h"
#include "operation_feedback_host.h"

#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"

#include <QUuid>

QString PageToldOutcome::newKey(QStringView family)
{
    // Family "transfer" gives "transfer:" and a fresh UUID, so two operations of one family don't
    // share a key.
    return family.toString() + u':' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void PageToldOutcome::toldByPage(const QString &key)
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    if (!host || key.isEmpty())
        return;
    OperationFeedbackController *notices = host->controller();
    notices->withdrawErrors(key);
    notices->withdrawConfirmation(key);
    notices->settle(key);
}

PageToldOutcome::Place PageToldOutcome::placeOf(const std::optional<QString> &errorCode, Place otherwise)
{
    if (!errorCode)
        return otherwise;
    // The tests are case-sensitive and mix prefixes, suffixes and whole codes:
    // "daily_amount_limit" matches by its ending, "limit_exceeded" by its start. A code matching
    // neither group gets the caller's place.
    const QString &code = *errorCode;
    // What the amount asks and the balance or a limit does not allow.
    // ("insufficient_funds", "daily_amount_limit", "limit_exceeded").
    if (code.startsWith(u"insufficient_") || code.startsWith(u"amount_") || code.endsWith(u"_limit")
        || code.startsWith(u"limit_exceeded") || code == u"invalid_amount")
        return Place::Amount;
    // A code typed or scanned that names nothing this desk may act on.
    if (code == u"ticket_not_found" || code == u"ticket_not_open" || code == u"ticket_not_pending"
        || code == u"ticket_expired" || code == u"ticket_code_required" || code == u"request_not_found"
        || code == u"request_not_open" || code == u"pickup_code_invalid" || code == u"transfer_not_found")
        return Place::Code;
    return otherwise;
}

PageToldOutcome::Place PageToldOutcome::placeOf(const std::exception_ptr &failure, Place otherwise)
{
    if (!failure)
        return otherwise;
    // An exception_ptr can't be inspected directly; rethrowing it lets the catch clauses sort it
    // by type.
    try {
        std::rethrow_exception(failure);
    } catch (const WriteNotConfirmedException &) {
        return Place::Action;
    } catch (const WalletException &error) {
        return placeOf(error.errorCode(), otherwise);
    } catch (...) {
    }
    // Other exception types end at Action, not at `otherwise`, which serves a null failure and a
    // missing or unlisted code.
    return Place::Action;
}

PageToldOutcome::Told PageToldOutcome::told(const WriteOutcome &outcome, const QString &appliedText,
                                            const QString &refusedText)
{
    Told told;
    switch (outcome.kind()) {
    case WriteOutcome::Kind::Applied:
        told.text = appliedText.isEmpty() ? outcome.text() : appliedText;
        told.tone = OperationFeedbackTone::Success;
        break;
    case WriteOutcome::Kind::Held:
        // The page's success text is never the words of a held write.
        told.text = outcome.text().isEmpty() || outcome.text() == appliedText ? WriteOutcome::heldText() : outcome.text();
        told.tone = OperationFeedbackTone::Pending;
        break;
    case WriteOutcome::Kind::Refused: {
        // The generic refusal counts as no reason given, so the page's own text replaces it. A
        // specific reason in the outcome wins over refusedText.
        const bool unsaid = outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText();
        told.text = unsaid && !refusedText.isEmpty() ? refusedText : outcome.text();
        told.tone = OperationFeedbackTone::Error;
        break;
    }
    case WriteOutcome::Kind::NotConfirmed:
        // An outcome without words borrows those of a default unconfirmed one.
        told.text = outcome.text().isEmpty() ? WriteOutcome::notConfirmed().text() : outcome.text();
        told.tone = OperationFeedbackTone::Warning;
        break;
    }
    return told;
}
