/*
 * Asks the service for tier accounts, requests and migration reports, and sends the root's tier
 * proposals and decisions. A read builds its query, awaits the GET, passes the envelope test and
 * is then checked as a whole before a page is returned. A write becomes a WriteOutcome, which
 * recorded() turns into an answer or an exception, and the answer must then prove the result that
 * was asked for. Proposals and premium decisions name an item under a family prefix, and reading
 * the first page of the matching list marks that family as read. The two sides therefore have to
 * use the same prefix.
 */
#include "root_account_tiers_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace {

// These texts travel in the format errors thrown below and say which answer could not be
// confirmed.
const QString formatText = QStringLiteral("La réponse du serveur n’est pas confirmée.");
const QString catalogText = QStringLiteral("Le catalogue des niveaux n’a pas été confirmé.");
const QString requestListText = QStringLiteral("La liste des demandes n’a pas été confirmée.");
const QString requestText = QStringLiteral("Une demande de niveau est incomplète.");
const QString migrationsText = QStringLiteral("Le rapport des migrations n’a pas été confirmé.");
const QString proposalText = QStringLiteral("La proposition n’a pas été confirmée.");
const QString pinText = QStringLiteral("Votre PIN à 4 chiffres est requis.");
// This text and decisionText are thrown after a decision was sent, when it may already stand. They
// therefore ask for a refresh of the requests instead of reporting a plain failure.
const QString finalStatusText =
    QStringLiteral("Le statut final n’a pas été confirmé. Actualisez les demandes avant de recommencer.");
const QString decisionText = QStringLiteral("La décision n’a pas été confirmée. Actualisez les demandes.");

// A value of another type and a blank string both become empty text, so one isEmpty() test covers
// missing, mistyped and blank fields. " gold " is read as "gold".
QString textOf(const OrderedJson &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

bool hasText(const OrderedJson &object, QStringView key)
{
    return !textOf(object.value(key)).isEmpty();
}

// Works on the numeral as written, so 30 passes while 30.0 and 3e1 give nullopt. At most 18 digits
// are allowed, which fits in a qint64, so the conversion below cannot overflow.
std::optional<qint64> integerOf(const OrderedJson &value)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,18}")));
    if (!value.isNumber() || !pattern.match(value.numberText()).hasMatch())
        return std::nullopt;
    return value.numberText().toLongLong();
}

// Anything but a successful envelope is refused before it is read.
const OrderedJson &envelope(const OrderedJson &answer)
{
    // success must be the boolean true, not a text or a number. An error key is tolerated only
    // when its value is null.
    if (!answer.isObject() || answer.value(u"success") != OrderedJson(true)
        || (answer.contains(u"error") && !answer.value(u"error").isNull()))
        throw JsonFormatError(formatText);
    // Hands back the caller's own object, not a copy, so the answer must outlive the reference.
    return answer;
}

// The result refers into the response, so the response has to be kept in a local while the body is
// read.
const OrderedJson &body(const HttpResponse &response)
{
    return envelope(response.data);
}

// The answer of a write the service recorded (applied, or held for
// another Root); a refusal is thrown with the service's text and code, an
// outcome that is not confirmed with the text that says to check it.
OrderedJson recorded(const WriteOutcome &outcome)
{
    // A held write counts as recorded here. Whether being held is acceptable is decided later by
    // each caller's check of the answer.
    if (outcome.isApplied() || outcome.isHeld())
        return outcome.answer();
    // Status and error code are carried over so that the catcher can still tell one refusal from
    // another. The settled flag goes with them.
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text(), outcome.statusCode(), outcome.errorCode());
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    // Neither applied, held nor refused: the write may have taken effect. The separate exception
    // type keeps this case apart from a refusal, after which trying again means something else.
    throw FinancialIntentUncertainException(WalletException(outcome.text()));
}

