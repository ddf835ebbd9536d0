// Enterprise revenue: the mandates on company accounts and the FX reserve.
// A company account's reserve preflight, its members and the proposals to
// add or revoke one, the FX inventory and its funding once per key.

#include "sandbox_revenue_internal.h"

namespace SandboxRevenueFeature {

// GET /v1/money/accounts/{account}/reserve-preflight
SandboxReply reservePreflight(SandboxContext &c)
{
    requireRoot(c);
    // The lookup is only an existence test: the reply takes nothing from the account, so each
    // company account that is found gets the same two reasons.
    if (!companyAccount(c.store(), c.param(u"account")))
        throw SandboxHandlers::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    return SandboxReply::ok(wrapped({{QStringLiteral("reasons"),
                                      QJsonArray{QStringLiteral("Emplacement réservé à la société Zorvane."),
                                                 QStringLiteral("Aucune identité personnelle n’est rattachée à ce compte.")}}}));
}

// GET /v1/money/accounts/{account}/members
SandboxReply members(SandboxContext &c)
{
    requireRoot(c);
    const QString account = c.param(u"account");
    // Checked before the query because an unknown account and one without members would otherwise
    // look alike: the first answers 404, the second an empty list.
    if (!companyAccount(c.store(), account))
        throw SandboxHandlers::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    // Inactive members stay in the list with is_active false, whereas activeMandates and
    // revenueFile read the active rows alone. The loop reads the columns by position, so the
    // SELECT and the indexes 0 to 7 must change together.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, display_name, email, role, can_view, can_spend, can_approve,"
                                                " is_active FROM revenue_members WHERE account_id = ? ORDER BY rowid"),
                                 {account});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("user_id"), q.value(0).toString()},
                                {QStringLiteral("display_name"), q.value(1).toString()},
                                {QStringLiteral("email"), q.value(2).toString()},
                                {QStringLiteral("role"), q.value(3).toString()},
                                {QStringLiteral("can_view"), q.value(4).toBool()},
                                {QStringLiteral("can_spend"), q.value(5).toBool()},
                                {QStringLiteral("can_approve"), q.value(6).toBool()},
                                {QStringLiteral("is_active"), q.value(7).toBool()}});
    return SandboxReply::ok(wrapped({{QStringLiteral("members"), list}}));
}

