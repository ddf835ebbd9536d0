/*
 * Builds the requests of the bank desk, of the bank list and of the user's linked accounts, and
 * hands back the decoded answers. Each method fills a query or body object, passes it to
 * WalletSendPath with the base class's http client and awaits the result. Methods that call
 * sendGet check the response here through strictObjectOf with a format message of their own; the
 * rest return what getObject or postObject gives them. Only getBankTickets turns the answer into
 * typed records, and it alone compares the session epoch around its awaits.
 */
#include "wallet_bank_operations.h"

#include "client/wallet/wallet_send_path.h"

namespace {

// Two spellings of one message, each handed to strictObjectOf: tickets and dashboard use the
// accented text, partner portal and transactions the plain one. Merging them would change the text
// that some calls pass.
const QString accentedFormat = QStringLiteral("Format de réponse inattendu du serveur");
const QString plainFormat = QStringLiteral("Format de reponse inattendu du serveur");

// Both epoch checks of getBankTickets throw this, so a change noticed before sending and one
// noticed after the answer look alike to the caller. The 409 is set here and does not come from a
// response.
WalletException sessionChanged()
{
    return WalletException(QStringLiteral("La session a changé pendant la consultation des tickets."), 409,
                           QStringLiteral("session_changed"));
}

// Reads a 64-bit integer by way of its decimal text, so no floating-point step can round it. A
// null value gives the fallback.
qint64 integerOr(const OrderedJson &answer, QStringView key, qint64 fallback)
{
    const OrderedJson value = answer.value(key);
    if (value.isNull())
        return fallback;
    bool ok = false;
    const qint64 number = value.numberText().toLongLong(&ok);
    // Text that is not a whole number in the 64-bit range is refused and not replaced by the
    // fallback: "130" gives 130, while "2.5" throws. A malformed count therefore cannot pass for a
    // real one.
    if (!ok)
        throw WalletDataFormatError(QStringLiteral("Valeur entière attendue pour ") + key.toString());
    return number;
}

// Shared by the dashboard, partner portal and staff reads. It is a free function, so putOptional
// has to stay a public static member of WalletServiceBase for this call to compile.
OrderedJson bankQuery(const std::optional<QString> &bankId)
{
    OrderedJson query = OrderedJson::object();
    WalletServiceBase::putOptional(query, QStringLiteral("bank_id"), bankId);
    return query;
}

} // namespace

// Reads one page of tickets and ties it to the session that asked for it. The epoch noted at the
// start must still hold after each of the two awaits, otherwise the call throws and returns no
// tickets.
QCoro::Task<BankTicketList> WalletBankOperations::getBankTickets(std::optional<QString> status) const
{
    // Taken before the first await, because the session can change while the coroutine is
    // suspended. Both later comparisons use this value.
    const qint64 epoch = http().sessionEpoch();
    const std::optional<QString> userId = co_await http().getUserId();
    // The user id just read may belong to a newer session than the noted epoch. Throwing here
    // means the request is not sent at all.
    if (http().sessionEpoch() != epoch)
        throw sessionChanged();
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    putOptional(query, QStringLiteral("status"), status);
    // With no known user id the expected actor keeps its default value, and the request is still
    // sent.
    RequestOptions options;
    if (userId)
        options.extras.expectedActorId = *userId;
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), QStringLiteral("/v1/bank/tickets"),
                                                                   std::move(query), std::move(options));
    // Checked before the answer is parsed, so tickets that arrive after a change of session are
    // dropped even when they are well formed.
    if (http().sessionEpoch() != epoch)
        throw sessionChanged();
    const OrderedJson answer = strictObjectOf(response, accentedFormat);
    BankTicketList list;
    list.bankStaff = answer.value(u"bank_staff");
    const OrderedJson tickets = answer.value(u"tickets");
    // An answer without a ticket array is not an error: the caller gets an empty list with
    // bankStaff filled in and the paging fields at their defaults (0, 50, 0). The answer's own
    // paging values are not read in this case.
    if (!tickets.isArray())
        co_return list;
    for (const OrderedJson &element : tickets.elements()) {
        // One element that is not an object fails the whole page. Skipping it would return a
        // shorter list with no sign that a ticket was missing.
        if (!element.isObject())
            throw WalletDataFormatError(QStringLiteral("Ticket bancaire illisible."));
        list.tickets.append(BankTicket::fromJson(element));
    }
    // Must come after the loop, because the number of tickets read is the fallback. With 12
    // tickets and a null total the result is 12; a total of 130 is kept as it is. Read before the
    // loop, the fallback would be 0.
    list.total = integerOr(answer, u"total", list.tickets.size());
    list.limit = integerOr(answer, u"limit", 50);
    list.offset = integerOr(answer, u"offset", 0);
    co_return list;
}