// An empty array gives an empty list, but a missing key or a value that is no array is an error. A
// single row that is not an object refuses the whole list, so no row is dropped silently.
QList<OrderedJson> rows(const OrderedJson &answer, QStringView key)
{
    const OrderedJson list = answer.value(key);
    if (!list.isArray())
        throw JsonFormatError(QString());
    QList<OrderedJson> result;
    for (const OrderedJson &row : list.elements()) {
        if (!row.isObject())
            throw JsonFormatError(QString());
        result.append(row);
    }
    return result;
}

// Used for the rows of a page and for the single account, so both reads demand the same minimum.
// Other fields of the record are not tested.
bool isAccountRecord(const OrderedJson &row)
{
    return hasText(row, u"account_id") && hasText(row, u"zorvane_account_number") && hasText(row, u"tier_code");
}

// Repeats on each row the filter that pending() sends, so a row of another action or status
// refuses the list instead of being shown as a tier change.
bool isTierApproval(const OrderedJson &row)
{
    return row.value(u"action_key").toString() == u"financial_account_tier_change"
        && row.value(u"status").toString() == u"pending" && hasText(row, u"approval_id");
}

// Accepts a time without a zone. Where the instant must be unambiguous, isZonedDateTime() is used.
bool isDateTime(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
}

// A UTC instant: the time carries its zone designator.
bool isZonedDateTime(const QString &text)
{
    static const QRegularExpression zone(QStringLiteral("(?:Z|[+-][0-9]{2}(?::?[0-9]{2})?)\\z"));
    // The time test is needed beside the zone test: in a bare date such as 2024-05-01 the ending
    // "-01" looks like an offset of one hour. With the time demanded, 2024-05-01T10:00+01:00
    // passes and the bare date does not.
    static const QRegularExpression time(QStringLiteral("T[0-9]{2}:[0-9]{2}"));
    return isDateTime(text) && time.match(text).hasMatch() && zone.match(text).hasMatch();
}

// What paging() found in a list answer. The total is optional because a caller may choose not to
// require it.
struct Paging {
    std::optional<qint64> total;
    qint64 limit = 0;
    bool hasMore = false;
};

// total (when asked) an integer not below the rows, limit at least 1 and not
// below the rows, the requested offset repeated, has_more a boolean.
std::optional<Paging> paging(const OrderedJson &answer, qint64 requestedOffset, qsizetype count, bool needsTotal)
{
    // A missing or malformed number becomes nullopt here and is judged in the single condition
    // below.
    const std::optional<qint64> total = integerOf(answer.value(u"total"));
    const std::optional<qint64> limit = integerOf(answer.value(u"limit"));
    const std::optional<qint64> offset = integerOf(answer.value(u"offset"));
    // The offset is compared as an optional, so a missing one also differs from the requested one.
    // For 30 rows at offset 30, total 31 with limit 30 passes, while total 29 or limit 20 is
    // refused. An empty page passes with total 0 and limit 30.
    if ((needsTotal && (!total || *total < count)) || !limit || *limit < 1 || *limit < count || offset != requestedOffset
        || !answer.value(u"has_more").isBool())
        return std::nullopt;
    return Paging{total, *limit, answer.value(u"has_more").toBool()};
}

// Both the before and the changes part of a review record have this shape, so the old and the new
// tier can be read in the same way.
OrderedJson tierSide(const QString &code)
{
    OrderedJson side = OrderedJson::object();
    side.set(QStringLiteral("tier_code"), OrderedJson(code));
    return side;
}

