/*
 * Runs the withdrawal ticket operations of customers and desks, and refuses to return an answer
 * that does not prove its outcome. Desk operations that claim, hand over or release go through
 * cashMove, with cabineRequest adding the shared cash point fields first for those that carry an
 * idempotency key. Everything else goes to call directly, and reviews and cancellations then
 * compare the returned ticket with what was requested. All paths end in call, which separates
 * reads from writes and checks the shape of the answer. Failures leave as exceptions, so a normal
 * return means the checks of that path passed.
 */
#include "personal/withdrawal/cash_ticket_service.h"

#include "personal/withdrawal/cash_answer.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"

namespace {

// Used wherever the outcome is unknown. It points the desk back to the same ticket, because
// starting another one could pay the cash twice.
const QString unconfirmedText =
    QStringLiteral("Réponse non confirmée. Consultez ou reprenez ce même ticket avant toute autre remise d’espèces.");
const QString incompleteText =
    QStringLiteral("Réponse incomplète. Vérifiez le statut du ticket avant toute remise d’espèces.");
// Thrown after the service has answered, when the cash move may already be recorded, hence the
// wording against any new hand-over.
const QString amountsText = QStringLiteral(
    "Les montants du ticket ne peuvent pas être vérifiés. Aucune nouvelle remise d’espèces ne doit être effectuée.");
const QString cancelText = QStringLiteral("Annulation non confirmée. Actualisez les tickets pour vérifier son état.");
const QString reviewText = QStringLiteral("Décision non confirmée. Actualisez le ticket avant toute remise.");

const QString cabinePath = QStringLiteral("/v1/cabine/cash-withdrawal");
const QString bankTicketPath = QStringLiteral("/v1/bank/validate-ticket");

using CashAnswer::text;

bool isTrue(const OrderedJson &object, QStringView key)
{
    // A missing key, a text "true" and a number 1 all count as false, so only an explicit JSON
    // true is taken as proof.
    const OrderedJson *value = object.find(key);
    return value && value->isBool() && value->toBool();
}

bool textEquals(const OrderedJson &object, QStringView key, const QString &expected)
{
    // The JSON type must match as well as the content: the number 42 does not equal the expected
    // text "42", and a missing key equals nothing.
    const OrderedJson *value = object.find(key);
    return value && value->isString() && value->toString() == expected;
}

std::optional<QString> expectedReviewStatus(const QString &action)
{
    // Pairs each review action with the status the ticket must show afterwards; "submit_review",
    // for instance, must leave it "pending". Any other action has no expected status, so
    // reviewWithdrawal cannot accept its answer as proof.
    if (action == u"submit_review")
        return QStringLiteral("pending");
    if (action == u"approve_review")
        return QStringLiteral("approved");
    if (action == u"reject_review")
        return QStringLiteral("rejected");
    return std::nullopt;
}

} // namespace

QCoro::Task<OrderedJson> CashTicketService::call(QByteArray method, QString path, OrderedJson data,
                                                 RequestOptions options, Check check)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    // Both branches fill this one value, so the object and amount checks below apply to reads and
    // writes alike.
    OrderedJson answer;
    if (CashAnswer::isRead(method, path, data)) {
        std::optional<HttpResponse> response;
        try {
            QCoro::Task<HttpResponse> sending = CashAnswer::send(client, method, path, data, options, incompleteText);
            response = co_await std::move(sending);
        } catch (const TransportFailure &failure) {
            // The service's own error text is kept when it sent one; without one, for instance
            // after a lost connection, the desk is told that the outcome is unconfirmed.
            throw CashAnswer::fromFailure(failure, unconfirmedText);
        }
        answer = response->data;
    } else {
        // Two texts are passed because the cases differ: one for a write whose outcome is unknown,
        // the other for an answer that came but is no object.
        QCoro::Task<OrderedJson> writing = CashAnswer::write(client, path, data, options, unconfirmedText, incompleteText);
        answer = co_await std::move(writing);
    }
    // The later find calls, here and in the callers, rely on the answer being an object, so this
    // comes before any key is read.
    if (!answer.isObject())
        throw WalletException(incompleteText);
    // Amounts must arrive as texts so that they keep their exact decimals. With "amount": "150.00"
    // the answer passes, with the bare number 150.00 it throws. An absent key is accepted, since
    // not every answer carries all three amounts.
    if (check == Check::ExactAmounts) {
        for (const auto key : {u"amount", u"fee_amount", u"total_debited"}) {
            const OrderedJson *value = answer.find(key);
            if (value && !value->isString())
                throw WalletException(amountsText);
        }
    }
    co_return answer;
}

