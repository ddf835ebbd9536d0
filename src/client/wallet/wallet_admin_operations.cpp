/*
 * Sends the administration requests under /v1/admin: lists and summaries are read with getObject
 * and a query, while changes go through putObject or postObject with a JSON body. The request
 * methods are const coroutines that build their parameters locally, await one WalletSendPath call
 * on http() and return its result without reshaping it. Fee rules take two steps: adminFeeRuleBody
 * first turns the typed fields into a body, then adminUpdateFeeRule sends it. Amounts stay decimal
 * text until they become JSON numbers, so that moving the decimal point brings in no
 * floating-point rounding.
 */
#include "wallet_admin_operations.h"

#include "client/wallet/wallet_send_path.h"

#include <QRegularExpression>

namespace {

// Builds the exception without throwing it; the callers throw. Text of the wrong shape and text
// that OrderedJson::number turns down thus end in the same 400 invalid_amount.
WalletException invalidAmount()
{
    return WalletException(QStringLiteral("Montant invalide."), 400, QStringLiteral("invalid_amount"));
}

// Wants at least one digit on each side of a point: "12", "-0.5" and "007" match, while "", ".5",
// "5.", "+5", "1,5" and "1e3" do not. Surrounding spaces fail too, which is why the callers trim
// first.
bool isDecimalText(const QString &text)
{
    // Static, so the pattern is compiled on the first call and reused afterwards.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return pattern.match(text).hasMatch();
}

// The shape is checked before the conversion, so what counts as an amount is decided by
// isDecimalText and not by whatever else the JSON number parser may accept. An empty field throws
// and is not read as zero.
OrderedJson numberOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!isDecimalText(trimmed))
        throw invalidAmount();
    const std::optional<OrderedJson> number = OrderedJson::number(trimmed);
    if (!number)
        throw invalidAmount();
    return *number;
}

// The exact decimal text divided by 100: the decimal point moves two places.
QString hundredthOf(const QString &text)
{
    QString trimmed = text.trimmed();
    if (!isDecimalText(trimmed))
        throw invalidAmount();
    // The sign is set aside so that the padding and cutting below count digits only; "-5" is
    // worked on as "5" and ends as "-0.05".
    const bool negative = trimmed.startsWith(u'-');
    if (negative)
        trimmed.remove(0, 1);
    // Without a point indexOf gives -1: the whole text is then the integer part and the fraction
    // stays empty.
    const qsizetype point = trimmed.indexOf(u'.');
    QString whole = point < 0 ? trimmed : trimmed.left(point);
    const QString fraction = point < 0 ? QString() : trimmed.mid(point + 1);
    // Three digits at least leave one in front of the point once two have moved behind it: "5"
    // becomes "005", which splits into "0" and "05".
    while (whole.size() < 3)
        whole.prepend(u'0');
    // The last two integer digits go in front of the old fraction: "1234.5" gives "12" and "34" +
    // "5", hence "12.345".
    QString newWhole = whole.left(whole.size() - 2);
    QString newFraction = whole.right(2) + fraction;
    // Drops zeros that were typed in front but keeps the last digit, so "00012" gives "0.12" and
    // not ".12", which isDecimalText would refuse in numberOf.
    while (newWhole.size() > 1 && newWhole.startsWith(u'0'))
        newWhole.remove(0, 1);
    // Trailing zeros carry no value: "250" ends as "2.5", and "100" loses its fraction altogether
    // and ends as "1", without a point.
    while (newFraction.endsWith(u'0'))
        newFraction.chop(1);
    QString out = newWhole;
    if (!newFraction.isEmpty())
        out += u'.' + newFraction;
    // Zero never gets a sign: "-0.00" has been reduced to "0" by now and stays "0".
    if (negative && out != QStringLiteral("0"))
        out.prepend(u'-');
    return out;
}

// The common start of the paged lists; callers add their filters to the returned object. Limit and
// offset are passed on without a range check.
OrderedJson page(qint64 limit, qint64 offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    return query;
}

} // namespace

QCoro::Task<OrderedJson> WalletAdminOperations::adminDashboard() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/dashboard"));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminEffectivePermissions() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/permissions"));
}

// Here the status is mandatory and is set ahead of limit and offset, so the query is built by hand
// instead of starting from page().
QCoro::Task<OrderedJson> WalletAdminOperations::adminListKyc(qint64 limit, qint64 offset, QString status) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("status"), OrderedJson(status));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/kyc"), std::move(query));
}