// A holder's request in the shape of an approval record.
OrderedJson premiumReviewRecord(const OrderedJson &row)
{
    // The trimmed texts are the ones tested and also the ones put in the record, so what was
    // checked is what the caller gets.
    const QString requestId = textOf(row.value(u"request_id"));
    const QString accountId = textOf(row.value(u"account_id"));
    const QString requesterId = textOf(row.value(u"requester_id"));
    const QString accountNumber = textOf(row.value(u"account_number"));
    const QString from = textOf(row.value(u"from_tier_code"));
    const QString to = textOf(row.value(u"to_tier_code"));
    // Only a pending request that leaves the diamond tier for a different one is accepted. The
    // request id must be a UUID because decidePremiumRequest() later refuses any other id, and a
    // row that could not be decided would be of no use.
    if (!RootAccountTiersService::isUuid(requestId) || !RootAccountTiersService::isUuid(accountId)
        || !RootAccountTiersService::isUuid(requesterId) || accountNumber.isEmpty() || from != u"diamond" || to.isEmpty()
        || to == from || row.value(u"status").toString() != u"pending" || !isDateTime(textOf(row.value(u"requested_at"))))
        throw JsonFormatError(requestText);
    // Nests the account and the tier change as the payload of the record, with the account id
    // repeated outside as entity_id.
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("kind"), OrderedJson(QStringLiteral("account_tier")));
    payload.set(QStringLiteral("id"), OrderedJson(accountId));
    payload.set(QStringLiteral("account_number"), OrderedJson(accountNumber));
    // The label is passed on as received and does not refuse the row.
    payload.set(QStringLiteral("account_label"), row.value(u"account_label"));
    payload.set(QStringLiteral("before"), tierSide(from));
    payload.set(QStringLiteral("changes"), tierSide(to));
    // A missing motivation becomes an empty reason, not an error.
    payload.set(QStringLiteral("reason"), OrderedJson(textOf(row.value(u"motivation"))));
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("approval_id"), OrderedJson(requestId));
    // This key differs from financial_account_tier_change, which isTierApproval() demands. It is
    // what tells a holder's request from an administrative change once both have the same shape,
    // and the two are decided through different methods.
    record.set(QStringLiteral("action_key"), OrderedJson(QStringLiteral("client_premium_tier_request")));
    record.set(QStringLiteral("status"), OrderedJson(QStringLiteral("pending")));
    record.set(QStringLiteral("entity_id"), OrderedJson(accountId));
    record.set(QStringLiteral("requested_by"), OrderedJson(requesterId));
    record.set(QStringLiteral("requester_name"), row.value(u"requester_name"));
    record.set(QStringLiteral("requested_at"), row.value(u"requested_at"));
    record.set(QStringLiteral("payload_parsed"), payload);
    return record;
}

bool isMigrationRow(const OrderedJson &row)
{
    // The fee must be a JSON string and is tested as text, with no rounding through a double. "5"
    // and "0.0500" pass; "-5", "1.23456" and the number 5 do not.
    static const QRegularExpression fee(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:\\.[0-9]{1,4})?")));
    // Refuses a zero fee in any spelling, such as "0" or "0.00", by asking for at least one digit
    // from 1 to 9.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    const QString from = textOf(row.value(u"from_tier_code"));
    const QString to = textOf(row.value(u"to_tier_code"));
    const QString currency = row.value(u"currency").toString();
    const QString amount = textOf(row.value(u"fee_amount"));
    return hasText(row, u"operation_id") && hasText(row, u"reference") && !from.isEmpty() && !to.isEmpty() && from != to
        && (currency == u"USD" || currency == u"CDF") && fee.match(amount).hasMatch() && nonZero.match(amount).hasMatch()
        && isZonedDateTime(textOf(row.value(u"completed_at")));
}

RequestOptions forActor(const QString &actorId)
{
    return WalletServiceBase::actorOptions(actorId);
}

OrderedJson query(std::vector<OrderedJson::Member> members)
{
    return OrderedJson::object(std::move(members));
}

} // namespace

// The client is kept by reference and not owned. It must outlive this object.
RootAccountTiersService::RootAccountTiersService(HttpClient &http)
    : http_(http)
{
}

// Defined here and not in the header because the header only declares WalletService, and
// destroying the unique_ptr needs the complete type.
RootAccountTiersService::~RootAccountTiersService() = default;

bool RootAccountTiersService::isUuid(QStringView text)
{
    // Checks the 8-4-4-4-12 layout of hexadecimal digits in either case. Braces, spaces and
    // missing dashes fail, while the version digit is not looked at.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return pattern.match(text).hasMatch();
}