QCoro::Task<OrderedJson> WalletBankOperations::getBankDashboard(std::optional<QString> bankId) const
{
    co_return strictObjectOf(co_await WalletSendPath::sendGet(http(), QStringLiteral("/v1/bank/dashboard"),
                                                              bankQuery(bankId)), accentedFormat);
}

QCoro::Task<OrderedJson> WalletBankOperations::getBankPartnerPortal(std::optional<QString> bankId) const
{
    co_return strictObjectOf(co_await WalletSendPath::sendGet(http(), QStringLiteral("/v1/bank/partner-portal"),
                                                              bankQuery(bankId)), plainFormat);
}

// The filters go into the query, while actorId goes into the request options through actorOptions
// and is not a filter.
QCoro::Task<OrderedJson> WalletBankOperations::getBankTransactions(std::optional<QString> currency, std::optional<QString> actorId,
                                                                   std::optional<QString> operationType,
                                                                   std::optional<QString> status) const
{
    OrderedJson query = OrderedJson::object();
    // The page is fixed at 80 rows from offset 0. There is no parameter for a later page, so
    // callers cannot reach further rows through this method.
    query.set(QStringLiteral("limit"), OrderedJson::integer(80));
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    putOptional(query, QStringLiteral("operation_type"), operationType);
    putOptional(query, QStringLiteral("status"), status);
    putOptional(query, QStringLiteral("currency"), currency);
    co_return strictObjectOf(co_await WalletSendPath::sendGet(http(), QStringLiteral("/v1/bank/transactions"),
                                                              std::move(query), actorOptions(actorId)),
                             plainFormat);
}

QCoro::Task<OrderedJson> WalletBankOperations::getBankStaff(std::optional<QString> bankId) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/bank/staff"), bankQuery(bankId));
}

// The body is forwarded as the caller built it; no key is added or checked here.
QCoro::Task<OrderedJson> WalletBankOperations::createBankStaff(OrderedJson body, std::optional<QString> actorId) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/staff"), std::move(body),
                                                  actorOptions(actorId));
}

// The id travels in the body of a POST and not in the path, so it needs no path encoding.
QCoro::Task<OrderedJson> WalletBankOperations::removeBankStaff(QString staffId, std::optional<QString> actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("staff_id"), OrderedJson(staffId));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/staff/remove"), std::move(body),
                                                  actorOptions(actorId));
}

// The actor is required here, unlike in the neighbouring methods, and is wrapped in an optional
// only because actorOptions takes one.
QCoro::Task<OrderedJson> WalletBankOperations::validateBankTicket(QString actorId, std::optional<QString> ticketCode,
                                                                  std::optional<QString> pin) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("ticket_code"), ticketCode);
    putOptional(body, QStringLiteral("pin"), pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/validate-ticket"), std::move(body),
                                                  actorOptions(std::optional<QString>(actorId)));
}

// ticket_id and bank_receipt_checked are set on every call, so an unchecked receipt is sent as an
// explicit false and not left out.
QCoro::Task<OrderedJson> WalletBankOperations::payBankTicket(QString ticketId, bool bankReceiptChecked,
                                                             std::optional<QString> bankReference,
                                                             std::optional<QString> evidenceId, std::optional<QString> pin,
                                                             std::optional<QString> actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("ticket_id"), OrderedJson(ticketId));
    putWhenGiven(body, QStringLiteral("evidence_id"), evidenceId);
    putWhenGiven(body, QStringLiteral("bank_reference"), bankReference);
    body.set(QStringLiteral("bank_receipt_checked"), OrderedJson(bankReceiptChecked));
    putOptional(body, QStringLiteral("pin"), pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/pay"), std::move(body),
                                                  actorOptions(actorId));
}