QCoro::Task<OrderedJson> CashTicketService::cashMove(QString path, OrderedJson body, QString actorId,
                                                     bool exactAmounts)
{
    RequestOptions options = CashAnswer::scope(actorId);
    // Claims and hand-overs ask for exact amounts because the desk acts on them; the two release
    // operations pass false.
    const Check check = exactAmounts ? Check::ExactAmounts : Check::None;
    // A write is read by the write door: only a cash move the service says
    // it carried out comes back. A ticket check the operation table calls a
    // read is proven by its own `success`: a 200 that does not say the cash
    // move succeeded proves nothing, and the desk must look at the same
    // ticket again before handing out cash.
    OrderedJson answer = co_await call(QByteArrayLiteral("POST"), path, body, options, check);
    // This asks isRead with the same method, path and body that call used, so both take the same
    // view of the request. The body was passed to call by value and is still intact here.
    if (CashAnswer::isRead(QByteArrayLiteral("POST"), path, body) && !isTrue(answer, u"success")) {
        // Only the body comes back from call, so the status is given as 200: a failed status would
        // have thrown before this point.
        const std::optional<int> status = 200;
        throw CashAnswer::fromAnswer(answer, status, unconfirmedText);
    }
    co_return answer;
}

QCoro::Task<OrderedJson> CashTicketService::cabineTickets(QString actorId, QString agencyId, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("agency_id"), text(agencyId));
    // The page size is fixed here, and history uses the same 20; a caller that pages by this
    // number must change along with it.
    query.set(QStringLiteral("limit"), OrderedJson::integer(20));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    RequestOptions options = CashAnswer::scope(actorId);
    co_return co_await call(QByteArrayLiteral("GET"), QStringLiteral("/v1/cabine/withdrawal-tickets"), query,
                            options, Check::None);
}

QCoro::Task<OrderedJson> CashTicketService::cabineRequest(QString actorId, QString agencyId, QString pin,
                                                          QString idempotencyKey, OrderedJson bodyPart)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), text(agencyId));
    body.set(QStringLiteral("transaction_pin"), text(pin));
    body.set(QStringLiteral("idempotency_key"), text(idempotencyKey));
    // The operation's own fields follow the three common ones in the order they were set. Their
    // keys must stay distinct from "agency_id", "transaction_pin" and "idempotency_key", which
    // belong to this method.
    for (const auto &[key, value] : bodyPart.members())
        body.set(key, value);
    co_return co_await cashMove(cabinePath, body, actorId, true);
}

QCoro::Task<OrderedJson> CashTicketService::cabine(QString actorId, QString agencyId, QString idempotencyKey,
                                                   QString pin, QString ticketCode, std::optional<QString> ticketId,
                                                   bool cashHanded)
{
    OrderedJson part = OrderedJson::object();
    // The id is optional here, while the ticket code is sent in each case.
    if (ticketId)
        part.set(QStringLiteral("ticket_id"), text(*ticketId));
    part.set(QStringLiteral("ticket_code"), text(ticketCode));
    // The key is present only for a hand-over. A claim leaves it out instead of sending false, so
    // the two uses of this method differ by the presence of "cash_handed".
    if (cashHanded)
        part.set(QStringLiteral("cash_handed"), OrderedJson(true));
    co_return co_await cabineRequest(actorId, agencyId, pin, idempotencyKey, part);
}