RootTierAccountPage RootAccountTiersService::readAccountPage(const OrderedJson &answer, qint64 requestedOffset)
{
    // Called for its exception alone, so that the checks also hold when a reader is used directly
    // and not through body().
    envelope(answer);
    RootTierAccountPage page;
    page.accounts = rows(answer, u"accounts");
    for (const OrderedJson &row : page.accounts)
        if (!isAccountRecord(row))
            throw JsonFormatError(QString());
    page.tiers = rows(answer, u"tiers");
    // A tier code identifies one catalogue entry, so a repeated code refuses the page. Codes are
    // compared after trimming: "gold" and "gold " count as the same.
    QSet<QString> codes;
    for (const OrderedJson &tier : page.tiers) {
        const QString code = textOf(tier.value(u"tier_code"));
        if (code.isEmpty() || !hasText(tier, u"tier_name") || codes.contains(code))
            throw JsonFormatError(catalogText);
        codes.insert(code);
    }
    const std::optional<qint64> total = integerOf(answer.value(u"total"));
    const std::optional<qint64> limit = integerOf(answer.value(u"limit"));
    const std::optional<qint64> offset = integerOf(answer.value(u"offset"));
    // The numbers must fit the rows and the request. Two rows with total 1 are refused, and so is
    // an answer for offset 0 when offset 30 was asked. No rows with total 0 is a valid empty
    // result.
    if (!total || *total < 0 || !limit || *limit < 1 || offset != requestedOffset || !answer.value(u"has_more").isBool()
        || *total < page.accounts.size())
        throw JsonFormatError(QString());
    // The same account twice on one page is refused. Each id is known to be non-blank by now,
    // since isAccountRecord() has run on all rows.
    QSet<QString> ids;
    for (const OrderedJson &row : page.accounts) {
        const QString id = textOf(row.value(u"account_id"));
        if (ids.contains(id))
            throw JsonFormatError(QString());
        ids.insert(id);
    }
    page.total = *total;
    page.offset = requestedOffset;
    page.limit = *limit;
    page.hasMore = answer.value(u"has_more").toBool();
    return page;
}

RootPremiumTierRequestPage RootAccountTiersService::readPremiumPage(const OrderedJson &answer, qint64 requestedOffset)
{
    envelope(answer);
    const QList<OrderedJson> list = rows(answer, u"requests");
    // The total is demanded and checked against the rows, although the returned page does not
    // carry it.
    const std::optional<Paging> paged = paging(answer, requestedOffset, list.size(), true);
    if (!paged)
        throw JsonFormatError(requestListText);
    // Duplicates are looked for on the raw id values before any row is converted, so a repeated
    // request is reported as a list error and not as an incomplete request.
    QList<OrderedJson> seen;
    for (const OrderedJson &row : list) {
        const OrderedJson id = row.value(u"request_id");
        if (seen.contains(id))
            throw JsonFormatError(requestListText);
        seen.append(id);
    }
    RootPremiumTierRequestPage page;
    // One incomplete request throws and so refuses the page, including the rows already converted.
    for (const OrderedJson &row : list)
        page.requests.append(premiumReviewRecord(row));
    page.offset = requestedOffset;
    page.limit = paged->limit;
    page.hasMore = paged->hasMore;
    return page;
}

RootTierMigrationPage RootAccountTiersService::readMigrationPage(const OrderedJson &answer, qint64 requestedOffset)
{
    envelope(answer);
    RootTierMigrationPage page;
    page.migrations = rows(answer, u"migrations");
    const std::optional<Paging> paged = paging(answer, requestedOffset, page.migrations.size(), true);
    if (!paged)
        throw JsonFormatError(migrationsText);
    QList<OrderedJson> seen;
    for (const OrderedJson &row : page.migrations) {
        // The row test comes first, so an id compared for duplicates is known to be a non-blank
        // text.
        if (!isMigrationRow(row) || seen.contains(row.value(u"operation_id")))
            throw JsonFormatError(migrationsText);
        seen.append(row.value(u"operation_id"));
    }
    // The total holds a value here because paging() was told to require it. Passing false above
    // would make this dereference invalid.
    page.total = *paged->total;
    page.offset = requestedOffset;
    page.limit = paged->limit;
    page.hasMore = paged->hasMore;
    return page;
}

