/*
 * Builds the root operator's requests about user accounts, risk, audit, admin permissions and
 * personnel. The account methods fill a query or a body that starts with the user id, then send it
 * through WalletSendPath. The personnel reads share rootPersonnelGet, which ties the request to
 * the actor the caller expects and returns a fresh copy of the answer; the assignment proposal
 * does the same for a POST. Several updates carry the value the caller last saw beside the new
 * one, so both must come from the same reading of the account.
 */
#include "wallet_root_user_operations.h"

#include "client/wallet/wallet_send_path.h"

namespace {

QString normalisedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

// Common start of the account updates: the user is named in the body, since their paths carry no
// id.
OrderedJson userBody(const QString &userId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId));
    return body;
}

// A fresh object holding a copy of the answer's entries.
OrderedJson objectCopy(const OrderedJson &answer)
{
    // Starting from an empty object means the result is an object even when the answer has no
    // entries.
    OrderedJson copy = OrderedJson::object();
    for (const auto &[key, value] : answer.members())
        copy.set(key, value);
    return copy;
}

} // namespace

QCoro::Task<OrderedJson> WalletRootUserOperations::rootListUsers(qint64 limit, qint64 offset, std::optional<QString> search,
                                                                 std::optional<QString> role,
                                                                 std::optional<QString> status) const
{
    // The limit and offset are sent as given, with no range check; the three filters join the
    // query when they hold something.
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    putOptional(query, QStringLiteral("search"), search);
    putOptional(query, QStringLiteral("role"), role);
    putOptional(query, QStringLiteral("status"), status);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/root/users"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootUserDetail(QString userId) const
{
    // The id goes through segment() before it joins the path: added raw, an id holding a slash
    // would read as two path levels.
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/root/users/") + segment(userId));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootUpdateUserEmail(QString userId, QString email,
                                                                       QString expectedEmail) const
{
    OrderedJson body = userBody(userId);
    // Both addresses get the same treatment. If just one were normalised, an expected address
    // typed with a capital or a stray space would differ from the stored form for no real reason.
    body.set(QStringLiteral("email"), OrderedJson(normalisedEmail(email)));
    body.set(QStringLiteral("expected_email"), OrderedJson(normalisedEmail(expectedEmail)));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/root/users/email"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootUpdateUserDetails(QString userId, OrderedJson changes,
                                                                         OrderedJson expected,
                                                                         std::optional<QString> reason) const
{
    OrderedJson body = userBody(userId);
    // Changes and expected values stay in two nested objects, because the same field name can
    // appear in both: changes {city: "B"} with expected {city: "A"} asks to go from A to B.
    body.set(QStringLiteral("changes"), std::move(changes));
    body.set(QStringLiteral("expected"), std::move(expected));
    // The guard is needed because reason is dereferenced to trim it. A blank reason trims to empty
    // text, which putOptional then leaves out, so the result matches that of no reason.
    if (reason)
        putOptional(body, QStringLiteral("reason"), std::optional<QString>(reason->trimmed()));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/root/users/details"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootUpdateUserRole(QString userId, QString userType,
                                                                      QString expectedUserType) const
{
    OrderedJson body = userBody(userId);
    // The new and the expected role are two plain texts in a row in the signature; swapped, they
    // would ask for the reverse change.
    body.set(QStringLiteral("user_type"), OrderedJson(userType));
    body.set(QStringLiteral("expected_user_type"), OrderedJson(expectedUserType));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/root/users/role"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootUpdateUserStatus(QString userId, bool isActive, qint64 riskScore,
                                                                        std::optional<QString> reason) const
{
    // The active flag and the risk score always go together, so a caller who wants to change one
    // must pass the current value of the other or it will be overwritten in the request. Use
    // rootUpdateUserRiskScore to send a score alone.
    OrderedJson body = userBody(userId);
    body.set(QStringLiteral("is_active"), OrderedJson(isActive));
    body.set(QStringLiteral("risk_score"), OrderedJson::integer(riskScore));
    putOptional(body, QStringLiteral("reason"), reason);
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/root/users/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootEvaluateUserRisk(QString userId) const
{
    // A read by GET with the id in the path, such as /v1/root/users/42/risk, unlike the score
    // update below, which names the user in its body.
    co_return co_await WalletSendPath::getObject(http(),
                                                 QStringLiteral("/v1/root/users/") + segment(userId) + QStringLiteral("/risk"));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootUpdateUserRiskScore(QString userId, qint64 riskScore) const
{
    OrderedJson body = userBody(userId);
    body.set(QStringLiteral("risk_score"), OrderedJson::integer(riskScore));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/root/users/risk-score"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootRiskReport() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/root/risk"));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootAudit(std::optional<QString> riskLevel) const
{
    OrderedJson query = OrderedJson::object();
    // The limit is fixed at 100 and there is no offset, so this method gives no access to further
    // pages.
    query.set(QStringLiteral("limit"), OrderedJson::integer(100));
    // The argument is a risk level but the query key is "risk".
    putOptional(query, QStringLiteral("risk"), riskLevel);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/root/audit"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootAdminPermissions() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/root/admin-permissions"));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootSaveAdminPermission(OrderedJson body) const
{
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/root/admin-permissions"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootPersonnelGet(QString path, QString expectedActorId,
                                                                    OrderedJson query) const
{
    // actorOptions turns the expected actor into the options of the request, which is how the
    // personnel reads are bound to one operator. The path must arrive complete, with its ids
    // already passed through segment().
    const OrderedJson answer =
        co_await WalletSendPath::getObject(http(), std::move(path), std::move(query),
                                           actorOptions(std::optional<QString>(expectedActorId)));
    co_return objectCopy(answer);
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootPersonnelPage(QString expectedActorId, qint64 limit, qint64 offset,
                                                                     std::optional<QString> search,
                                                                     std::optional<QString> role,
                                                                     std::optional<QString> status) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    putOptional(query, QStringLiteral("search"), search);
    // Role and status use putWhenGiven where search uses putOptional; keep the two helpers apart,
    // as they are not interchangeable.
    putWhenGiven(query, QStringLiteral("role"), role);
    putWhenGiven(query, QStringLiteral("status"), status);
    co_return co_await rootPersonnelGet(QStringLiteral("/v1/root/personnel"), std::move(expectedActorId), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootPersonnelPerson(QString expectedActorId, QString personId) const
{
    // No query is passed, so the declaration's default applies.
    co_return co_await rootPersonnelGet(QStringLiteral("/v1/root/personnel/") + segment(personId),
                                        std::move(expectedActorId));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootPersonnelActivity(QString expectedActorId, qint64 staffNumber,
                                                                         QString period, std::optional<QDate> date) const
{
    // The staff number is a qint64 and is written in decimal first: 42 gives
    // /v1/root/personnel/42/activity. The other personnel paths take a text id instead.
    const QString path = QStringLiteral("/v1/root/personnel/") + segment(QString::number(staffNumber))
        + QStringLiteral("/activity");
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("period"), OrderedJson(period));
    // A missing date and an invalid QDate are treated alike: the key is left out, and the period
    // goes alone. Without the validity test an invalid date would be sent as empty text.
    if (date && date->isValid())
        query.set(QStringLiteral("date"), OrderedJson(date->toString(Qt::ISODate).left(10)));
    co_return co_await rootPersonnelGet(path, std::move(expectedActorId), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootUserOperations::rootPersonnelProposeAssignment(QString expectedActorId, QString personId,
                                                                                  QString scope, QString entityId,
                                                                                  OrderedJson changes,
                                                                                  OrderedJson expected,
                                                                                  std::optional<QString> reason) const
{
    const QString path = QStringLiteral("/v1/root/personnel/") + segment(personId)
        + QStringLiteral("/assignment-proposals");
    // The person is in the path while the entity is in the body, so the two ids cannot stand in
    // for each other. Scope, entity, changes and expected values are always sent, the reason when
    // it holds something.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("scope"), OrderedJson(scope));
    body.set(QStringLiteral("entity_id"), OrderedJson(entityId));
    body.set(QStringLiteral("changes"), std::move(changes));
    body.set(QStringLiteral("expected"), std::move(expected));
    putOptional(body, QStringLiteral("reason"), reason);
    // The actor is an argument of its own here, where the reads pass it through actorOptions. It
    // is moved into the call, so it must not be used after this line.
    const OrderedJson answer = co_await WalletSendPath::postForActorObject(http(), path, std::move(expectedActorId),
                                                                           std::move(body));
    co_return objectCopy(answer);
}
