/*
 * Runs the contribution form and words the result of a money operation. The form is a suspended
 * call: `ask` fills the fields from its request and waits on `finished`, while `submit` and
 * `cancel` both end in `close`, which stores the result before emitting that signal. What was
 * typed stays raw until `submit` checks it. The receipt side keeps no fields of its own here: it
 * derives its texts from the request each time they are read, and first checks that the session is
 * still current.
 */
#include "personal/collectionpots/cagnotte_operation_states.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/collectionpots/cagnotte_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

#include <QCoroSignal>

#include <algorithm>
#include <limits>

namespace {

QString recordText(const OrderedJson &record, QStringView key)
{
    return record.value(key).scalarText();
}

// A key that holds something to show.
bool hasValue(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    // A missing key, a null and an empty text all count as nothing to show, while the text "0"
    // counts as a value.
    return value && !value->isNull() && !value->scalarText().isEmpty();
}

} // namespace

// The contribution form.

CagnotteContributionState::CagnotteContributionState(QObject *parent)
    : MoneyDialogState(parent)
{
}

// Fills every field from the request before the form opens, so nothing typed for an earlier pot
// remains. A refusal comes back the same way, through typedAmount, termsAccepted and
// amountRefusal.
QCoro::Task<std::optional<OrderedJson>> CagnotteContributionState::ask(Request request)
{
    // A form still open is closed without fields first, so that its earlier caller gets an answer
    // before the request is replaced.
    if (open_)
        close(std::nullopt);
    request_ = std::move(request);
    amount_ = request_.typedAmount;
    amountError_ = request_.amountRefusal;
    termsAccepted_ = request_.termsAccepted;
    // The page's account is preselected only if it is among those offered. With source "B" and
    // accounts A and C, the loop finds no match and the choice falls to A; without accounts it
    // stays empty.
    account_.clear();
    for (const OrderedJson &row : request_.accounts) {
        if (recordText(row, u"account_id") == request_.sourceAccountId)
            account_ = request_.sourceAccountId;
    }
    if (account_.isEmpty() && !request_.accounts.isEmpty())
        account_ = recordText(request_.accounts.first(), u"account_id");
    result_.reset();
    open_ = true;
    Q_EMIT changed();
    // The form may be destroyed during the wait, so no member is read afterwards until this
    // pointer has been checked.
    QPointer<CagnotteContributionState> self(this);
    co_await qCoro(this, &CagnotteContributionState::finished);
    if (!self)
        co_return std::nullopt;
    // Taken out and cleared, so that the form does not keep a finished answer.
    std::optional<OrderedJson> result = result_;
    result_.reset();
    co_return result;
}

bool CagnotteContributionState::sessionCurrent() const
{
    return request_.session.heldBy(auth_);
}

QString CagnotteContributionState::title() const
{
    return sessionCurrent() ? QStringLiteral("Participer à la cagnotte") : MoneyReviewState::sessionChangedTitle;
}

QString CagnotteContributionState::potTitle() const
{
    return recordText(request_.pot, u"title");
}

QString CagnotteContributionState::beneficiaryText() const
{
    return QStringLiteral("Bénéficiaire : ") + recordText(request_.pot, u"beneficiary_display_name");
}

QString CagnotteContributionState::currency() const
{
    return recordText(request_.pot, u"currency");
}

QString CagnotteContributionState::termsText() const
{
    return CagnotteTexts::terms(request_.pot);
}

// Only an edit through this setter emits amountEdited; the amount prefilled by `ask` does not. The
// old error goes at the first change, and the new text is judged at the next `submit`.
void CagnotteContributionState::setAmountText(const QString &typed)
{
    if (typed == amount_)
        return;
    amount_ = typed;
    amountError_.clear();
    Q_EMIT changed();
    Q_EMIT amountEdited();
}

// Follows the typing without raising an error: an amount that cagnotteAmount rejects shows as a
// dash.
QString CagnotteContributionState::totalText() const
{
    const std::optional<QString> amount = cagnotteAmount(amount_);
    return QStringLiteral("Total débité : ") + (amount ? financialMoneyText(*amount, currency()) : QStringLiteral("—"));
}

// An id that is not among the offered accounts is ignored, so the previous choice stands and no
// signal is sent.
void CagnotteContributionState::setAccount(const QString &accountId)
{
    if (accountId == account_)
        return;
    for (const OrderedJson &row : request_.accounts) {
        if (recordText(row, u"account_id") == accountId) {
            account_ = accountId;
            Q_EMIT changed();
            return;
        }
    }
}

QVariantList CagnotteContributionState::accountChoices() const
{
    QVariantList choices;
    for (const OrderedJson &row : request_.accounts) {
        // `value` carries the id that setAccount looks for; the text is for display only.
        choices.append(QVariantMap{
            {QStringLiteral("text"), recordText(row, u"label") + QStringLiteral(" · ") + recordText(row, u"zorvane_account_number")},
            {QStringLiteral("value"), recordText(row, u"account_id")}});
    }
    return choices;
}