RootTierProposal RootAccountTiersService::readProposal(const OrderedJson &answer)
{
    envelope(answer);
    // Strict comparison with the boolean true: a missing flag, a null or the text "true" counts as
    // not set.
    const auto isTrue = [&](QStringView key) { return answer.value(key) == OrderedJson(true); };
    const OrderedJson approvalId = answer.value(u"approval_id");
    // Held for a second root: an approval id "a1" with requires_second_approval true gives {"a1",
    // false}. If the answer also says changed is true, it contradicts itself and is refused at the
    // end.
    if (isTrue(u"requires_second_approval") && !textOf(approvalId).isEmpty() && !isTrue(u"changed"))
        return {approvalId.toString(), false};
    // "Unchanged" must be stated outright. changed has to be present and false, no approval flag
    // may be true and no approval id may be given, so an answer that merely lacks fields is not
    // taken for it.
    if (answer.contains(u"changed") && answer.value(u"changed") == OrderedJson(false) && !isTrue(u"requires_second_approval")
        && !isTrue(u"requires_root_approval") && !isTrue(u"requires_distinct_root") && approvalId.isNull())
        return {std::nullopt, true};
    // Whatever fits neither case ends here, including changed true without an approval: a proposal
    // is not expected to change the tier at once.
    throw JsonFormatError(proposalText);
}

QCoro::Task<RootTierAccountPage> RootAccountTiersService::accounts(QString actorId, QString search, qint64 offset,
                                                                   qint64 limit)
{
    // The search is trimmed but sent even when empty, while offset and limit go out as the caller
    // gave them.
    OrderedJson parameters = query({{QStringLiteral("search"), OrderedJson(search.trimmed())},
                                    {QStringLiteral("offset"), OrderedJson::integer(offset)},
                                    {QStringLiteral("limit"), OrderedJson::integer(limit)}});
    // The service may be gone when the answer comes; the client stays.
    QPointer<HttpClient> client(&http_);
    const HttpResponse response =
        co_await http_.get(QStringLiteral("/v1/root/account-tiers"), std::move(parameters), forActor(actorId));
    // The page is checked before the unsettled items are touched. An answer that fails throws
    // here, and unconfirmed proposals stay held. Later pages do not release them either, only
    // offset 0.
    RootTierAccountPage page = readAccountPage(body(response), offset);
    // The accounts were read again: a proposal left unconfirmed may be taken up.
    if (offset == 0 && client)
        UnsettledItems::of(*client).readAll(u"tier-account:");
    co_return page;
}

QCoro::Task<OrderedJson> RootAccountTiersService::account(QString actorId, QString reference)
{
    // Same address as accounts(), but with a reference in place of the search. The answer is then
    // expected to hold one account object.
    OrderedJson parameters = query({{QStringLiteral("reference"), OrderedJson(reference)}});
    const HttpResponse response =
        co_await http_.get(QStringLiteral("/v1/root/account-tiers"), std::move(parameters), forActor(actorId));
    const OrderedJson found = body(response).value(u"account");
    // An answer without an account, or with an incomplete one, throws. The caller therefore never
    // receives an empty record for an unknown reference.
    if (!found.isObject() || !isAccountRecord(found))
        throw JsonFormatError(QString());
    co_return found;
}

