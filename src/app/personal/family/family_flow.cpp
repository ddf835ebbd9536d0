/*
 * Builds a household's money steps on the shared MoneyStep classes: a sheet that asks, a dialog
 * that words the result, and the flow that ties both to a page. begin() fixes the generation and
 * session a step starts from, and operation() carries them on with the step's check. confirm()
 * hands its question to the review sheet, which reads the active account for itself when asked.
 * The receipt takes its lines from the result's JSON.
 */
#include "personal/family/family_flow.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "personal/family/family_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/formatter.h"

// The review sheet.

FamilyReviewState::FamilyReviewState(FamilyContext context, QObject *parent)
    : MoneyStepReviewState(std::move(context), Texts{staleTitle, reopenText}, QuoteCheck::whenOpened, parent)
{
}

QCoro::Task<bool> FamilyReviewState::ask(QString actorId, std::optional<QString> userType, QString title, QString text,
                                         std::optional<QString> expiresAt)
{
    // Without a provider or a source account there is no session to bind the sheet to, so the
    // answer is no and no sheet is asked for.
    const MoneyAccountsProvider *accounts = context().accounts;
    if (!accounts || !accounts->sourceAccountId())
        co_return false;
    // Account and generation are read together before the first suspension, so both describe the
    // same moment.
    FamilySession session{actorId, userType, *accounts->sourceAccountId(), accounts->generation()};
    QCoro::Task<bool> asking = MoneyStepReviewState::ask(std::move(session), title, text, expiresAt);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

// The receipt dialog.

FamilyReceiptState::FamilyReceiptState(FamilyContext context, QObject *parent)
    : MoneyStepReceiptState(std::move(context), FamilyReviewState::staleTitle, ReceiptReach::always, parent)
{
}

std::optional<ConfirmedReceipt> FamilyReceiptState::confirmedReceipt(FinancialIntentKind, const QString &) const
{
    // The kind and title go unused. Only the exact status "paid" passes true; any other value
    // passes false.
    return FamilyTexts::confirmedReceipt(result(), FamilyTexts::text(result(), u"status") == u"paid");
}

QStringList FamilyReceiptState::resultLines() const
{
    using FamilyTexts::text;
    const OrderedJson &result = this->result();
    const QString currency = text(result, u"currency");
    QStringList lines;
    // `amount` wins over `total_amount`: a result holding 50 and 52 shows only the 50 here.
    if (result.contains(u"amount"))
        lines << FamilyTexts::money(result.value(u"amount"), currency);
    else if (result.contains(u"total_amount"))
        lines << FamilyTexts::money(result.value(u"total_amount"), currency);
    // The member's display name stands in only when the result yields no payee. simplified() turns
    // a name made of spaces into an empty one, which is then not used.
    std::optional<QString> payee = ConfirmedReceipt::payeeOf(result);
    if (!payee && !text(result, u"member_display_name").simplified().isEmpty())
        payee = text(result, u"member_display_name").simplified();
    lines << ConfirmedReceipt::partyLines(ConfirmedReceipt::payerOf(result), payee);
    if (result.contains(u"fee_amount"))
        lines << QStringLiteral("Frais : ") + FamilyTexts::money(result.value(u"fee_amount"), currency);
    if (result.contains(u"destination_account_number"))
        lines << QStringLiteral("Compte destinataire : ") + text(result, u"destination_account_number");
    if (result.contains(u"operation_id"))
        lines << QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(result, u"operation_id"));
    // The household by its name; its id says nothing to a person.
    if (!text(result, u"family_name").trimmed().isEmpty())
        lines << QStringLiteral("Foyer : ") + text(result, u"family_name").trimmed();
    // A `paid_at` that gives no date drops the line instead of showing an empty one.
    if (const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(result.value(u"paid_at")))
        lines << QStringLiteral("Date : ") + Formatter::formatKinshasaDateTime(*at);
    if (result.contains(u"status"))
        lines << FamilyTexts::status(result.value(u"status"));
    lines << stayText;
    return lines;
}

// The flow.

FamilyFlow::FamilyFlow(FamilyContext context, FamilyReviewState *review, FamilyReceiptState *receipt)
    : MoneyStepFlow(std::move(context), review, receipt, {FinancialIntentKind::familyDisbursement})
    , review_(review)
{
}

QCoro::Task<bool> FamilyFlow::confirm(QString actorId, std::optional<QString> userType, QString title, QString text,
                                      std::optional<QString> expiresAt) const
{
    // The sheet is held weakly, since it can be destroyed before the flow; a sheet already gone
    // counts as not confirmed.
    QPointer<FamilyReviewState> review = review_;
    if (!review)
        co_return false;
    QCoro::Task<bool> asking = review->ask(actorId, userType, title, text, expiresAt);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

std::optional<FamilyFlow::Step> FamilyFlow::begin(QPointer<QObject> page, QPointer<GroupFinanceGuard> guard) const
{
    if (!guard)
        return std::nullopt;
    const qint64 generation = guard->generation();
    const std::optional<FamilySession> now = session(guard->actorIdText(), guard->userType());
    if (!now)
        return std::nullopt;
    const FamilySession captured = *now;
    QPointer<MoneyAccountsProvider> accounts = context().accounts;
    // The check holds copies and weak pointers, not the flow, so it can be called after awaits.
    // `page` and `guard` are tested first because contextCurrent() is called through `guard`.
    Check still = [page, guard, generation, accounts, captured]() {
        return page && guard && guard->contextCurrent(generation, accounts, captured.revision, captured.accountId);
    };
    return Step{generation, captured, std::move(still)};
}

FamilyFlow::Operation FamilyFlow::operation(const Step &step, FinancialIntentKind kind, QString pin)
{
    // The session and check are copied from `step`, which stays usable for another operation; the
    // PIN is moved on.
    return MoneyStepFlow::operation(step.session, kind, std::move(pin), step.still);
}
