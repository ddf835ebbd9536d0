// The money accounts: the bootstrap, the accounts list and the active
// account (the money context) of the signed-in user. Every demo user holds
// one account with a USD and a CDF position.

#include "sandbox_feature.h"
#include "sandbox_tiers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_revenue.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

namespace {

// Serves the signed-in user's account as JSON. Apart from account creation, which is refused
// outright, a handler authenticates the caller first, builds its data from that user and the store
// through the shared row and context builders, and sends it inside a success/data envelope. The
// one piece of state changed here is the user's active account with its context version, which a
// client reads from the context and must send back to select an account.
QJsonObject wrapped(const QJsonObject &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Builds one account row from the user and the store. The USD and CDF positions are both listed
// whatever their balance, and the enterprise product alone decides the label, the holder type and
// the ownership flag.
QJsonObject accountRow(SandboxContext &c, const SandboxUser &user)
{
    QJsonArray positions;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
        positions.append(QJsonObject{
            {QStringLiteral("currency"), currency},
            {QStringLiteral("balance"), SandboxMoney::text(c.balanceUnits(user.accountId, currency))},
            {QStringLiteral("account_role"), QStringLiteral("wallet")},
            {QStringLiteral("status"), QStringLiteral("active")},
        });
    }
    const bool enterprise = user.product == u"enterprise";
    // A held account says so before any debit is tried.
    const bool held = SandboxLedger::spendingHeld(c.store(), user.id);
    return {
        {QStringLiteral("account_id"), user.accountId},
        {QStringLiteral("label"), enterprise ? user.name() : QStringLiteral("Compte principal")},
        {QStringLiteral("zorvane_account_number"), user.accountNumber},
        {QStringLiteral("product"), user.product},
        {QStringLiteral("status"), held ? QStringLiteral("frozen") : QStringLiteral("active")},
        {QStringLiteral("administrative_hold"), false},
        {QStringLiteral("tier_code"), SandboxTiers::tierOf(c.store(), user.accountId)},
        {QStringLiteral("reserve_status"), QStringLiteral("none")},
        {QStringLiteral("holder_type"), enterprise ? QStringLiteral("organization") : QStringLiteral("user")},
        {QStringLiteral("holder_id"), user.id},
        {QStringLiteral("is_zorvane_owned"), enterprise},
        {QStringLiteral("permissions"),
         QJsonObject{{QStringLiteral("view"), true},
                     {QStringLiteral("spend"), true},
                     {QStringLiteral("approve"), true},
                     {QStringLiteral("history"), true}}},
        // The sandbox never changes an account's terms or its members.
        {QStringLiteral("account_version"), 1},
        {QStringLiteral("membership_version"), 1},
        {QStringLiteral("positions"), positions},
    };
}

// With no active account, both the id and the account are JSON null, though the version is still
// sent. The row is built from the user's own account, which is the one value selectContext stores
// as active.
QJsonObject contextJson(SandboxContext &c, const SandboxUser &user)
{
    const bool active = !user.activeAccountId.isEmpty();
    return {
        {QStringLiteral("active_account_id"), active ? QJsonValue(user.activeAccountId) : QJsonValue()},
        {QStringLiteral("context_version"), user.contextVersion},
        {QStringLiteral("account"), active ? QJsonValue(accountRow(c, user)) : QJsonValue()},
    };
}

// The founder's personal account, which he may use as a professional agent.
void addFounderAccount(SandboxContext &c, const SandboxUser &user, QJsonObject &data)
{
    const QVariant personal =
        c.store().scalar(QStringLiteral("SELECT personal_account_id FROM founders WHERE user_id = ?"), {user.id});
    // A user who is no founder, or has no personal account recorded, gets no key at all rather
    // than a null one.
    if (personal.isValid() && !personal.isNull())
        data.insert(QStringLiteral("founder_personal_account_id"), personal.toString());
}

// Common base of bootstrap and accounts, which each add their own part to the returned object.
QJsonObject accountsData(SandboxContext &c, const SandboxCaller &caller)
{
    QJsonObject data{
        {QStringLiteral("accounts"), QJsonArray{accountRow(c, caller.user)}},
        {QStringLiteral("professional_agent"), caller.user.professionalAgent},
        {QStringLiteral("can_create_personal_account"), false},
    };
    addFounderAccount(c, caller.user, data);
    return data;
}

SandboxReply bootstrap(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject data = accountsData(c, caller);
    data.insert(QStringLiteral("context"), contextJson(c, caller.user));
    return SandboxReply::ok(wrapped(data));
}

// Root also sees the platform company's own accounts here (the bootstrap
// keeps to the caller's own account).
SandboxReply accounts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject data = accountsData(c, caller);
    if (caller.user.userType == u"root") {
        // toArray() hands back a separate array, so the extended rows must be inserted again under
        // the same key to reach the reply.
        QJsonArray rows = data.value(QStringLiteral("accounts")).toArray();
        const QJsonArray company = SandboxRevenue::companyAccounts(c.store());
        for (const QJsonValue &row : company)
            rows.append(row);
        data.insert(QStringLiteral("accounts"), rows);
    }
    return SandboxReply::ok(wrapped(data));
}

// Opening another account needs the real service.
SandboxReply createAccount(SandboxContext &)
{
    return SandboxReply::refusal(501, SandboxService::unavailableText(), QStringLiteral("sandbox_unavailable"));
}

// Sends the context fields at the top level of the data, where bootstrap nests them under
// "context", and adds the agent fields beside them.
SandboxReply context(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject context = contextJson(c, caller.user);
    context.insert(QStringLiteral("professional_agent"), caller.user.professionalAgent);
    addFounderAccount(c, caller.user, context);
    return SandboxReply::ok(wrapped(context));
}

// Selects the account under a version check. With version 3 stored, a request carrying 3 succeeds
// and leaves 4; a second request still carrying 3 gets a 409 and has to refresh first.
SandboxReply selectContext(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonValue account = c.body().value(QLatin1String("account_id"));
    const QJsonValue version = c.body().value(QLatin1String("context_version"));
    // The version must be a JSON number: the string "3" is refused here, before any comparison.
    if (!account.isString() || !version.isDouble())
        return SandboxReply::refusal(400, QStringLiteral("Compte ou version de contexte manquant."), QStringLiteral("invalid_request"));
    if (account.toString() != caller.user.accountId)
        return SandboxReply::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    if (version.toInteger() != caller.user.contextVersion)
        return SandboxReply::refusal(409, QStringLiteral("Le compte actif a changé entre-temps. Actualisez puis réessayez."),
                                     QStringLiteral("money_context_stale"));
    // The increment happens in SQL, so it starts from the stored version and not from the copy
    // read at authentication.
    c.store().exec(QStringLiteral("UPDATE users SET active_account_id = ?, context_version = context_version + 1 WHERE id = ?"),
                   {caller.user.accountId, caller.user.id});
    // The user is read again because caller.user still holds the values from before the update.
    // Answering with those would give the client a version that its next selection would fail on.
    return SandboxReply::ok(wrapped(contextJson(c, *c.userById(caller.user.id))));
}

// The lambda is called on the spot, so the feature is assembled while the static objects are
// initialised. GET and POST on one path are separate routes with separate handlers.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("accounts");
    feature.routes = {
        {"GET", "/v1/money/bootstrap", bootstrap},
        {"GET", "/v1/money/accounts", accounts},
        {"POST", "/v1/money/accounts", createAccount},
        {"GET", "/v1/money/context", context},
        {"POST", "/v1/money/context", selectContext},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
