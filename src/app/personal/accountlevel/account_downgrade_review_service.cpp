/*
 * Reads pages of pending downgrade requests, sends a manager's decision, and turns failures into
 * text for the screen. Answers are checked field by field before a result is built, and an
 * incomplete or contradictory one throws instead of giving partial data. A decision whose answer
 * does not match the request is recorded as unsettled under a key made from the request id.
 * pending() refers to the same key prefix after a good read from offset 0, which links the two
 * calls.
 */
#include "account_downgrade_review_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString incompleteList = QStringLiteral("La liste des demandes est incomplète.");
const QString incompleteRequest = QStringLiteral("Le dossier de rétrogradation est incomplet.");
const QString unconfirmed = QStringLiteral("La décision n’a pas été confirmée. Actualisez les demandes.");

bool matches(const QString &pattern, const QString &text)
{
    // The whole text has to match, so "12abc" is no amount although it begins like one.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

bool isUuid(const QString &text)
{
    return matches(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"), text);
}

bool isAmount(const QString &text)
{
    // Whole units with up to four decimals. "12" and "12.5" pass; "12.", ".5", "-3" and "1.23456"
    // do not.
    return matches(QStringLiteral("[0-9]+(\\.[0-9]{1,4})?"), text);
}

std::optional<QDateTime> dateOf(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The first format takes fractions of a second, the second is the plain ISO form. Text that
    // fits neither gives an empty result, which the caller treats as a missing date.
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

// A JSON integer (no fraction, no exponent).
std::optional<qint64> integerOf(const OrderedJson *value)
{
    // The written form of the number is tested, so 20 passes while 20.0 and 2e1 are refused.
    if (!value || !value->isNumber() || !matches(QStringLiteral("-?[0-9]+"), value->numberText()))
        return std::nullopt;
    bool ok = false;
    const qint64 number = value->numberText().toLongLong(&ok);
    // toLongLong() reports overflow through ok, so a number too large for 64 bits counts as
    // missing and is not clipped.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The payload of an answer whose `success` is true and `error` absent or null.
const OrderedJson &payload(const OrderedJson &answer)
{
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    const OrderedJson *error = answer.isObject() ? answer.find(u"error") : nullptr;
    // Returns the argument itself, not a copy. The caller must keep the answer alive as long as it
    // reads from the result.
    if (success && success->isBool() && success->toBool() && (!error || error->isNull()))
        return answer;
    const QString message = answer.isObject() ? DowngradeReview::text(answer.value(u"error")) : QString();
    throw WalletDataFormatError(message.isEmpty() ? QStringLiteral("La réponse du serveur n’est pas confirmée.") : message);
}

} // namespace

QString DowngradeReview::text(const OrderedJson &value)
{
    // Missing and wrongly typed values both become an empty string, so one isEmpty() test in the
    // callers covers them.
    return value.isString() ? value.toString().trimmed() : QString();
}

AccountDowngradeReviewRequest AccountDowngradeReviewRequest::fromPendingJson(const OrderedJson &value)
{
    using DowngradeReview::text;
    // The empty message makes failure() fall back to its general text.
    if (!value.isObject())
        throw WalletDataFormatError(QString());
    AccountDowngradeReviewRequest r;
    r.requestId = text(value.value(u"request_id"));
    r.requesterId = text(value.value(u"requester_id"));
    r.requesterName = text(value.value(u"requester_name"));
    r.accountId = text(value.value(u"account_id"));
    r.accountNumber = text(value.value(u"account_number"));
    r.accountLabel = text(value.value(u"account_label"));
    const QString from = text(value.value(u"from_tier_code"));
    const QString to = text(value.value(u"to_tier_code"));
    const QString fromName = text(value.value(u"from_name"));
    const QString toName = text(value.value(u"target_name"));
    r.fee = text(value.value(u"fee_amount"));
    r.currency = text(value.value(u"currency"));
    r.reference = text(value.value(u"reference"));
    const std::optional<QDateTime> requested = dateOf(text(value.value(u"requested_at")));
    const std::optional<QDateTime> eligible = dateOf(text(value.value(u"eligible_at")));
    const OrderedJson *status = value.find(u"status");
    // One bad field refuses the whole request, since a manager must not decide on a partial
    // dossier. The tier codes are compared, not their names, so a request that changes nothing is
    // refused even if its names differ. Holder name, label and reference may be missing.
    if (!isUuid(r.requestId) || !isUuid(r.requesterId) || !isUuid(r.accountId) || r.accountNumber.isEmpty()
        || from.isEmpty() || to.isEmpty() || from == to || !isAmount(r.fee)
        || (r.currency != u"USD" && r.currency != u"CDF") || !requested || !eligible || !status || !status->isString()
        || status->toString() != u"pending")
        throw WalletDataFormatError(incompleteRequest);
    // A tier without a name is shown by its code, which the test above proved not empty.
    r.currentLevel = fromName.isEmpty() ? from : fromName;
    r.requestedLevel = toName.isEmpty() ? to : toName;
    r.requestedAt = *requested;
    r.eligibleAt = *eligible;
    return r;
}

// Keeps a reference, so the client must exist whenever a call is started.
AccountDowngradeReviewService::AccountDowngradeReviewService(HttpClient &client)
    : client_(client)
{
}

QString AccountDowngradeReviewService::decisionWord(AccountDowngradeDecision decision)
{
    return decision == AccountDowngradeDecision::approve ? QStringLiteral("approve") : QStringLiteral("reject");
}

// Reads one page and gives it back only if its counts, its offset and its requests agree. After
// the wait it uses local values and the guarded client pointer, not the service's own members.
QCoro::Task<AccountDowngradeReviewPage> AccountDowngradeReviewService::pending(QString actorId, qint64 offset) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    RequestOptions options = WalletServiceBase::actorOptions(actorId);
    // The client may end while the list is read (a sign-out, a closed window).
    QPointer<HttpClient> client(&client_);
    const HttpResponse response = co_await client_.get(listPath, std::move(query), std::move(options));
    // A reference into response, which stays alive in the coroutine until the page is built.
    const OrderedJson &body = payload(response.data);
    const OrderedJson *requests = body.find(u"requests");
    const std::optional<qint64> total = integerOf(body.find(u"total"));
    const std::optional<qint64> limit = integerOf(body.find(u"limit"));
    const std::optional<qint64> answeredOffset = integerOf(body.find(u"offset"));
    const OrderedJson *hasMore = body.find(u"has_more");
    // Tested before the other fields because the row count below needs the array.
    if (!requests || !requests->isArray())
        throw WalletDataFormatError(incompleteList);
    const qint64 count = qint64(requests->elements().size());
    // A page of 20 rows with limit 20 and total 45 passes; the same rows with limit 10 or total 15
    // do not. A missing offset is empty and so differs from the one asked. More to come after zero
    // rows is refused as a contradiction.
    if (!total || *total < count || !limit || *limit < 1 || *limit < count || answeredOffset != offset || !hasMore
        || !hasMore->isBool() || (hasMore->toBool() && count == 0))
        throw WalletDataFormatError(incompleteList);
    AccountDowngradeReviewPage page;
    QSet<QString> seen;
    for (const OrderedJson &item : requests->elements()) {
        AccountDowngradeReviewRequest request = AccountDowngradeReviewRequest::fromPendingJson(item);
        // A repeat within one page refuses the page. A repeat across two pages is possible when
        // the queue moves between reads, and the screen merges it.
        if (seen.contains(request.requestId))
            throw WalletDataFormatError(incompleteList);
        seen.insert(request.requestId);
        page.requests.append(std::move(request));
    }
    page.offset = offset;
    // The limit the service answered, which may differ from pageSize. The screen adds it to the
    // offset to find the next page.
    page.limit = *limit;
    page.hasMore = hasMore->toBool();
    // The queue was read again from its start: a decision left unconfirmed
    // shows where its request stands.
    if (offset == 0 && client)
        UnsettledItems::of(*client).readAll(u"downgrade-decision:");
    co_return page;
}

QCoro::Task<AccountDowngradeDecisionResult>
AccountDowngradeReviewService::decide(QString actorId, AccountDowngradeDecision decision, QString note, QString pin,
                                      AccountDowngradeReviewRequest request) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    // Both tests come before anything is sent. The id becomes part of the path, so it must have
    // the form of a UUID.
    if (request.requesterId == actorId || !isUuid(request.requestId))
        throw WalletDataFormatError(otherManagerText);
    if (!isValidTransactionPin(pin))
        throw WalletDataFormatError(QStringLiteral("Votre PIN à 4 chiffres est requis."));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("action"), OrderedJson(decisionWord(decision)));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    // An empty note is left out of the body instead of being sent as an empty string.
    if (!note.isEmpty())
        body.set(QStringLiteral("notes"), OrderedJson(note));
    WriteRequest write;
    write.path = listPath + u'/' + encodedPathSegment(request.requestId) + QStringLiteral("/decision");
    write.body = std::move(body);
    write.actorId = actorId;
    write.item = decisionItem(request.requestId);
    write.notConfirmedText = unconfirmed;
    const QString item = write.item;
    // Taken before the request is moved into send(), because write must not be read after that.
    // Both values are needed again if the answer does not match.
    const QString intent = WriteDoor::intentOf(write.method, write.path, write.body);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(write));
    const WriteOutcome outcome = co_await std::move(writing);
    // The outcomes without a usable answer are sorted out first, each with its own exception. Only
    // what remains is read as an answer below.
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(outcome.text(), outcome.statusCode(), outcome.errorCode()));
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text().isEmpty() ? WriteOutcome::refusedText() : outcome.text(),
                                outcome.statusCode(), outcome.errorCode());
        // Carries over whether the outcome is settled, so code that catches the refusal can still
        // tell.
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    if (outcome.isHeld())
        throw WalletException(outcome.text().isEmpty() ? WriteOutcome::heldText() : outcome.text());
    const OrderedJson &answer = outcome.answer();
    const OrderedJson echo = answer.value(u"request");
    const bool approve = decision == AccountDowngradeDecision::approve;
    const OrderedJson fee = echo.value(u"fee_amount");
    // The answer must repeat the request it decided: same ids, fee and currency, and a status that
    // fits the choice, "applied" for approve and "rejected" for reject. The fee is compared as
    // text, so "5.0" in answer to "5.00" is a mismatch. An approval also needs a reference.
    if (!echo.isObject() || echo.value(u"request_id") != OrderedJson(request.requestId)
        || echo.value(u"account_id") != OrderedJson(request.accountId) || !fee.isString() || fee.toString() != request.fee
        || echo.value(u"currency") != OrderedJson(request.currency)
        || echo.value(u"status") != OrderedJson(approve ? QStringLiteral("applied") : QStringLiteral("rejected"))
        || (approve && DowngradeReview::text(echo.value(u"reference")).isEmpty())) {
        // Applied, but not as asked: the request is read again first.
        UnsettledItems::of(client).record(item, intent, WriteOutcome::notConfirmed(unconfirmed));
        throw WalletDataFormatError(unconfirmed);
    }
    AccountDowngradeDecisionResult result;
    result.decision = decision;
    // May be empty for a rejection, as only an approval was required to have one.
    result.reference = DowngradeReview::text(echo.value(u"reference"));
    co_return result;
}

QString AccountDowngradeReviewService::decisionItem(const QString &requestId)
{
    // The prefix must stay the same as the one pending() passes to readAll(), or recorded
    // decisions would no longer be found by it.
    return QStringLiteral("downgrade-decision:") + requestId;
}

// Gives a text for any exception, so the screen has something to show. A null pointer throws
// nothing and ends at the general sentence.
QString AccountDowngradeReviewService::failure(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const TransportFailure &transport) {
        // The wallet's own cause comes first, then the error text in the response body. If neither
        // exists, control leaves the handler and reaches the general sentence.
        if (const WalletException *own = transport.walletCause())
            return own->message();
        if (transport.response()) {
            const OrderedJson &body = transport.response()->data;
            const QString text = body.isObject() ? DowngradeReview::text(body.value(u"error")) : QString();
            if (!text.isEmpty())
                return text;
        }
    } catch (const WalletException &wallet) {
        return wallet.message();
    } catch (const WalletDataFormatError &format) {
        // A format error without a message falls through as well, so the screen does not get an
        // empty text.
        if (!format.message().isEmpty())
            return format.message();
    } catch (...) {
    }
    return QStringLiteral("La réponse est indisponible. Actualisez la liste avant de réessayer.");
}