QCoro::Task<QList<OrderedJson>> RootAccountTiersService::pending(QString actorId)
{
    // Asks for one batch of at most pendingLimit approvals, starting from the first, with no
    // offset.
    OrderedJson parameters = query({{QStringLiteral("status"), OrderedJson(QStringLiteral("pending"))},
                                    {QStringLiteral("action_key"), OrderedJson(QStringLiteral("financial_account_tier_change"))},
                                    {QStringLiteral("limit"), OrderedJson::integer(pendingLimit)}});
    const HttpResponse response =
        co_await http_.get(QStringLiteral("/v1/root/sensitive-approvals"), std::move(parameters), forActor(actorId));
    const QList<OrderedJson> approvals = rows(body(response), u"approvals");
    for (const OrderedJson &row : approvals)
        if (!isTierApproval(row))
            throw JsonFormatError(QString());
    co_return approvals;
}

QCoro::Task<RootPremiumTierRequestPage> RootAccountTiersService::premiumRequests(QString actorId, qint64 offset)
{
    OrderedJson parameters = query({{QStringLiteral("offset"), OrderedJson::integer(offset)},
                                    {QStringLiteral("limit"), OrderedJson::integer(requestPageSize)}});
    // Same guard as in accounts(): the coroutine may resume after the service is destroyed, so the
    // client is reached through this pointer and not through http_.
    QPointer<HttpClient> client(&http_);
    const HttpResponse response = co_await http_.get(QStringLiteral("/v1/root/account-tiers/premium-requests"),
                                                     std::move(parameters), forActor(actorId));
    // Throws on a malformed page before the family is marked as read, so a held decision is
    // released only by a list that could really be read.
    RootPremiumTierRequestPage page = readPremiumPage(body(response), offset);
    // The requests were read again: a decision left unconfirmed may be taken up.
    if (offset == 0 && client)
        UnsettledItems::of(*client).readAll(premiumItemFamily);
    co_return page;
}

QCoro::Task<RootTierMigrationPage> RootAccountTiersService::migrations(QString actorId, qint64 offset)
{
    // This read is a report only. It marks no unsettled item as read, whatever its offset.
    OrderedJson parameters = query({{QStringLiteral("offset"), OrderedJson::integer(offset)},
                                    {QStringLiteral("limit"), OrderedJson::integer(requestPageSize)}});
    const HttpResponse response = co_await http_.get(QStringLiteral("/v1/root/account-tiers/migrations"),
                                                     std::move(parameters), forActor(actorId));
    RootTierMigrationPage page = readMigrationPage(body(response), offset);
    co_return page;
}

QCoro::Task<RootTierProposal> RootAccountTiersService::propose(QString actorId, QString accountId, QString tierCode,
                                                               QString expectedTierCode, QString reason)
{
    // The tier the caller believed the account to have goes along with the wanted one, so the
    // service is told what the proposal was based on.
    std::optional<OrderedJson> sent = OrderedJson::object({{QStringLiteral("account_id"), OrderedJson(accountId)},
                                                           {QStringLiteral("tier_code"), OrderedJson(tierCode)},
                                                           {QStringLiteral("expected_tier_code"), OrderedJson(expectedTierCode)},
                                                           {QStringLiteral("reason"), OrderedJson(reason.trimmed())}});
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    request.path = QStringLiteral("/v1/root/account-tiers/proposals");
    request.body = std::move(sent);
    request.actorId = actorId;
    // One item per account, so an unconfirmed proposal concerns that account alone. The prefix
    // must stay equal to the one accounts() passes to readAll(), or such a proposal would not be
    // released by reading the list.
    request.item = QStringLiteral("tier-account:") + accountId;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(http_, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // Throws for a refused or unconfirmed write, so readProposal() only sees the answer of a write
    // that was applied or held.
    const OrderedJson answer = recorded(outcome);
    RootTierProposal proposal = readProposal(envelope(answer));
    co_return proposal;
}

QCoro::Task<RootTierDecision> RootAccountTiersService::decide(QString actorId, QString action, QString approvalId,
                                                              QString notes, std::optional<QString> pin)
{
    const bool approve = action == u"approve";
    // A missing PIN is tested as empty text and stops an approval before anything is sent. For a
    // rejection the PIN is not looked at.
    if ((!approve && action != u"reject") || (approve && !isValidTransactionPin(pin.value_or(QString()))))
        throw JsonFormatError(pinText);
    // Built on the first decision and then kept for the next ones. It is a member so that it is
    // still there while the awaited call runs.
    if (!approvals_)
        approvals_ = std::make_unique<WalletService>(http_, false);
    OrderedJson sent = OrderedJson::object();
    sent.set(QStringLiteral("approval_id"), OrderedJson(approvalId));
    sent.set(QStringLiteral("action"), OrderedJson(action));
    sent.set(QStringLiteral("notes"), OrderedJson(notes.trimmed()));
    // The PIN holds a value here, because an approval without a valid one was refused above. The
    // field is left out of a rejection altogether.
    if (approve)
        sent.set(QStringLiteral("transaction_pin"), OrderedJson(*pin));
    QCoro::Task<OrderedJson> sending = approvals_->rootDecideSensitiveApproval(std::move(sent), actorId);
    // This call throws its failures, unlike WriteDoor::send(). Wrapping it in an outcome lets
    // recorded() treat both kinds of write alike.
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(sending));
    const WriteOutcome outcome = co_await std::move(reading);
    const OrderedJson answer = recorded(outcome);
    const OrderedJson &checked = envelope(answer);
    const QString expected = approve ? QStringLiteral("applied") : QStringLiteral("rejected");
    // The answer must name this approval and its final state. recorded() lets a held write
    // through, but its status would not be "applied", so an approval still waiting is not told as
    // done.
    if (checked.value(u"approval_id") != OrderedJson(approvalId) || checked.value(u"approval_status").toString() != expected)
        throw JsonFormatError(finalStatusText);
    RootTierDecision decision;
    decision.status = expected;
    co_return decision;
}