QCoro::Task<OrderedJson> CashTicketService::claimBeneficiary(QString actorId, QString agencyId,
                                                             QString beneficiaryCode, QString documentLast4,
                                                             QString documentType, QString idempotencyKey,
                                                             QString pin, QString ticketCode)
{
    OrderedJson part = OrderedJson::object();
    part.set(QStringLiteral("action"), text(QStringLiteral("claim")));
    part.set(QStringLiteral("ticket_code"), text(ticketCode));
    part.set(QStringLiteral("beneficiary_code"), text(beneficiaryCode));
    // A constant and not a parameter: calling this method is itself the statement that the
    // document was checked, so the screen must not call it earlier.
    part.set(QStringLiteral("beneficiary_identity_checked"), OrderedJson(true));
    part.set(QStringLiteral("beneficiary_document_type"), text(documentType));
    part.set(QStringLiteral("beneficiary_document_last4"), text(documentLast4));
    co_return co_await cabineRequest(actorId, agencyId, pin, idempotencyKey, part);
}

QCoro::Task<OrderedJson> CashTicketService::confirmBeneficiaryHandover(QString actorId, QString agencyId,
                                                                       QString idempotencyKey, QString pin,
                                                                       QString ticketCode, QString ticketId)
{
    OrderedJson part = OrderedJson::object();
    part.set(QStringLiteral("action"), text(QStringLiteral("confirm_handover")));
    part.set(QStringLiteral("ticket_id"), text(ticketId));
    part.set(QStringLiteral("ticket_code"), text(ticketCode));
    // Sent as true unconditionally, so this belongs after the cash has changed hands. Unlike
    // cabine, this step also requires the ticket id, which ties the confirmation to the ticket
    // already claimed.
    part.set(QStringLiteral("cash_handed"), OrderedJson(true));
    co_return co_await cabineRequest(actorId, agencyId, pin, idempotencyKey, part);
}

QCoro::Task<OrderedJson> CashTicketService::release(QString actorId, QString agencyId, QString pin, QString reason,
                                                    QString ticketCode)
{
    // The body is built here instead of in cabineRequest because a release carries no idempotency
    // key and its answer is not held to the exact amounts check.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), text(agencyId));
    body.set(QStringLiteral("ticket_code"), text(ticketCode));
    body.set(QStringLiteral("transaction_pin"), text(pin));
    body.set(QStringLiteral("action"), text(QStringLiteral("release_claim")));
    // The caller vouches for this by calling; the reason sent with it is passed on as given,
    // without a length or content check here.
    body.set(QStringLiteral("no_cash_paid"), OrderedJson(true));
    body.set(QStringLiteral("reason"), text(reason));
    co_return co_await cashMove(cabinePath, body, actorId, false);
}

QCoro::Task<OrderedJson> CashTicketService::releaseBank(QString actorId, QString pin, QString reason,
                                                        QString ticketCode)
{
    // The bank form of release differs in its fields: there is no "agency_id", and the code goes
    // under "pin" instead of "transaction_pin". The two bodies are not interchangeable.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("ticket_code"), text(ticketCode));
    body.set(QStringLiteral("pin"), text(pin));
    body.set(QStringLiteral("action"), text(QStringLiteral("release_claim")));
    body.set(QStringLiteral("no_cash_paid"), OrderedJson(true));
    body.set(QStringLiteral("reason"), text(reason));
    co_return co_await cashMove(bankTicketPath, body, actorId, false);
}

QCoro::Task<void> CashTicketService::cancelBankDeposit(QString actorId, QString cashTicketId, QString pin,
                                                       QString reason)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("cash_ticket_id"), text(cashTicketId));
    body.set(QStringLiteral("pin"), text(pin));
    body.set(QStringLiteral("reason"), text(reason));
    body.set(QStringLiteral("no_cash_movement"), OrderedJson(true));
    RequestOptions options = CashAnswer::scope(actorId);
    const OrderedJson answer =
        co_await call(QByteArrayLiteral("POST"), QStringLiteral("/v1/bank/cash/cancel"), body, options, Check::None);
    const OrderedJson *ticket = answer.find(u"ticket");
    // The tests run left to right, so the pointer is checked before it is dereferenced. Success
    // alone is not enough: the ticket must carry the requested id and the status "cancelled". An
    // answer with "success": true and a ticket still "pending" is therefore reported as
    // unconfirmed, not as a refusal.
    if (!isTrue(answer, u"success") || !ticket || !ticket->isObject()
        || !textEquals(*ticket, u"cash_ticket_id", cashTicketId)
        || !textEquals(*ticket, u"status", QStringLiteral("cancelled")))
        throw WriteNotConfirmedException(WalletException(cancelText));
}