// The parameters are taken by value, here as in the other coroutines: they live in the coroutine
// frame and stay valid while the request is awaited, whereas a reference to a caller's temporary
// could dangle.
QCoro::Task<OrderedJson> WalletAdminOperations::adminUpdateKyc(QString userId, QString status,
                                                               std::optional<QString> reason) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId));
    body.set(QStringLiteral("status"), OrderedJson(status));
    putOptional(body, QStringLiteral("reason"), reason);
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/admin/kyc/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListMobileMoneyRequests(qint64 limit, qint64 offset,
                                                                             std::optional<QString> operationType,
                                                                             std::optional<QString> status) const
{
    OrderedJson query = page(limit, offset);
    putOptional(query, QStringLiteral("operation_type"), operationType);
    putOptional(query, QStringLiteral("status"), status);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/mobile-money"), std::move(query));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminRejectMobileMoneyRequest(QString requestId, QString reason) const
{
    // The id becomes part of the path, so it passes through segment first: a raw slash or question
    // mark in it would change which address is called. The other changes here carry their id in
    // the body.
    const QString path = QStringLiteral("/v1/admin/mobile-money/") + segment(requestId) + QStringLiteral("/reject");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("reason"), OrderedJson(reason));
    co_return co_await WalletSendPath::postObject(http(), path, std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListTransactions(qint64 limit, qint64 offset,
                                                                      std::optional<QString> operationType,
                                                                      std::optional<QString> status,
                                                                      std::optional<QString> currency) const
{
    OrderedJson query = page(limit, offset);
    putOptional(query, QStringLiteral("operation_type"), operationType);
    putOptional(query, QStringLiteral("status"), status);
    putOptional(query, QStringLiteral("currency"), currency);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/transactions"), std::move(query));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListAgencies(qint64 limit, qint64 offset, std::optional<QString> status,
                                                                  std::optional<QString> agencyType) const
{
    OrderedJson query = page(limit, offset);
    putOptional(query, QStringLiteral("status"), status);
    putOptional(query, QStringLiteral("agency_type"), agencyType);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/agencies"), std::move(query));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminUpdateAgencyStatus(QString agencyId, QString status) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), OrderedJson(agencyId));
    body.set(QStringLiteral("status"), OrderedJson(status));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/admin/agencies/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListStaff(qint64 limit, qint64 offset,
                                                               std::optional<QString> bankId) const
{
    OrderedJson query = page(limit, offset);
    // The bank filter goes through putWhenGiven, as in adminListBranches, while the optional
    // filters of the other lists go through putOptional.
    putWhenGiven(query, QStringLiteral("bank_id"), bankId);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/staff"), std::move(query));
}

// The body goes out as the caller built it; no key is checked or added here. The same holds for
// adminCreateBranch and adminCreateBank.
QCoro::Task<OrderedJson> WalletAdminOperations::adminCreateStaff(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/admin/staff"), std::move(body));
}

// Removal is a POST to its own path with the id in the body, not an HTTP DELETE.
QCoro::Task<OrderedJson> WalletAdminOperations::adminRemoveStaff(QString staffId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("staff_id"), OrderedJson(staffId));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/admin/staff/remove"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListBranches(qint64 limit, qint64 offset,
                                                                  std::optional<QString> bankId) const
{
    OrderedJson query = page(limit, offset);
    putWhenGiven(query, QStringLiteral("bank_id"), bankId);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/branches"), std::move(query));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminCreateBranch(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/admin/branches"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListBanks(qint64 limit, qint64 offset) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/banks"), page(limit, offset));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminCreateBank(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/admin/banks"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminListUsers(qint64 limit, qint64 offset, std::optional<QString> search,
                                                               std::optional<QString> role) const
{
    OrderedJson query = page(limit, offset);
    putOptional(query, QStringLiteral("search"), search);
    putOptional(query, QStringLiteral("role"), role);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/users"), std::move(query));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminUpdateUserRole(QString userId, QString userType) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId));
    body.set(QStringLiteral("user_type"), OrderedJson(userType));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/admin/users/role"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAdminOperations::adminBillingSummary() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/admin/billing"));
}

// Nothing is converted at this point: percentage_rate must already be a fraction, as
// adminFeeRuleBody makes it. A plain percentage would be sent a hundred times too large.
QCoro::Task<OrderedJson> WalletAdminOperations::adminUpdateFeeRule(OrderedJson body) const
{
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/admin/billing/fee-rules"),
                                                 std::move(body));
}

// Sends nothing itself. The first amount that cannot be read throws invalid_amount, so no partly
// filled body reaches the caller.
OrderedJson WalletAdminOperations::adminFeeRuleBody(const AdminFeeRuleEdit &edit)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("fee_rule_id"), OrderedJson(edit.feeRuleId));
    body.set(QStringLiteral("fee_mode"), OrderedJson(edit.feeMode));
    // The edit holds a percentage and the request a fraction: "2.5" is padded to "002", split into
    // "0" and "025", and sent as 0.025.
    body.set(QStringLiteral("percentage_rate"), numberOf(hundredthOf(edit.percentage)));
    body.set(QStringLiteral("fixed_amount"), numberOf(edit.fixedAmount));
    body.set(QStringLiteral("min_fee"), numberOf(edit.minFee));
    body.set(QStringLiteral("max_fee"), numberOf(edit.maxFee));
    // Unlike the rate above, the three shares stay percentages: "60" is sent as 60.
    body.set(QStringLiteral("zorvane_share_percent"), numberOf(edit.zorvaneSharePercent));
    body.set(QStringLiteral("partner_share_percent"), numberOf(edit.partnerSharePercent));
    body.set(QStringLiteral("agency_share_percent"), numberOf(edit.agencySharePercent));
    body.set(QStringLiteral("is_active"), OrderedJson(edit.isActive));
    return body;
}
