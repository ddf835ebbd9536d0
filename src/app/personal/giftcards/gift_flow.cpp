/*
 * Fits the shared money-step classes to gifts. The review and the receipt hand their bases the
 * gift texts and the rule for when they hold, and the flow ties both to a PIN dialog. The receipt
 * reads one result in two ways: confirmedReceipt judges whether its status is final for the kind
 * of intent, and resultLines lays it out as text.
 */
#include "personal/giftcards/gift_flow.h"

#include "personal/giftcards/gift_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/formatter.h"

// The review.

GiftReviewState::GiftReviewState(GiftContext context, QObject *parent)
    : MoneyStepReviewState(std::move(context), Texts{GiftTexts::sessionChangedTitle, GiftTexts::reopenText},
                           QuoteCheck::atEveryReading, parent)
{
}

// The receipt.

GiftReceiptState::GiftReceiptState(GiftContext context, QObject *parent)
    : MoneyStepReceiptState(std::move(context), GiftTexts::sessionChangedTitle, ReceiptReach::whileCurrent, parent)
{
}

std::optional<ConfirmedReceipt> GiftReceiptState::confirmedReceipt(FinancialIntentKind kind, const QString &title) const
{
    const QString status = GiftTexts::text(result(), u"status");
    // A status counts only with its own kind: a redemption still marked active gives false, though
    // active confirms a purchase. Kinds not named here give false too.
    const bool confirmed = (kind == FinancialIntentKind::giftPurchase && status == u"active")
        || (kind == FinancialIntentKind::giftRedeem && status == u"paid")
        || (kind == FinancialIntentKind::giftReturn && status == u"returned");
    return GiftTexts::confirmedReceipt(result(), confirmed, title);
}

QStringList GiftReceiptState::resultLines() const
{
    using GiftTexts::text;
    // Written with this-> because the local already hides the method of the same name in its own
    // initialiser.
    const OrderedJson &result = this->result();
    const QString currency = text(result, u"currency");
    QStringList lines;
    // A missing field drops its line instead of showing an empty or zero value.
    if (result.contains(u"amount"))
        lines << GiftTexts::money(result.value(u"amount"), currency);
    lines << ConfirmedReceipt::partyLines(ConfirmedReceipt::payerOf(result), ConfirmedReceipt::payeeOf(result));
    // Fixed text, not read from the result.
    lines << QStringLiteral("Frais Zorvane : 0");
    if (result.contains(u"remaining_balance"))
        lines << QStringLiteral("Solde réservé restant : ") + GiftTexts::money(result.value(u"remaining_balance"), currency);
    if (result.contains(u"operation_id"))
        lines << QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(result, u"operation_id"));
    // The payment's own reference only: the partner's request has no
    // number a person uses (its short form could match another one's).
    if (const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(result.value(u"created_at")))
        lines << QStringLiteral("Date : ") + Formatter::formatKinshasaDateTime(*at);
    if (result.contains(u"status"))
        lines << GiftTexts::status(result.value(u"status"));
    lines << refreshText;
    return lines;
}

// The road.

GiftFlow::GiftFlow(GiftContext context, GiftReviewState *review, GiftReceiptState *receipt, GroupFinanceGuard *guard,
                   QObject *where)
    : MoneyStepFlow(std::move(context), review, receipt)
    , guard_(guard)
{
    pinAsk_ = stepPinDialog(where);
}

QCoro::Task<std::optional<QString>> GiftFlow::pin(QString title, Check check, QString restated) const
{
    QString subtitle = GroupFinanceGuard::pinSubtitle;
    // An empty restatement leaves the usual subtitle without a trailing line break.
    if (!restated.isEmpty())
        subtitle += u'\n' + restated;
    // The coroutine's own copies of the title, check and subtitle last until the dialog answers;
    // an empty optional is handed on as it is.
    QCoro::Task<std::optional<QString>> asking = askStepPin(pinAsk_, context().auth, guard_, title, check, subtitle);
    std::optional<QString> typed = co_await std::move(asking);
    co_return typed;
}
