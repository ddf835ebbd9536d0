/*
 * Sends the rent requests and turns their answers into records. The operations build a path and a
 * query or body, pass them through get or post to BookingRules::request with the acting user, then
 * read the answer through decode, so an unreadable record reaches the caller as a WalletException
 * and not as a JsonFormatError. Nothing is kept between calls except the reference to the HTTP
 * client, which has to outlive this object. Paging is left to the caller, who supplies the offset.
 */
#include "personal/rentals/rental_service.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/rentals/booking_rules.h"

#include <stdexcept>

namespace {

// The two texts are given by position: the incomplete-information text first, the
// unconfirmed-result text second. Swapping them would compile and show the wrong message.
BookingRules::ServiceTexts texts()
{
    return {RentalService::incompleteText, RentalService::unconfirmedText};
}

// Reads one page of any record type with a fromJson. One unreadable row fails the whole page, so a
// list is never shown with rows silently left out.
template <typename Row>
RentalPage<Row> pageOf(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *rows = answer.find(key);
    const OrderedJson *more = answer.find(u"has_more");
    // has_more is as mandatory as the rows: taking its absence for false would present a partial
    // list as complete.
    if (!rows || !rows->isArray() || !more || !more->isBool())
        throw WalletException(RentalService::incompleteText);
    RentalPage<Row> page;
    page.hasMore = more->toBool();
    for (const OrderedJson &element : rows->elements())
        page.rows.append(RentalService::decode(element, [](const OrderedJson &v) { return Row::fromJson(v); }));
    return page;
}

// The record is nested under "rental" in these answers. decode refuses a value that is not an
// object before RentalAgreement::fromJson sees it.
RentalAgreement rentalOf(const OrderedJson &answer)
{
    return RentalService::decode(answer.value(u"rental"), [](const OrderedJson &v) { return RentalAgreement::fromJson(v); });
}

} // namespace

RentalService::RentalService(HttpClient &client)
    : client_(client)
{
}

// The base of every path about one agreement; callers append the rest, such as /installments or
// /accept. The id goes through encodedPathSegment, so pass it raw, not already encoded.
QString RentalService::rentalPath(const QString &rentalId)
{
    return QStringLiteral("/v1/rentals/") + encodedPathSegment(rentalId);
}

QCoro::Task<OrderedJson> RentalService::get(QString actorId, QString path, OrderedJson query)
{
    // No coroutine of its own: it hands on the task that request returns. The nullopt stands for
    // the body, which a GET does not have.
    return BookingRules::request(client_, QByteArrayLiteral("GET"), std::move(path), std::move(query), std::nullopt,
                                 std::move(actorId), texts());
}

QCoro::Task<OrderedJson> RentalService::post(QString actorId, QString path, OrderedJson body)
{
    // The body is wrapped in an optional because request takes one, and the empty object after the
    // path is the query, which a POST here does not use.
    std::optional<OrderedJson> sent = std::move(body);
    return BookingRules::request(client_, QByteArrayLiteral("POST"), std::move(path), OrderedJson::object(),
                                 std::move(sent), std::move(actorId), texts());
}

QCoro::Task<RentalPage<RentalAgreement>> RentalService::list(QString actorId, RentalRole role, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("role"), RentalWords::role(role));
    // The offset counts rows, not pages: with a limit of 30, the second page starts at offset 30.
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(agreementPage));
    const OrderedJson answer = co_await get(actorId, QStringLiteral("/v1/rentals"), query);
    co_return pageOf<RentalAgreement>(answer, u"rentals");
}

QCoro::Task<RentalPage<RentInstallment>> RentalService::installments(QString actorId, QString rentalId, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(installmentPage));
    const OrderedJson answer = co_await get(actorId, rentalPath(rentalId) + QStringLiteral("/installments"), query);
    co_return pageOf<RentInstallment>(answer, u"installments");
}

QCoro::Task<RentalAgreement> RentalService::detail(QString actorId, QString rentalId)
{
    const OrderedJson answer = co_await get(actorId, rentalPath(rentalId), OrderedJson::object());
    co_return rentalOf(answer);
}

QCoro::Task<RentalAgreement> RentalService::create(QString actorId, OrderedJson body, QString idempotencyKey)
{
    // The key is set on a copy and replaces an idempotency_key the body may already hold, so the
    // parameter decides.
    OrderedJson sent = body;
    sent.set(QStringLiteral("idempotency_key"), idempotencyKey);
    const OrderedJson answer = co_await post(actorId, QStringLiteral("/v1/rentals"), sent);
    co_return rentalOf(answer);
}

// Sends the version of the agreement the caller holds as expected_version, so pass the record the
// user was shown and not one read later. An accept goes to /v1/rentals/<id>/accept.
QCoro::Task<RentalAgreement> RentalService::decide(QString actorId, RentalAgreement agreement, RentalAction action,
                                                   QString idempotencyKey)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("expected_version"), OrderedJson::integer(agreement.version));
    body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    const QString path = rentalPath(agreement.rentalId) + u'/' + RentalWords::action(action);
    const OrderedJson answer = co_await post(actorId, path, body);
    co_return rentalOf(answer);
}

// Only the source account is sent; the amount, fee and total come back in the answer. Unlike the
// agreement answers, the quote is the answer itself and not nested under a key. Whether it fits
// the chosen installment is for the caller to test with matches.
QCoro::Task<RentPaymentQuote> RentalService::quote(QString actorId, QString rentalId, QString period,
                                                   QString sourceAccountId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("source_account_id"), sourceAccountId);
    const QString path =
        rentalPath(rentalId) + QStringLiteral("/installments/") + encodedPathSegment(period) + QStringLiteral("/payment/quote");
    const OrderedJson answer = co_await post(actorId, path, body);
    co_return decode(answer, [](const OrderedJson &v) { return RentPaymentQuote::fromJson(v); });
}

QCoro::Task<QList<RentContact>> RentalService::contacts(QString actorId, QString query)
{
    OrderedJson parameters = OrderedJson::object();
    const QString trimmed = query.trimmed();
    if (!trimmed.isEmpty())
        parameters.set(QStringLiteral("search"), trimmed);
    const OrderedJson answer = co_await get(actorId, QStringLiteral("/v1/contacts"), parameters);
    const OrderedJson *rows = answer.find(u"contacts");
    // Checked here so that an answer without a contacts array becomes the incomplete-information
    // error before fromContactsAnswer reads it.
    if (!rows || !rows->isArray())
        throw WalletException(incompleteText);
    co_return RentContact::fromContactsAnswer(answer, actorId);
}
