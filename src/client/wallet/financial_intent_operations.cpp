/*
 * Turns a stored financial intent into an HTTP request, sends it, and judges what the answer
 * proves. The routes table is the centre: path, body keys, PIN key, resource and answer shape come
 * from the intent's row, and the path segments are filled from its body or presentation.
 * submitFinancialIntent sends the request, separates stated refusals from uncertain results and
 * reshapes the answer, while status and cancellation address the same intent by its key. The
 * receipt checks compare an answer with the intent, and describeFinancialIntentOutcome uses some
 * of them before falling back on the general outcome reading.
 */
#include "financial_intent_operations.h"

#include "client/core/http_client_private.h"
#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/wallet_send_path.h"

#include <QDateTime>
#include <QRegularExpression>

// Being a WriteNotConfirmedException, it is also caught by handlers of that type, so a handler for
// this narrower type has to come first.
FinancialIntentUncertainException::FinancialIntentUncertainException(const WalletException &mapped)
    : WriteNotConfirmedException(mapped)
{
}

FinancialIntentUncertainException::~FinancialIntentUncertainException() = default;

namespace {

using Kind = FinancialIntentKind;

// How normalizeFinancialIntentResponse reshapes a successful answer: None leaves it alone, Data
// lifts the members of its data object to the top level, and Debt does the same with a receipt
// object found inside data or beside it.
enum class Flatten { None, Data, Debt };
// Where the resource id is read. BodyThenPresentation prefers the body and falls back when the
// value there is absent or null. Segment goes through segmentValue, so the id is checked like a
// path segment and read under that segment's key, for instance cabine from cabine_id.
enum class From { None, Body, Presentation, BodyThenPresentation, Segment };

// One row per kind (several for the kinds whose action picks the path).
// `path` holds {segment} names resolved by `segmentValue`; `action` limits
// the row to one body action; `bodyKeys` lists the only body keys sent
// (empty: the whole body); the resource is named beside the key in status
// and cancellation requests.
struct Route {
    Kind kind;
    QStringView path;
    Flatten flatten = Flatten::None;
    From resourceFrom = From::None;
    QStringView resourceKey = {};
    QStringView action = {};
    // Thrown by routeOf when no row of the kind admits the body's action; the rows of one kind
    // have to carry the same text, since any of them may supply it.
    QStringView actionError = {};
    // Replaces path when the body has a non-null source_account_id and also a quote_id. It is
    // returned as it stands, so {segment} names would not be filled in here.
    QStringView moneyAccountPath = {};
    QStringView bodyKeys = {};
    // The body key that carries the PIN in a submission. financialIntentPinKey takes it from the
    // first row of a kind, so the rows of one kind must agree on it.
    QStringView pinKey = u"transaction_pin";
};

constexpr QStringView mmActionError = u"Action Mobile Money invalide.";
constexpr QStringView catalogActionError = u"Action du catalogue Zorvane invalide.";

// The rows are filled by position, so a field inserted in the middle of Route shifts every value
// after it. Row order matters for kinds with several rows, because storedRouteOf falls back on the
// first. A new kind needs a row here, otherwise the lookups end in std::logic_error.
const Route routes[] = {
    {Kind::transfer, u"/wallet/transfer", Flatten::None, From::None, {}, {}, {}, u"/v1/money/transfer/confirm"},
    {Kind::agencyTransfer, u"/v1/agency/transfer", Flatten::None, From::None, {}, {}, {}, {}, {}, u"pin"},
    {Kind::payment, u"/wallet/debit"},
    {Kind::accountMigration, u"/wallet/account-migration"},
    {Kind::tontineContribution, u"/v1/tontines/pay-contribution", Flatten::None, From::Body, u"tontine_id"},
    {Kind::tontineRepayment, u"/v1/tontines/repay-request", Flatten::None, From::Body, u"tontine_id"},
    {Kind::billPayment, u"/v1/services/bills/pay"},
    {Kind::votePayment, u"/v1/votes/cast"},
    {Kind::withdrawal, u"/v1/withdrawals/tickets"},
    {Kind::withdrawalBeneficiary, u"/v1/withdrawals/tickets"},
    {Kind::exchange, u"/wallet/exchange", Flatten::None, From::None, {}, {}, {}, u"/v1/money/exchange/confirm"},
    {Kind::savingsContribute, u"/v1/savings/goals/{goal}/contribute", Flatten::Data, From::Body, u"goal_id"},
    {Kind::savingsWithdraw, u"/v1/savings/goals/{goal}/withdraw", Flatten::Data, From::Body, u"goal_id"},
    {Kind::savingsDealerPay, u"/v1/savings/goals/{goal}/dealer-payment/confirm", Flatten::Data},
    {Kind::cagnotteContribute, u"/v1/cagnottes/{campaign}/contribute", Flatten::Data, From::Body, u"campaign_id"},
    {Kind::cagnotteRefund, u"/v1/cagnottes/{campaign}/contributions/{contribution}/refund", Flatten::Data, From::Body, u"campaign_id"},
    {Kind::cagnottePayout, u"/v1/cagnottes/{campaign}/payout/confirm", Flatten::Data},
    {Kind::cagnotteClose, u"/v1/cagnottes/{campaign}/close", Flatten::Data, From::Body, u"campaign_id"},
    {Kind::cagnotteCancel, u"/v1/cagnottes/{campaign}/cancel", Flatten::Data, From::Body, u"campaign_id"},
    {Kind::ticketPurchase, u"/v1/ticket-events/{event}/purchase/confirm", Flatten::Data},
    {Kind::ticketRefund, u"/v1/ticket-events/{event}/orders/{ticket_order}/refund", Flatten::Data, From::Body, u"order_id"},
    {Kind::ticketPayout, u"/v1/ticket-events/{event}/payout/confirm", Flatten::Data},
    {Kind::ticketCancel, u"/v1/ticket-events/{event}/cancel", Flatten::Data, From::Body, u"event_id"},
    {Kind::ticketCheckin, u"/v1/ticket-events/{event}/scan/confirm", Flatten::Data},
    {Kind::giftPurchase, u"/v1/gift-cards/purchase/confirm", Flatten::Data},
    {Kind::targetedVoucherIssue, u"/v1/targeted-vouchers/issue", Flatten::Data},
    {Kind::giftRequest, u"/v1/gift-card-requests/confirm", Flatten::Data},
    {Kind::giftRedeem, u"/v1/gift-cards/{gift}/requests/{request}/confirm", Flatten::Data},
    {Kind::giftReturn, u"/v1/gift-cards/{gift}/return/confirm", Flatten::Data},
    {Kind::giftRequestCancel, u"/v1/gift-card-requests/{request}/cancel", Flatten::Data, From::Body, u"request_id"},
    {Kind::sharedExpenseCreate, u"/v1/shared-expenses", Flatten::Data},
    {Kind::sharedExpensePay, u"/v1/shared-expenses/{expense}/participants/{participant}/payment/confirm", Flatten::Data},
    {Kind::sharedExpenseDecline, u"/v1/shared-expenses/{expense}/participants/{participant}/decline", Flatten::Data, From::Body, u"participant_id"},
    {Kind::sharedExpenseClose, u"/v1/shared-expenses/{expense}/close", Flatten::Data, From::Body, u"expense_id"},
    {Kind::familyCreate, u"/v1/families", Flatten::Data},
    {Kind::familyAction, u"/v1/families/{family}/actions", Flatten::Data, From::Body, u"family_id"},
    {Kind::familyRequest, u"/v1/families/{family}/requests", Flatten::Data, From::Body, u"family_id"},
    {Kind::familyDisbursement, u"/v1/families/{family}/requests/{household_request}/payment/confirm", Flatten::Data},
    {Kind::debtFund, u"/v1/debts/{debt}/fund/confirm", Flatten::Debt, From::Presentation, u"debt_id"},
    {Kind::debtRepay, u"/v1/debts/{debt}/repay/confirm", Flatten::Debt, From::Presentation, u"debt_id"},
    {Kind::rentPayment, u"/v1/rentals/{rental}/installments/{period}/payment/confirm", Flatten::None, From::Body,
     u"installment_id", {}, {}, {}, u"quote_id,source_account_id"},
    {Kind::reservationPayment, u"/v1/reservations/{reservation}/payments/{stage}/confirm", Flatten::None, From::Body,
     u"payment_id", {}, {}, {}, u"quote_id,source_account_id,terms_accepted"},
    {Kind::standingOrder, u"/v1/standing-orders{standing_order}", Flatten::None, From::None, {}, {}, {}, {}, u"quote_id"},
    {Kind::weekendPassPurchase, u"/v1/weekend-passes/purchase/confirm", Flatten::Data},
    {Kind::weekendPassRedeem, u"/v1/weekend-passes/redeem/confirm", Flatten::Data},
    {Kind::weekendPassRefund, u"/v1/weekend-passes/refund/confirm", Flatten::Data},
    {Kind::mmManualSubmit, u"/v1/mobile-money/requests", Flatten::Data},
    {Kind::mmManualCancel, u"/v1/mobile-money/requests/{request}/cancel", Flatten::Data, From::BodyThenPresentation, u"request_id"},
    {Kind::mmManualReauthorize, u"/v1/mobile-money/requests/{request}/reauthorize", Flatten::Data, From::BodyThenPresentation, u"request_id"},
    {Kind::mmManualAdminAction, u"/v1/admin/mobile-money/channels/{request}", Flatten::Data, From::BodyThenPresentation, u"request_id", u"configure_channel", mmActionError},
    {Kind::mmManualAdminAction, u"/v1/admin/mobile-money/{request}/claim", Flatten::Data, From::BodyThenPresentation, u"request_id", u"claim", mmActionError},
    {Kind::mmManualAdminAction, u"/v1/admin/mobile-money/{request}/approve", Flatten::Data, From::BodyThenPresentation, u"request_id", u"approve", mmActionError},
    {Kind::mmManualAdminAction, u"/v1/admin/mobile-money/{request}/reject", Flatten::Data, From::BodyThenPresentation, u"request_id", u"reject", mmActionError},
    {Kind::mmManualAdminAction, u"/v1/admin/mobile-money/{request}/verification", Flatten::Data, From::BodyThenPresentation, u"request_id", u"verification", mmActionError},
    {Kind::mmManualAdminAction, u"/v1/admin/mobile-money/{request}/takeover", Flatten::Data, From::BodyThenPresentation, u"request_id", u"takeover", mmActionError},
    {Kind::airtimePurchase, u"/v1/services/airtime/purchase/confirm", Flatten::Data},
    {Kind::airtimeAction, u"/v1/services/airtime/orders/{airtime_order}/actions", Flatten::Data, From::BodyThenPresentation, u"order_id"},
    {Kind::airtimeCatalogAction, u"/v1/admin/airtime/catalog/{offer}/actions", Flatten::Data, From::Segment, u"offer", u"save_offer", catalogActionError},
    {Kind::airtimeCatalogAction, u"/v1/admin/airtime/cabines/{cabine}/ownership", Flatten::Data, From::Segment, u"cabine", u"classify_ownership", catalogActionError},
    {Kind::airtimeCatalogAction, u"/v1/admin/airtime/cabines/{cabine}/actions", Flatten::Data, From::Segment, u"cabine", u"authorize_cabine", catalogActionError},
    {Kind::airtimeCabineAction, u"/v1/cabine/airtime/{cabine}/actions", Flatten::Data, From::Segment, u"cabine"},
    {Kind::airtimeListingPolicy, u"/v1/admin/airtime/listing-policy/actions", Flatten::Data},
    {Kind::airtimeListingPay, u"/v1/cabine/airtime/{cabine}/listing/confirm", Flatten::Data},
};

// Carries a message and no status code, as these refusals are decided locally from the intent.
// Being noreturn, it lets callers go on as if the checked condition holds.
[[noreturn]] void refuse(QStringView message)
{
    throw WalletException(message.toString());
}

// The one row of the intent: the only row of its kind, or the row of its action.
// The row of a stored intent for its status and cancellation: the values
// are taken as they stand, so an action word no row admits falls back on
// the kind's first row (the rows of one kind name their resource alike).
const Route &storedRouteOf(const FinancialIntent &intent)
{
    const Route *first = nullptr;
    // Unlike routeOf, this lookup does not refuse an unknown action: status and cancellation must
    // remain possible for an intent that is already stored.
    const OrderedJson action = intent.body().value(u"action");
    for (const Route &route : routes) {
        if (route.kind != intent.kind())
            continue;
        if (route.action.isEmpty() || (action.isString() && action.toString() == route.action))
            return route;
        if (!first)
            first = &route;
    }
    if (first)
        return *first;
    throw std::logic_error("financial intent kind without a route");
}

// Strict lookup used for sending: a row without an action is taken at once, otherwise the body's
// action must equal the row's word exactly. With the action "claim", mmManualAdminAction gets its
// /claim row; with an unlisted word or a non-string it is refused with the kind's actionError.
const Route &routeOf(const FinancialIntent &intent)
{
    const Route *first = nullptr;
    const OrderedJson action = intent.body().value(u"action");
    for (const Route &route : routes) {
        if (route.kind != intent.kind())
            continue;
        if (route.action.isEmpty())
            return route;
        // Overwritten at each row, so it ends on the last row of the kind. Only its actionError is
        // read, and that text is the same in all rows of the kind.
        first = &route;
        if (action.isString() && action.toString() == route.action)
            return route;
    }
    if (first)
        refuse(first->actionError);
    throw std::logic_error("financial intent kind without a route");
}

// An absent or null value becomes the text "null", which the UUID pattern in uuidSegment does not
// match, so a missing id is refused there without a separate test.
QString valueText(const OrderedJson *value)
{
    if (!value || value->isNull())
        return QStringLiteral("null");
    switch (value->type()) {
    case OrderedJson::Type::String: return value->toString();
    case OrderedJson::Type::Number: return value->numberText();
    case OrderedJson::Type::Bool: return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString::fromUtf8(value->serialize());
    }
}

// Treats a JSON null like a missing key, which is what lets a null id in the body give way to the
// one in the presentation. The pointer refers into the map and must not outlive it.
const OrderedJson *present(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && !value->isNull() ? value : nullptr;
}

const OrderedJson *lookUp(const FinancialIntent &intent, QStringView key, From from)
{
    switch (from) {
    case From::Body: return present(intent.body(), key);
    case From::Presentation: return present(intent.presentation(), key);
    case From::BodyThenPresentation: {
        const OrderedJson *value = present(intent.body(), key);
        return value ? value : present(intent.presentation(), key);
    }
    default: return nullptr;
    }
}

bool matches(const char *pattern, const QString &text)
{
    // The pattern has to cover the whole text. With a plain search, a longer string that merely
    // contains a valid id would pass and end up in the request path.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return whole.match(text).hasMatch();
}

QString uuidSegment(const FinancialIntent &intent, QStringView key, From from, QStringView refusal)
{
    // The text goes into the path without encoding. That works because the pattern admits nothing
    // but hexadecimal digits and hyphens, so no slash, dot or question mark can change the route.
    const QString text = valueText(lookUp(intent, key, from));
    if (!matches("[a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12}", text))
        refuse(refusal);
    return text;
}

// Checks rental_id and period together whichever of the two is asked for, so either segment
// refuses an incomplete rent reference. The period is four digits, a hyphen and a month from 01 to
// 12: month 07 passes, 7 and 13 do not.
QString rentSegment(const FinancialIntent &intent, QStringView key)
{
    const OrderedJson &body = intent.body();
    const OrderedJson period = body.value(u"period");
    if (!OperationReceipts::isOperationUuid(body.find(u"rental_id")) || !period.isString()
        || !matches("\\d{4}-(?:0[1-9]|1[0-2])", period.toString()))
        refuse(u"Référence de loyer invalide.");
    return valueText(body.find(key));
}

QString reservationSegment(const FinancialIntent &intent, QStringView key)
{
    const OrderedJson &body = intent.body();
    // The stage becomes part of the path, so only the words deposit and balance are admitted. The
    // terms must be accepted as a JSON true; a missing value, false or the string "true" refuses
    // the payment before any request is sent.
    const OrderedJson stage = body.value(u"payment_stage");
    const OrderedJson terms = body.value(u"terms_accepted");
    if (!OperationReceipts::isOperationUuid(body.find(u"reservation_id")) || !stage.isString()
        || (stage.toString() != u"deposit" && stage.toString() != u"balance") || !terms.isBool() || !terms.toBool())
        refuse(u"Référence de réservation invalide.");
    return valueText(body.find(key));
}

// Resolves a {name} from a route path to checked text, and also serves financialIntentResource for
// the Segment rows. It throws a WalletException when the intent's value is unfit and
// std::logic_error when a route uses a name not handled here.
QString segmentValue(const FinancialIntent &intent, QStringView name)
{
    using F = From;
    if (name == u"goal") {
        // Goal ids are positive whole numbers of at most 19 digits without a leading zero: 12
        // passes, 0 and 012 are refused. A missing id becomes an empty text, which fails the same
        // pattern.
        const OrderedJson *value = lookUp(intent, u"goal_id", F::BodyThenPresentation);
        const QString text = value ? valueText(value) : QString();
        if (!matches("[1-9][0-9]{0,18}", text))
            refuse(u"Référence de tirelire invalide.");
        return text;
    }
    if (name == u"rental") return rentSegment(intent, u"rental_id");
    if (name == u"period") return rentSegment(intent, u"period");
    if (name == u"reservation") return reservationSegment(intent, u"reservation_id");
    if (name == u"stage") return reservationSegment(intent, u"payment_stage");
    // This segment brings its own slash because it may be absent: without an order_id the path
    // stays /v1/standing-orders, with one the id follows after a slash. financialIntentMethod
    // tests the same key, so the longer path goes with PUT and the short one with POST.
    if (name == u"standing_order") {
        const OrderedJson *order = present(intent.body(), u"order_id");
        return order ? u'/' + WalletServiceBase::segment(valueText(order)) : QString();
    }
    // Each id is refused in the words of its own subsystem.
    static constexpr QStringView pot = u"Référence de cagnotte invalide.";
    static constexpr QStringView expense = u"Référence de dépense invalide.";
    static constexpr QStringView household = u"Référence de foyer invalide.";
    static constexpr QStringView debt = u"Référence de dette invalide.";
    struct Uuid { QStringView name; QStringView key; From from; QStringView refusal; };
    // Several segment names share one body key but differ in source or refusal text. For example,
    // request and household_request both read request_id, yet the household one accepts it from
    // the presentation only. Reusing a name in a new route therefore also takes over its lookup
    // order.
    static const Uuid uuids[] = {
        {u"campaign", u"campaign_id", F::BodyThenPresentation, pot},
        {u"contribution", u"contribution_id", F::Body, pot},
        {u"event", u"event_id", F::BodyThenPresentation, pot},
        {u"ticket_order", u"order_id", F::Body, pot},
        {u"gift", u"gift_id", F::Presentation, pot},
        {u"request", u"request_id", F::BodyThenPresentation, pot},
        {u"expense", u"expense_id", F::BodyThenPresentation, expense},
        {u"participant", u"participant_id", F::BodyThenPresentation, expense},
        {u"family", u"family_id", F::BodyThenPresentation, household},
        {u"household_request", u"request_id", F::Presentation, household},
        {u"debt", u"debt_id", F::Presentation, debt},
        {u"airtime_order", u"order_id", F::BodyThenPresentation, pot},
        {u"cabine", u"cabine_id", F::BodyThenPresentation, pot},
        {u"offer", u"offer_id", F::BodyThenPresentation, pot},
    };
    for (const Uuid &uuid : uuids) {
        if (uuid.name == name)
            return uuidSegment(intent, uuid.key, uuid.from, uuid.refusal);
    }
    throw std::logic_error("unknown path segment");
}

// Copies the literal text and replaces each {name} on the way. With goal_id 12,
// /v1/savings/goals/{goal}/contribute gives the text up to the brace, then 12, then /contribute.
// Inserted values are not scanned again. Each route must close every brace it opens.
QString fillPath(const FinancialIntent &intent, QStringView path)
{
    QString out;
    qsizetype at = 0;
    while (at < path.size()) {
        const qsizetype open = path.indexOf(u'{', at);
        if (open < 0) {
            out += path.mid(at);
            break;
        }
        const qsizetype close = path.indexOf(u'}', open);
        out += path.mid(at, open - at);
        out += segmentValue(intent, path.mid(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

bool isDecimal(const OrderedJson &v) { return v.isString() || v.isNumber(); }

// Gives the normalized text of an amount, or nothing when the value is neither string nor number
// or the conversion throws. The receipt checks can so treat a malformed amount as a mismatch
// instead of letting an exception out.
std::optional<QString> exactAmount(const OrderedJson &value, bool allowZero = false)
{
    if (!isDecimal(value))
        return std::nullopt;
    try {
        return exactFinancialAmount(FinancialAmountInput(value), allowZero);
    } catch (...) {
        return std::nullopt;
    }
}

// Picks the data object when there is one and the answer itself otherwise, so a nested and a
// flattened answer are read alike. The result may refer to holder, which is why the caller
// declares it and keeps it alive as long as the receipt is used.
const OrderedJson &receiptOf(const OrderedJson &answer, OrderedJson &holder)
{
    holder = answer.value(u"data");
    return holder.isObject() ? holder : answer;
}

bool isTrue(const OrderedJson &map, QStringView key)
{
    // Only a JSON true counts; the number 1 or the string "true" does not.
    const OrderedJson value = map.value(key);
    return value.isBool() && value.toBool();
}

bool isUuid(const OrderedJson &map, QStringView key) { return OperationReceipts::isOperationUuid(map.find(key)); }

bool isOk(int status) { return status >= 200 && status <= 299; }

} // namespace

QString FinancialIntentOperations::financialIntentRoute(const FinancialIntent &intent)
{
    // The row is looked up first, so an invalid action is refused even when the path is not used
    // in the end. A transfer with a source account and a quote goes to /v1/money/transfer/confirm,
    // one without them to /wallet/transfer.
    const Route &route = routeOf(intent);
    if (!route.moneyAccountPath.isEmpty() && present(intent.body(), u"source_account_id")
        && intent.body().contains(u"quote_id"))
        return route.moneyAccountPath.toString();
    return fillPath(intent, route.path);
}

QByteArray FinancialIntentOperations::financialIntentMethod(const FinancialIntent &intent)
{
    if (intent.kind() == Kind::standingOrder && present(intent.body(), u"order_id"))
        return "PUT";
    return "POST";
}

OrderedJson FinancialIntentOperations::financialIntentSubmissionBody(const FinancialIntent &intent)
{
    const Route &route = routeOf(intent);
    // With a key list, only the named keys are copied. A rent payment thus sends quote_id and
    // source_account_id, while rental_id and period travel in the path. The idempotency key and
    // PIN are not part of this result; submitFinancialIntent adds them afterwards.
    if (route.bodyKeys.isEmpty())
        return intent.body();
    OrderedJson body = OrderedJson::object();
    for (QStringView key : route.bodyKeys.split(u','))
        body.set(key.toString(), intent.body().value(key));
    return body;
}

// Takes only the kind, so it neither needs nor checks an action. Of the rows above, agencyTransfer
// alone departs from transaction_pin and uses pin.
QString FinancialIntentOperations::financialIntentPinKey(FinancialIntentKind kind)
{
    for (const Route &route : routes) {
        if (route.kind == kind)
            return route.pinKey.toString();
    }
    return QStringLiteral("transaction_pin");
}

RequestOptions FinancialIntentOperations::financialIntentOptions(const FinancialIntent &intent,
                                                                 const std::optional<QString> &currentRole,
                                                                 bool suppressOutcome)
{
    // An empty role counts as not given. A given role replaces the stored one in the header and
    // also leaves out the expected business account, while the expected actor is set in both
    // cases.
    const bool roleGiven = currentRole && !currentRole->isEmpty();
    RequestOptions options;
    options.extras.suppressOperationOutcome = suppressOutcome;
    options.extras.expectedActorId = intent.scope().actorId();
    if (!roleGiven && intent.scope().accountId())
        options.extras.expectedBusinessAccount = intent.scope().accountId();
    setHeader(options.headers, "X-Zorvane-Intent-Actor", intent.scope().actorId().toUtf8());
    setHeader(options.headers, "X-Zorvane-Intent-Role", (roleGiven ? *currentRole : intent.scope().role()).toUtf8());
    return options;
}

// Distinguishes two kinds of absence: no value means the route names no resource, a JSON null
// means it names one that the intent lacks. Status requests drop the null, cancellation sends it.
// For Segment rows an unfit id throws.
std::optional<OrderedJson> FinancialIntentOperations::financialIntentResource(const FinancialIntent &intent)
{
    const Route &route = storedRouteOf(intent);
    if (route.resourceFrom == From::None)
        return std::nullopt;
    if (route.resourceFrom == From::Segment)
        return OrderedJson(segmentValue(intent, route.resourceKey));
    const OrderedJson *value = lookUp(intent, route.resourceKey, route.resourceFrom);
    return value ? *value : OrderedJson();
}

OrderedJson FinancialIntentOperations::normalizeFinancialIntentResponse(const FinancialIntent &intent,
                                                                         const OrderedJson &answer)
{
    // Refusals and answers without a true success pass through untouched, so later checks see them
    // exactly as the service sent them.
    if (!answer.isObject() || !isTrue(answer, u"success"))
        return answer;
    const Route &route = routeOf(intent);
    const OrderedJson data = answer.value(u"data");
    const auto flat = [](const OrderedJson &map) {
        OrderedJson result = OrderedJson::object();
        // Written before the members are copied, so a success value inside the inner map is set
        // after this default. An answer with success true and data holding reference R1 becomes
        // one object with success true and reference R1.
        result.set(QStringLiteral("success"), true);
        for (const auto &[key, value] : map.members())
            result.set(key, value);
        return result;
    };
    switch (route.flatten) {
    case Flatten::None:
        return answer;
    case Flatten::Data:
        return data.isObject() ? flat(data) : answer;
    case Flatten::Debt: {
        // An answer that already has its reference at the top level, with neither data nor
        // receipt, needs no reshaping. Anything else must contain a receipt object with a string
        // reference, or the call throws.
        if (!present(answer, u"data") && !present(answer, u"receipt") && answer.value(u"reference").isString())
            return answer;
        const OrderedJson receipt = data.isObject() ? data.value(u"receipt") : answer.value(u"receipt");
        if (!receipt.isObject() || !receipt.value(u"reference").isString())
            throw WalletException(QStringLiteral("Le reçu Dette est indisponible. Vérifiez le résultat."));
        return flat(receipt);
    }
    }
    return answer;
}

QCoro::Task<OrderedJson> FinancialIntentOperations::submitFinancialIntent(FinancialIntent intent, QString pin) const
{
    // Checked before anything is built or sent. The 403 and the code are set locally, so a caller
    // can handle a malformed PIN by the code pin_required.
    if (!isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Un PIN de quatre chiffres est requis."), 403, QStringLiteral("pin_required"));
    // Everything that can refuse the intent's contents runs here, ahead of the request, so an
    // invalid id or action leaves nothing sent and nothing uncertain.
    const QByteArray method = financialIntentMethod(intent);
    QString path = financialIntentRoute(intent);
    OrderedJson body = financialIntentSubmissionBody(intent);
    // Set after the intent's own body so that these values win over entries of the same name. The
    // key belongs to the intent, so sending the same intent again repeats the same key.
    body.set(QStringLiteral("idempotency_key"), intent.key());
    body.set(financialIntentPinKey(intent.kind()), pin);
    // The PIN must already be in the body at this point, since the parameter holds only zeros
    // afterwards.
    pin.fill(u'0');
    RequestOptions options = financialIntentOptions(intent, std::nullopt, true);
    // The same reading as every money request of the facade: the route's
    // classification decides, and a money route that may have been carried
    // out stays uncertain (its key kept by the journal) until an answer.
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    // Path and body are moved into the client call below, and throwIfRefused still needs them
    // after the answer has arrived.
    const QString sentPath = path;
    const OrderedJson sentBody = body;

    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    bool uncertain = false;
    try {
        if (method == "PUT")
            response = co_await HttpClientPrivate::of(http()).put(std::move(path), std::move(body), std::move(options));
        else
            response = co_await HttpClientPrivate::of(http()).post(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &transport) {
        failure = handleError(transport);
        // Without an answer any route may have been carried out; with one,
        // a 5xx or an unreadable 2xx leaves a money route unknown.
        uncertain = leavesMoneyUncertain(transport) && (money || !transport.response());
    }
    // For example, a 503 on a money route is uncertain, the same 503 on another route is an
    // ordinary failure, and a request that got no answer can be uncertain on either.
    if (failure) {
        // Without a status the mapped failure keeps its own text. With one, the text is replaced
        // by operationUncertainText(), because the mapped message would read as a final refusal
        // although the money may have moved.
        if (uncertain && !failure->statusCode())
            throw FinancialIntentUncertainException(*failure);
        if (uncertain)
            throw FinancialIntentUncertainException(WalletException(operationUncertainText()));
        throw *failure;
    }
    // A money route that answers 2xx with something other than an object gives no receipt to
    // judge, so it counts as uncertain. This must come before objectOf, which is where the other
    // routes go with such an answer.
    if (money && !response->data.isObject())
        throw FinancialIntentUncertainException(WalletException(operationUncertainText()));
    // A refusal inside a 2xx is the service's refusal, as on every send path.
    throwIfRefused(method, sentPath, sentBody, *response);
    const OrderedJson answer = objectOf(*response);
    OrderedJson result = normalizeFinancialIntentResponse(intent, answer);
    // These two entries are added after normalization, so members lifted out of the answer cannot
    // replace them. The raw entry keeps the answer as it was before flattening, including the
    // parts that flattening drops.
    result.set(QStringLiteral("_client_intent_http_status"), OrderedJson::integer(response->statusCode));
    result.set(QStringLiteral("_client_intent_raw_response"), answer);
    co_return result;
}

// Asks for the outcome of an intent by its key and moves no money, so it needs no PIN. It relies
// on the lenient route lookup through financialIntentResource and sends the kind's wire name with
// it.
QCoro::Task<OrderedJson> FinancialIntentOperations::financialIntentStatus(FinancialIntent intent,
                                                                           std::optional<QString> currentRole) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("kind"), financialIntentKindWire(intent.kind()));
    const std::optional<OrderedJson> resource = financialIntentResource(intent);
    // Only single values fit in a query; a null, array or object is left out rather than sent as
    // text.
    if (resource && (resource->isString() || resource->isNumber() || resource->isBool()))
        query.set(QStringLiteral("resource_id"), *resource);
    co_return co_await WalletSendPath::getObject(http(),
                                                 QStringLiteral("/wallet/operation-intents/") + segment(intent.key()),
                                                 std::move(query), financialIntentOptions(intent, currentRole, false));
}

QCoro::Task<OrderedJson> FinancialIntentOperations::cancelFinancialIntent(FinancialIntent intent,
                                                                           std::optional<QString> currentRole,
                                                                           QString pin) const
{
    if (!isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Un PIN de quatre chiffres est requis."), 403, QStringLiteral("pin_required"));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("kind"), financialIntentKindWire(intent.kind()));
    // The whole stored body goes along here, not the reduced one a submission may send.
    body.set(QStringLiteral("body"), intent.body());
    if (const std::optional<OrderedJson> resource = financialIntentResource(intent))
        body.set(QStringLiteral("resource_id"), *resource);
    // Cancellation uses this fixed key for every kind, including agencyTransfer, whose submission
    // names it pin.
    body.set(QStringLiteral("transaction_pin"), pin);
    pin.fill(u'0');
    co_return co_await WalletSendPath::postObject(http(),
                                                  QStringLiteral("/wallet/operation-intents/") + segment(intent.key()) + QStringLiteral("/cancel"),
                                                  std::move(body), financialIntentOptions(intent, currentRole, false));
}

// Transport tickets are recognized by the intent's presentation, not by the answer, so a service
// answer cannot choose a looser check for itself.
bool FinancialIntentOperations::isTransportIntent(const FinancialIntent &intent)
{
    if (intent.kind() != Kind::ticketPurchase && intent.kind() != Kind::ticketCheckin)
        return false;
    const OrderedJson mode = intent.presentation().value(u"transport_mode");
    return mode.isString() && (mode.toString() == u"single" || mode.toString() == u"subscription");
}

bool FinancialIntentOperations::isTournamentPurchase(const FinancialIntent &intent)
{
    // The presence of the key is enough, even with a null value. Such an intent then fails the
    // team comparison in isTicketReceipt and is reported as uncertain.
    return intent.kind() == Kind::ticketPurchase && intent.presentation().contains(u"tournament_team_id");
}

bool FinancialIntentOperations::isProductGift(const FinancialIntent &intent)
{
    return intent.kind() == Kind::giftPurchase && intent.presentation().contains(u"product_id");
}

// Accepts USD and CDF only, and the currency must equal the one presented. Amounts are compared as
// normalized texts, so a number on one side and a string on the other are not different for that
// reason alone. If either cannot be read, there is no match.
bool FinancialIntentOperations::matchesAmountAndCurrency(const OrderedJson &receipt, const OrderedJson &presentation)
{
    const OrderedJson currency = receipt.value(u"currency");
    if (!currency.isString() || (currency.toString() != u"USD" && currency.toString() != u"CDF")
        || currency != presentation.value(u"currency"))
        return false;
    const std::optional<QString> mine = exactAmount(receipt.value(u"amount"));
    const std::optional<QString> theirs = exactAmount(presentation.value(u"amount"));
    return mine && theirs && *mine == *theirs;
}

// Proves that the answer belongs to this mandate: same quote, a valid order id repeated in data,
// the scope's account as source, and the presented amount. An intent without an account in its
// scope never passes.
bool FinancialIntentOperations::isStandingOrderReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    if (!answer.isObject() || !isTrue(answer, u"success") || answer.value(u"quote_id") != intent.body().value(u"quote_id")
        || !isUuid(answer, u"order_id"))
        return false;
    // When an existing order is changed, the answer must name that same order; for a new one any
    // valid id is accepted.
    if (intent.body().contains(u"order_id") && answer.value(u"order_id") != intent.body().value(u"order_id"))
        return false;
    const OrderedJson data = answer.value(u"data");
    const std::optional<QString> &account = intent.scope().accountId();
    return data.isObject() && data.value(u"order_id") == answer.value(u"order_id") && account
        && data.value(u"source_account_id") == OrderedJson(*account)
        && matchesAmountAndCurrency(data, intent.presentation());
}

bool FinancialIntentOperations::isWeekendPassReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    // Each kind has one status that proves it, so a receipt of an earlier step is not enough: a
    // pass that is still held does not confirm a redemption. Other kinds are never weekend pass
    // receipts.
    QStringView expected;
    switch (intent.kind()) {
    case Kind::weekendPassPurchase: expected = u"held"; break;
    case Kind::weekendPassRedeem: expected = u"redeemed"; break;
    case Kind::weekendPassRefund: expected = u"refunded"; break;
    default: return false;
    }
    if (!answer.isObject() || !isTrue(answer, u"success"))
        return false;
    OrderedJson holder;
    const OrderedJson &receipt = receiptOf(answer, holder);
    const OrderedJson &presentation = intent.presentation();
    const OrderedJson status = receipt.value(u"status");
    // Success is required in the receipt as well as in the outer answer. The pass id must be both
    // well formed and equal to the presented one, so two missing ids cannot pass as equal.
    if (!isTrue(receipt, u"success") || !status.isString() || status.toString() != expected
        || !isUuid(receipt, u"operation_id") || !isUuid(receipt, u"pass_id")
        || receipt.value(u"pass_id") != presentation.value(u"pass_id") || !isUuid(receipt, u"order_id"))
        return false;
    // A purchase may not know its order id beforehand, so the comparison applies only when the
    // presentation has one.
    if (presentation.contains(u"order_id") && receipt.value(u"order_id") != presentation.value(u"order_id"))
        return false;
    // Redeeming uses one particular entitlement, so its id must match too; purchase and refund are
    // not tested for it.
    if (intent.kind() == Kind::weekendPassRedeem
        && (!isUuid(receipt, u"entitlement_id") || receipt.value(u"entitlement_id") != presentation.value(u"entitlement_id")))
        return false;
    return matchesAmountAndCurrency(receipt, presentation);
}

bool FinancialIntentOperations::isTicketReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    const bool transport = isTransportIntent(intent);
    const bool tournament = isTournamentPurchase(intent);
    // True here means that this check has no objection, not that a receipt was proven: intents
    // that are neither transport nor tournament are left to other readings.
    if (!transport && !tournament)
        return true;
    if (!answer.isObject() || !isTrue(answer, u"success"))
        return false;
    OrderedJson holder;
    const OrderedJson &receipt = receiptOf(answer, holder);
    const OrderedJson &presentation = intent.presentation();
    if (!isTrue(receipt, u"success") || receipt.value(u"event_id") != presentation.value(u"event_id")
        || !isUuid(receipt, u"event_id") || !isUuid(receipt, u"operation_id"))
        return false;
    const OrderedJson status = receipt.value(u"status");
    if (intent.kind() == Kind::ticketCheckin) {
        const OrderedJson at = receipt.value(u"checked_in_at");
        // The check-in time must end in Z and also parse, so a time with an offset such as +01:00
        // is refused. This branch returns before the order, quantity and amount tests, which
        // concern purchases.
        return status == OrderedJson(QStringLiteral("used")) && isUuid(receipt, u"ticket_id")
            && receipt.value(u"ticket_id") == presentation.value(u"ticket_id") && at.isString()
            && at.toString().endsWith(u'Z') && QDateTime::fromString(at.toString(), Qt::ISODateWithMs).isValid();
    }
    if (status != OrderedJson(QStringLiteral("held")) || !isUuid(receipt, u"order_id"))
        return false;
    if (tournament && (!isUuid(receipt, u"tournament_team_id")
                       || receipt.value(u"tournament_team_id") != presentation.value(u"tournament_team_id")))
        return false;
    const OrderedJson quantity = receipt.value(u"quantity");
    // The quantity must be a JSON number written as 1 to 18 digits without a leading zero, sign or
    // fraction, so 0 and -1 fail. It must also equal the quantity presented.
    if (!quantity.isNumber() || !matches("[1-9][0-9]{0,17}", quantity.numberText())
        || quantity != presentation.value(u"quantity"))
        return false;
    // Zero has to be allowed in this conversion because zero is the only fee accepted: it must
    // normalize to 0.0000, and a fee that cannot be read fails the receipt.
    const std::optional<QString> fee = exactAmount(receipt.value(u"fee_amount"), true);
    return matchesAmountAndCurrency(receipt, presentation) && fee && *fee == u"0.0000";
}

bool FinancialIntentOperations::isProductGiftReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    // As in isTicketReceipt, true for an intent that is not a product gift says only that the
    // check does not apply.
    if (!isProductGift(intent))
        return true;
    if (!answer.isObject() || !isTrue(answer, u"success"))
        return false;
    OrderedJson holder;
    const OrderedJson &receipt = receiptOf(answer, holder);
    const OrderedJson product = receipt.value(u"product");
    return isTrue(receipt, u"success") && receipt.value(u"status") == OrderedJson(QStringLiteral("active"))
        && isUuid(receipt, u"operation_id") && isUuid(receipt, u"gift_id") && product.isObject()
        && isUuid(product, u"product_id") && product.value(u"product_id") == intent.presentation().value(u"product_id")
        && matchesAmountAndCurrency(receipt, intent.presentation());
}

bool FinancialIntentOperations::isReservationPaymentReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    // Here and in the three checks below, another kind gives false rather than true, so these can
    // serve as positive proof. The object test comes before the receipt is handed on.
    return intent.kind() == Kind::reservationPayment && answer.isObject()
        && OperationReceipts::isReservationPaymentReceipt(intent.body(), answer);
}

