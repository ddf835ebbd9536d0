/*
 * Collects a member's request for funds and answers with it as a JSON object; nothing is sent from
 * here. ask() fills the fields and waits, the setters and choosers change them one by one, and
 * submit() validates them and finishes the form. Changes of user or money account re-emit
 * `changed`, so the dialog reads isCurrent() and its title again.
 */
#include "personal/family/family_request_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/family/family_texts.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/groupfinance/personal_savings_accounts.h"

using FamilyTexts::categoryKeys;

FamilyRequestState::FamilyRequestState(FamilyContext context, QObject *parent)
    : FamilyFormState(std::move(context), parent)
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &FamilyFormState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &FamilyFormState::changed);
}

FamilyRequestState::~FamilyRequestState()
{
    // Dismisses the form so that a caller still awaiting ask() is resumed with none.
    if (open_)
        finish(std::nullopt);
}

QString FamilyRequestState::refusalTitle()
{
    return MoneyStepOutcome::refusedTitle;
}

QCoro::Task<std::optional<OrderedJson>> FamilyRequestState::ask(Request request)
{
    // One request at a time: the earlier caller gets none before `request_` is replaced.
    if (open_)
        finish(std::nullopt);
    const bool again = !request.refusal.isEmpty();
    request_ = std::move(request);
    refusal_ = request_.refusal;
    amountError_.clear();
    reasonError_.clear();
    result_.reset();
    open_ = true;
    // Asked again after a refusal, what was typed stays, and so does the
    // account chosen.
    if (!again) {
        amountText_.clear();
        reason_.clear();
        category_ = QStringLiteral("other");
        // An empty id never matches, even if a listed account lacks its `account_id`.
        auto has = [this](const QString &id) {
            for (const OrderedJson &account : request_.accounts) {
                if (!id.isEmpty() && account.value(u"account_id").scalarText() == id)
                    return true;
            }
            return false;
        };
        // The reference account comes first, then the session's, then the first listed. With
        // accounts A and B, reference C and session B, C is not listed and B is chosen. An empty
        // list leaves the destination empty, which submit() turns down.
        if (has(request_.referenceAccountId))
            destination_ = request_.referenceAccountId;
        else if (has(request_.session.accountId))
            destination_ = request_.session.accountId;
        else
            destination_ = request_.accounts.isEmpty() ? QString()
                                                       : request_.accounts.first().value(u"account_id").scalarText();
    }
    Q_EMIT changed();
    QCoro::Task<std::optional<OrderedJson>> answering = answer();
    std::optional<OrderedJson> result = co_await std::move(answering);
    co_return result;
}

bool FamilyRequestState::isCurrent() const
{
    return open_ && request_.session.holds(context_.auth, context_.accounts);
}

QString FamilyRequestState::title() const
{
    return isCurrent() ? QStringLiteral("Demander des fonds au responsable") : FamilyTexts::staleTitle;
}

void FamilyRequestState::setAmountText(const QString &text)
{
    if (amountText_ == text)
        return;
    amountText_ = text;
    // The refusal told of the request as it was sent; once a field changes it no longer applies.
    refusal_.clear();
    Q_EMIT changed();
}

void FamilyRequestState::setReason(const QString &reason)
{
    if (reason_ == reason)
        return;
    // Cut to 500 characters here, so submit() needs no length check of its own.
    reason_ = reason.left(500);
    refusal_.clear();
    Q_EMIT changed();
}

QVariantList FamilyRequestState::categories()
{
    QVariantList rows;
    // Rows follow the order of `categoryKeys`, because categoryIndex() and chooseCategory() use
    // positions in that same list.
    for (const QString &key : categoryKeys)
        rows.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), FamilyTexts::category(OrderedJson(key))}});
    return rows;
}

int FamilyRequestState::categoryIndex() const
{
    return int(categoryKeys.indexOf(category_));
}

QVariantList FamilyRequestState::destinations() const
{
    return personalAccountRows(request_.accounts);
}

int FamilyRequestState::destinationIndex() const
{
    for (int i = 0; i < request_.accounts.size(); ++i) {
        if (request_.accounts.at(i).value(u"account_id").scalarText() == destination_)
            return i;
    }
    // The chosen id is not among the accounts, as with an empty list.
    return -1;
}

QString FamilyRequestState::periodText() const
{
    return QStringLiteral("Mois fixé : ") + request_.period
        + QStringLiteral(" (Kinshasa), expiration à sa fin. Si le mois change, actualisez le foyer avant une nouvelle "
                         "demande. Le responsable doit confirmer ce versement avec son devis et son PIN. Cette demande ne "
                         "débite aucun fonds.");
}

void FamilyRequestState::chooseCategory(int index)
{
    // A view may report -1 for no selection; out-of-range positions leave the choice as it was.
    if (index < 0 || index >= categoryKeys.size())
        return;
    category_ = categoryKeys.at(index);
    refusal_.clear();
    Q_EMIT changed();
}

void FamilyRequestState::chooseDestination(int index)
{
    if (index < 0 || index >= request_.accounts.size())
        return;
    destination_ = request_.accounts.at(index).value(u"account_id").scalarText();
    refusal_.clear();
    Q_EMIT changed();
}

void FamilyRequestState::submit()
{
    // Once the user or the money account no longer holds, the form can be closed but not sent.
    if (!isCurrent())
        return;
    const std::optional<QString> amount = FamilyTexts::amount(amountText_);
    const QString reason = reason_.trimmed();
    // Both errors are set before returning, so a bad amount and a missing reason show together.
    // Each is cleared as soon as its field passes.
    amountError_ = amount ? QString() : QStringLiteral("Montant positif, deux décimales maximum.");
    reasonError_ = reason.isEmpty() ? QStringLiteral("Indiquez le motif.") : QString();
    Q_EMIT changed();
    if (!amount || reason.isEmpty() || destination_.isEmpty())
        return;
    OrderedJson result = OrderedJson::object();
    // The parsed amount goes out, not the typed text; period and destination come from the request
    // the form was opened with.
    result.set(QStringLiteral("amount"), *amount);
    result.set(QStringLiteral("period_key"), request_.period);
    result.set(QStringLiteral("category"), category_);
    result.set(QStringLiteral("destination_account_id"), destination_);
    result.set(QStringLiteral("reason"), reason);
    finish(result);
}

void FamilyRequestState::close()
{
    if (open_)
        finish(std::nullopt);
}