void CagnotteContributionState::setTermsAccepted(bool accepted)
{
    if (accepted == termsAccepted_)
        return;
    termsAccepted_ = accepted;
    Q_EMIT changed();
}

void CagnotteContributionState::submit()
{
    // Checked again at the moment of the action, since the session may have changed since the
    // button was last drawn.
    if (!canConfirm())
        return;
    const std::optional<QString> amount = cagnotteAmount(amount_);
    if (!amount) {
        amountError_ = amountInvalidText;
        Q_EMIT changed();
        return;
    }
    OrderedJson result = OrderedJson::object();
    result.set(QStringLiteral("amount"), *amount);
    result.set(QStringLiteral("source_account_id"), account_);
    // Can be a plain true because canConfirm has already required the accepted terms.
    result.set(QStringLiteral("accept_terms"), OrderedJson(true));
    // Taken from the same pot as the terms text on display, so the version sent belongs to the
    // text that was accepted.
    result.set(QStringLiteral("terms_version"), request_.pot.value(u"terms_version"));
    close(std::move(result));
}

void CagnotteContributionState::cancel()
{
    // Without this test, cancelling a closed form would emit `finished` a second time.
    if (open_)
        close(std::nullopt);
}

// The state is complete before either signal goes out: `ask` reads result_ as soon as `finished`
// wakes it.
void CagnotteContributionState::close(std::optional<OrderedJson> result)
{
    open_ = false;
    result_ = std::move(result);
    Q_EMIT changed();
    Q_EMIT finished();
}

// The result.

CagnotteReceiptState::CagnotteReceiptState(QObject *parent)
    : MoneyResultState(parent)
{
}

QString CagnotteReceiptState::amountText() const
{
    if (!current() || !hasValue(request_.result, u"amount"))
        return QString();
    return financialMoneyText(recordText(request_.result, u"amount"), request_.currency);
}

QStringList CagnotteReceiptState::lines() const
{
    // Once the session has changed, this one line replaces all details of the operation.
    if (!current())
        return {keptText};
    const OrderedJson &result = request_.result;
    QStringList lines;
    // Who paid and who received: the contributor and the pot, the pot and
    // the person it pays back or pays out to.
    std::optional<QString> payee = ConfirmedReceipt::payeeOf(result);
    // The beneficiary's name only fills in for a payee that the result does not give.
    if (!payee && hasValue(result, u"beneficiary_display_name"))
        payee = recordText(result, u"beneficiary_display_name");
    lines.append(ConfirmedReceipt::partyLines(ConfirmedReceipt::payerOf(result), payee));
    if (hasValue(result, u"remaining_reserved_amount")) {
        const QString remaining = recordText(result, u"remaining_reserved_amount");
        lines.append(QStringLiteral("Réserve après ce versement : ") + financialMoneyText(remaining, request_.currency));
        // The reserve line appears for whatever remainder the result holds; the partial notice is
        // added only when financialAmountInput accepts that remainder.
        if (financialAmountInput(remaining))
            lines.append(partialText);
    }
    if (hasValue(result, u"destination_account_number"))
        lines.append(QStringLiteral("Compte : ") + recordText(result, u"destination_account_number"));
    lines.append(QStringLiteral("Frais Zorvane : 0"));
    if (hasValue(result, u"operation_id"))
        lines.append(QStringLiteral("Référence : ")
                     + ConfirmedReceipt::readableReference(recordText(result, u"operation_id")));
    // A date that cannot be parsed leaves its line out.
    if (const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(result.value(u"paid_at")))
        lines.append(QStringLiteral("Date : ") + Formatter::formatKinshasaDateTime(*at));
    if (hasValue(result, u"status"))
        lines.append(QStringLiteral("État : ") + CagnotteTexts::status(result.value(u"status")));
    return lines;
}

QVariant CagnotteReceiptState::receipt() const
{
    // Stricter than the texts above: the dialog must also be open, so a closed one offers no
    // receipt.
    if (!open_ || !current())
        return QVariant();
    const OrderedJson &result = request_.result;
    const std::optional<QDateTime> paidAt = ConfirmedReceipt::parseDate(result.value(u"paid_at"));
    const OrderedJson success = result.value(u"success");
    // Either sign is enough: `success` as a true boolean, or a readable payment date. The text
    // "true" is not a boolean and does not count by itself.
    const bool confirmed = (success.isBool() && success.toBool()) || paidAt.has_value();
    const std::vector<OrderedJson> references{result.value(u"operation_id")};
    ConfirmedReceiptExtras extras = ConfirmedReceipt::extrasOf(result);
    if (!extras.payee && hasValue(result, u"beneficiary_display_name"))
        extras.payee = recordText(result, u"beneficiary_display_name");
    const std::optional<ConfirmedReceipt> made = ConfirmedReceipt::create(
        result.value(u"amount"), confirmed, OrderedJson(request_.currency), paidAt, references, request_.title, extras);
    // When `create` makes no receipt, the invalid QVariant reaches QML as undefined.
    return made ? QVariant::fromValue(*made) : QVariant();
}