// The receipt flag has three states here: not given, false and true. payBankTicket takes a plain
// bool, and the two also pass bank_reference through different helpers, so their body code is not
// interchangeable.
QCoro::Task<OrderedJson> WalletBankOperations::completeBankCashTicket(QString ticketId, std::optional<QString> countedAmount,
                                                                      std::optional<QString> currency,
                                                                      std::optional<QString> bankReference,
                                                                      std::optional<QString> evidenceId,
                                                                      std::optional<bool> bankReceiptChecked,
                                                                      std::optional<QString> pin,
                                                                      std::optional<QString> actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("ticket_id"), OrderedJson(ticketId));
    putWhenGiven(body, QStringLiteral("counted_amount"), countedAmount);
    putWhenGiven(body, QStringLiteral("currency"), currency);
    putOptional(body, QStringLiteral("bank_reference"), bankReference);
    putWhenGiven(body, QStringLiteral("evidence_id"), evidenceId);
    putOptional(body, QStringLiteral("bank_receipt_checked"), bankReceiptChecked);
    putOptional(body, QStringLiteral("pin"), pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/cash/complete"), std::move(body),
                                                  actorOptions(actorId));
}

// The target type is fixed to "auto". bankDepositCredit sends the same type and the same
// target_identifier key, so both calls name a target in the same way.
QCoro::Task<OrderedJson> WalletBankOperations::resolveBankCashTarget(QString currency, QString targetIdentifier,
                                                                     std::optional<QString> scannedText,
                                                                     std::optional<QString> actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("target_type"), OrderedJson(QStringLiteral("auto")));
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    body.set(QStringLiteral("target_identifier"), OrderedJson(targetIdentifier));
    // The scanned text accompanies target_identifier and does not replace it; the identifier is
    // set on every call.
    putOptional(body, QStringLiteral("qr_data"), scannedText);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/cash/resolve-target"),
                                                  std::move(body), actorOptions(actorId));
}

// Plain QString members are set even when they are empty, while the optional ones go through
// putWhenGiven or putOptional. The amount stays text, so its decimals are not rounded on the way.
// The actor goes into the options and not into the body.
QCoro::Task<OrderedJson> WalletBankOperations::bankDepositCredit(BankDepositCreditRequest r) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), OrderedJson(r.amount));
    body.set(QStringLiteral("currency"), OrderedJson(r.currency));
    body.set(QStringLiteral("target_type"), OrderedJson(QStringLiteral("auto")));
    putWhenGiven(body, QStringLiteral("cash_deposit_request_id"), r.cashDepositRequestId);
    body.set(QStringLiteral("source_kind"), OrderedJson(r.sourceKind));
    body.set(QStringLiteral("source_reference"), OrderedJson(r.sourceReference));
    putWhenGiven(body, QStringLiteral("evidence_id"), r.evidenceId);
    body.set(QStringLiteral("depositor_name"), OrderedJson(r.depositorName));
    body.set(QStringLiteral("bank_received_on"), OrderedJson(r.bankReceivedOn));
    body.set(QStringLiteral("expected_bank_account_label"), OrderedJson(r.expectedBankAccountLabel));
    putWhenGiven(body, QStringLiteral("bank_id"), r.bankId);
    putWhenGiven(body, QStringLiteral("branch_id"), r.branchId);
    body.set(QStringLiteral("target_identifier"), OrderedJson(r.targetIdentifier));
    putOptional(body, QStringLiteral("notes"), r.notes);
    putOptional(body, QStringLiteral("pin"), r.pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/bank/cash/initiate-deposit"),
                                                  std::move(body), actorOptions(r.actorId));
}

QCoro::Task<OrderedJson> WalletBankOperations::listBanksPublic() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/banks"));
}

QCoro::Task<OrderedJson> WalletBankOperations::listUserBankAccounts() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/user/bank-accounts"));
}

// The currency is fixed, so callers cannot choose another one here. The user id is a body field,
// and no expected actor is passed with the request.
QCoro::Task<OrderedJson> WalletBankOperations::createUserBankAccount(QString bankId, std::optional<QString> userId) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("user_id"), userId);
    body.set(QStringLiteral("bank_id"), OrderedJson(bankId));
    body.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/user/bank-accounts"), std::move(body));
}