QCoro::Task<RootTierDecision> RootAccountTiersService::decidePremiumRequest(QString actorId, QString action,
                                                                            QString requestId, QString notes, QString pin)
{
    // Unlike decide(), a rejection needs the PIN too. The id is tested before it becomes part of
    // the path.
    if (!isUuid(requestId) || (action != u"approve" && action != u"reject") || !isValidTransactionPin(pin))
        throw JsonFormatError(pinText);
    std::optional<OrderedJson> sent = OrderedJson::object({{QStringLiteral("action"), OrderedJson(action)},
                                                           {QStringLiteral("transaction_pin"), OrderedJson(pin)}});
    if (!notes.trimmed().isEmpty())
        sent->set(QStringLiteral("notes"), OrderedJson(notes.trimmed()));
    // Approving applies the new tier and charges its first month: a lost
    // answer leaves the decision unknown, and a resend keeps its key.
    WriteRequest write;
    // The screen says the outcome once, on its own line or banner.
    write.options.extras.suppressOperationOutcome = true;
    // The id goes into the path and not the body, which is why it is passed through segment().
    write.path = QStringLiteral("/v1/root/account-tiers/premium-requests/") + WalletServiceBase::segment(requestId)
        + QStringLiteral("/decision");
    write.body = std::move(sent);
    write.actorId = actorId;
    // Built from the same constant that premiumRequests() hands to readAll(), so reading the first
    // page again frees this request for a new decision.
    write.item = premiumItemFamily + requestId;
    write.notConfirmedText =
        QStringLiteral("La décision a peut-être été enregistrée. Actualisez les demandes avant de recommencer.");
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(http_, std::move(write));
    const WriteOutcome outcome = co_await std::move(sending);
    const OrderedJson answer = recorded(outcome);
    // The state is read from the nested request object, not from the top of the answer as in
    // decide().
    const OrderedJson request = envelope(answer).value(u"request");
    const QString expected = action == u"approve" ? QStringLiteral("applied") : QStringLiteral("rejected");
    // Id and status must both match. An answer about another request, or one still pending after
    // an approval, is reported as unconfirmed.
    if (!request.isObject() || request.value(u"request_id") != OrderedJson(requestId)
        || request.value(u"status").toString() != expected)
        throw JsonFormatError(decisionText);
    RootTierDecision decision;
    decision.status = expected;
    co_return decision;
}