// POST /v1/money/accounts/{account}/members and …/members/{user}/revoke
SandboxReply proposeMember(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    // Trimmed for the length test, so padding can't carry a short reason past eight characters.
    // The proposed body keeps the reason as it was sent.
    const QString reason = c.body().value(QLatin1String("reason")).toString().trimmed();
    // Three cases share one answer: no such company account, a reason under eight characters
    // ("urgent" has six), or an unknown user_id. An unknown account gives 400 here, not the 404 of
    // the reads above.
    if (!companyAccount(c.store(), c.param(u"account")) || reason.size() < 8
        || !c.userById(c.body().value(QLatin1String("user_id")).toString()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Mandat incomplet."), QStringLiteral("invalid_mandate"));
    // The account of the path was the one checked, so it is written into a copy of the body;
    // insert replaces an account_id that the client may have sent.
    QJsonObject body = c.body();
    body.insert(QStringLiteral("account_id"), c.param(u"account"));
    // revenue_members is not written here: the mandate goes on as a request for a second root.
    return waitForSecondRoot(c, caller, QStringLiteral("mandate"), body);
}

// Looks the mandate up by the account and user of the path, so it needs no companyAccount check: a
// pair without a row ends in 404, whichever of the two is unknown. From there it follows
// proposeMember, under its own kind.
SandboxReply revokeMember(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT role FROM revenue_members WHERE account_id = ? AND user_id = ?"),
                                 {c.param(u"account"), c.param(u"user")});
    if (!q.next())
        throw SandboxHandlers::refusal(404, QStringLiteral("Mandat introuvable."), QStringLiteral("mandate_not_found"));
    // An owner's mandate can't be withdrawn by this route, whatever the reason. For the other
    // roles the trimmed reason must reach eight characters; both cases return the same code.
    if (q.value(0).toString() == u"owner" || c.body().value(QLatin1String("reason")).toString().trimmed().size() < 8)
        throw SandboxHandlers::refusal(400, QStringLiteral("Ce mandat ne peut pas être retiré ainsi."),
                                       QStringLiteral("invalid_revocation"));
    // Both ids come from the path, so the pair proposed is the pair just looked up, even if the
    // body names another.
    QJsonObject body = c.body();
    body.insert(QStringLiteral("account_id"), c.param(u"account"));
    body.insert(QStringLiteral("user_id"), c.param(u"user"));
    return waitForSecondRoot(c, caller, QStringLiteral("revocation"), body);
}

// GET /v1/root/money/fx-inventory
SandboxReply fxInventory(SandboxContext &c)
{
    requireRoot(c);
    QJsonArray positions;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, balance_units FROM revenue_fx_reserve ORDER BY currency DESC"));
    while (q.next())
        positions.append(QJsonObject{{QStringLiteral("currency"), q.value(0).toString()},
                                     {QStringLiteral("balance"), SandboxMoney::text(q.value(1).toLongLong())}});
    return SandboxReply::ok(wrapped({{QStringLiteral("positions"), positions}}));
}

// The amount of an FX movement as the treasury form takes it: no leading
// zero ("012" is refused), at most fourteen whole digits and four decimals,
// not zero.
qint64 fxAmount(const QJsonValue &value)
{
    // Anchored, so the whole text must match: "12.5" and "0.05" pass, while "12.", ".5", "-3" and
    // "1.23456" don't. Fourteen whole digits and four decimals make eighteen digits at most, which
    // a qint64 can hold. "0" matches too, so a zero can only be turned away by parseText.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9][0-9]{0,13})(?:\\.[0-9]{1,4})?")));
    // A JSON number is refused even when its value is fine: the amount must be text, so it never
    // passes through a double. The pattern is tried first, and parseText sees nothing that failed
    // it.
    const std::optional<qint64> units = value.isString() && pattern.match(value.toString()).hasMatch()
        ? SandboxMoney::parseText(value.toString())
        : std::nullopt;
    if (!units)
        throw SandboxHandlers::refusal(400, QStringLiteral("Saisissez un montant positif avec au plus quatre décimales."),
                                       QStringLiteral("invalid_amount"));
    return *units;
}

// POST /v1/root/money/fx-inventory/fund {account_id, direction, currency, amount, idempotency_key, transaction_pin}
SandboxReply fxFund(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    // The checks and the movement sit together in the function handed to once, along with the body
    // and the name of its PIN field; that is why there is no requirePin call here as in the
    // mandate routes.
    return c.once(caller, QStringLiteral("fx_reserve_fund"), c.body(), QStringLiteral("transaction_pin"), [&c, caller] {
        const QJsonObject &body = c.body();
        const QString direction = body.value(QLatin1String("direction")).toString();
        const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
        // Read before the direction is tested, so a body wrong in both is answered with
        // invalid_amount.
        const qint64 units = fxAmount(body.value(QLatin1String("amount")));
        const QString account = body.value(QLatin1String("account_id")).toString();
        // Past this line the direction is one of two words, which lets the single flag funding
        // stand for it below.
        if (direction != u"fund" && direction != u"return")
            throw SandboxHandlers::refusal(400, QStringLiteral("Sens du mouvement inconnu."), QStringLiteral("invalid_direction"));
        // The caller's own wallet skips the company lookup. Another person's wallet is neither
        // case and gets the 404.
        const bool own = account == caller.user.accountId;
        if (!own && !companyAccount(c.store(), account))
            throw SandboxHandlers::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
        // Root's own wallet or a company account (a pot of its own) gives to
        // the reserve or takes from it: the reserve is never funded from
        // nothing.
        const QString reserve = SandboxLedger::pot(u"fx_reserve", currency);
        // A wallet is addressed in the ledger by its account id, a company account by a pot named
        // after it; the balance test and the move must use this same name.
        const QString side = own ? account : SandboxLedger::pot(u"company_account", account);
        const bool funding = direction == u"fund";
        // Only the giving side is tested. An amount equal to the balance passes: a reserve of 500
        // can return 500 and end at zero.
        if (!funding && SandboxLedger::balance(c.store(), reserve, currency) < units)
            throw SandboxHandlers::refusal(409, QStringLiteral("La réserve de change ne couvre pas ce montant."),
                                           QStringLiteral("insufficient_reserve"));
        if (funding && SandboxLedger::balance(c.store(), side, currency) < units)
            throw SandboxHandlers::refusal(409, QStringLiteral("Solde insuffisant sur ce compte."),
                                           QStringLiteral("insufficient_funds"));
        // The direction swaps the two ends but not the texts: the wallet or company account is the
        // giver when it funds and the receiver when it takes back, so each text already fits its
        // side.
        const SandboxOperation operation =
            SandboxLedger::move(c.store(), {.from = funding ? side : reserve,
                                            .to = funding ? reserve : side,
                                            .currency = currency,
                                            .units = units,
                                            .kind = QStringLiteral("fx_reserve_movement"),
                                            .fromText = QStringLiteral("Financement de la réserve de change"),
                                            .toText = QStringLiteral("Retour de la réserve de change")});
        c.console(QStringLiteral("Réserve de change : %1%2.")
                      .arg(direction == u"fund" ? QStringLiteral("+") : QStringLiteral("-"), SandboxMoney::shown(units, currency)));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("message"), QStringLiteral("Mouvement de la réserve de change enregistré.")},
                                 {QStringLiteral("movement_id"), operation.id}});
    });
}

} // namespace SandboxRevenueFeature