QCoro::Task<OrderedJson> CashTicketService::reviewWithdrawal(QString action, QString actorId,
                                                             std::optional<QString> reviewNote, QString pin,
                                                             QString ticketId, std::optional<QString> agencyId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("ticket_id"), text(ticketId));
    // The agency decides two things that must agree: whether "agency_id" is in the body, and which
    // endpoint is chosen below.
    if (agencyId)
        body.set(QStringLiteral("agency_id"), text(*agencyId));
    body.set(QStringLiteral("action"), text(action));
    body.set(QStringLiteral("pin"), text(pin));
    if (reviewNote)
        body.set(QStringLiteral("review_note"), text(*reviewNote));
    RequestOptions options = CashAnswer::scope(actorId);
    const QString path = agencyId ? cabinePath : bankTicketPath;
    const OrderedJson answer = co_await call(QByteArrayLiteral("POST"), path, body, options, Check::None);
    const OrderedJson *found = answer.find(u"ticket");
    // The ticket may sit under "ticket" or be the answer itself. A "ticket" key that holds null or
    // a text is still taken as the ticket and fails the object test below, with no fall back to
    // the outer answer.
    const OrderedJson ticket = found ? *found : answer;
    const std::optional<QString> expected = expectedReviewStatus(action);
    // The expected status is tested first because the last comparison dereferences it. For
    // "approve_review" on ticket "T1", the answer must say success and show "T1" with "approved";
    // a ticket still "pending" throws, as the decision may not have been recorded.
    if (!expected || !isTrue(answer, u"success") || !ticket.isObject() || !textEquals(ticket, u"ticket_id", ticketId)
        || !textEquals(ticket, u"cash_review_status", *expected))
        throw WriteNotConfirmedException(WalletException(reviewText));
    co_return ticket;
}

QCoro::Task<OrderedJson> CashTicketService::options(QString currency, bool beneficiaryMode)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("currency"), text(currency));
    if (beneficiaryMode)
        query.set(QStringLiteral("payout_kind"), text(QStringLiteral("beneficiary")));
    // The customer reads use default options and set no expected actor, unlike the desk
    // operations, which all go through CashAnswer::scope.
    RequestOptions none;
    co_return co_await call(QByteArrayLiteral("GET"), QStringLiteral("/v1/withdrawals/options"), query, none,
                            Check::None);
}

QCoro::Task<OrderedJson> CashTicketService::resolveDestination(QString channel, QString currency, QString qrText)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_data"), text(qrText));
    body.set(QStringLiteral("currency"), text(currency));
    body.set(QStringLiteral("channel"), text(channel));
    RequestOptions none;
    // Sent through call and not cashMove, so a missing "success" does not throw here; the caller
    // receives any JSON object that passes.
    co_return co_await call(QByteArrayLiteral("POST"), QStringLiteral("/v1/withdrawals/resolve-destination"), body,
                            none, Check::None);
}

QCoro::Task<OrderedJson> CashTicketService::history(bool beneficiaryMode, int offset, QString sourceAccountId,
                                                    QString status)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("source_account_id"), text(sourceAccountId));
    // The status filter is always sent, even when empty, whereas the payout kind is added only in
    // beneficiary mode.
    query.set(QStringLiteral("status"), text(status));
    query.set(QStringLiteral("limit"), OrderedJson::integer(20));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    if (beneficiaryMode)
        query.set(QStringLiteral("payout_kind"), text(QStringLiteral("beneficiary")));
    RequestOptions none;
    co_return co_await call(QByteArrayLiteral("GET"), QStringLiteral("/v1/withdrawals/tickets"), query, none,
                            Check::None);
}
