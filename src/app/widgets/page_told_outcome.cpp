#include "page_told_outcome.h"

#include "operation_feedback_controller.h"
#include "operation_feedback_host.h"

#include "client/core/wallet_exception.h"

#include <QUuid>

QString PageToldOutcome::newKey(QStringView family)
{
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
    try {
        std::rethrow_exception(failure);
    } catch (const WriteNotConfirmedException &) {
        return Place::Action;
    } catch (const WalletException &error) {
        return placeOf(error.errorCode(), otherwise);
    } catch (...) {
    }
    return Place::Action;
}