bool FinancialIntentOperations::isRentPaymentReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    return intent.kind() == Kind::rentPayment && answer.isObject()
        && OperationReceipts::isRentPaymentReceipt(intent.body(), answer);
}

bool FinancialIntentOperations::isPaidVoteReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    // Votes without an amount in the body are not paid votes and give false whatever the answer
    // says.
    return intent.kind() == Kind::votePayment && intent.body().contains(u"amount") && answer.isObject()
        && OperationReceipts::isVoteBallotReceipt(intent.body(), answer);
}

bool FinancialIntentOperations::isNationalTransferReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    return intent.kind() == Kind::agencyTransfer && answer.isObject()
        && OperationReceipts::isNationalTransferReceipt(intent.body(), answer, false);
}

// Tries the special receipts first and the general reading last. For the kinds treated here, a 2xx
// with success true but a receipt that does not match the intent gives Uncertain, never a failure,
// since the operation may have taken place.
std::optional<OperationOutcomes::Reading>
FinancialIntentOperations::describeFinancialIntentOutcome(const FinancialIntent &intent, const OrderedJson &answer,
                                                          int httpStatus)
{
    using S = OperationOutcome::Status;
    const auto reading = [](S status, const char16_t *message) {
        return std::optional<OperationOutcomes::Reading>(OperationOutcomes::Reading{status, QString::fromUtf16(message)});
    };
    try {
        const Kind kind = intent.kind();
        if (isOk(httpStatus) && answer.isObject() && isTrue(answer, u"success")) {
            if (kind == Kind::standingOrder) {
                // A valid receipt gives Pending and not Confirmed: it shows that the mandate is
                // registered, while the transfers themselves follow at their due dates.
                return isStandingOrderReceipt(intent, answer)
                    ? reading(S::Pending, u"Mandat enregistré. Consultez les échéances dans Virements programmés.")
                    : reading(S::Uncertain, u"Le résultat de l’autorisation du virement programmé est à vérifier.");
            }
            if (kind == Kind::weekendPassPurchase || kind == Kind::weekendPassRedeem || kind == Kind::weekendPassRefund) {
                if (!isWeekendPassReceipt(intent, answer))
                    return reading(S::Uncertain, u"Vérification du reçu du pass en cours.");
                return reading(S::Confirmed, kind == Kind::weekendPassPurchase ? u"Pass acheté."
                                             : kind == Kind::weekendPassRedeem ? u"Prestation validée."
                                                                               : u"Pass remboursé.");
            }
            if (isTournamentPurchase(intent)) {
                return isTicketReceipt(intent, answer) ? reading(S::Confirmed, u"Inscription de l’équipe confirmée.")
                                                       : reading(S::Uncertain, u"Vérification de l’inscription en cours.");
            }
            if (isProductGift(intent)) {
                return isProductGiftReceipt(intent, answer) ? reading(S::Confirmed, u"Cadeau financé.")
                                                            : reading(S::Uncertain, u"Vérification du reçu du cadeau en cours.");
            }
        }
        // This test stands outside the success condition above, so a 2xx transport answer without
        // a true success is also reported as uncertain instead of reaching the general reading.
        if (isOk(httpStatus) && isTransportIntent(intent)) {
            if (!isTicketReceipt(intent, answer))
                return reading(S::Uncertain, u"Vérification du titre de transport en cours.");
            return kind == Kind::ticketPurchase ? reading(S::Confirmed, u"Titre acheté. Retrouvez-le dans Mes titres.")
                                                : reading(S::Confirmed, u"Embarquement validé.");
        }
        return OperationOutcomes::describeOperationOutcome(financialIntentRoute(intent), intent.body(), answer, httpStatus);
    } catch (...) {
        // Reading an outcome must not throw: building the route can refuse an unfit id or action,
        // and the caller then gets no reading at all.
        return std::nullopt;
    }
}
