/*
 * Lists bank reconciliations by status and records new ones through the root provider. The filter
 * decides what `loadNow` asks for, the answer replaces `records_`, and `cards` formats those
 * records each time it is read. A creation builds its body from the dialog's texts, turns the
 * outcome into a notice with a tone, then runs the same load again. Errors are not stored here:
 * they are read from the root, whose `changed` signal is passed on.
 */
#include "root_bank_reconciliation_screen_state.h"

#include "root_finance_rules.h"

#include "client/outcomes/unsettled_items.h"
#include "operators/root/workspace/root_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QTimer>
#include <QVariantMap>

using RootFinanceRules::chip;
using RootFinanceRules::orText;
using RootFinanceRules::textOf;

namespace {

// "all" is known to this screen alone and is not sent; the other keys go out unchanged as the
// status asked for.
const QList<RootFinanceRules::FilterKey> reconciliationFilterKeys{{"all", "Tous"},
                                                             {"pending", "En attente"},
                                                             {"matched", "Accordés"},
                                                             {"mismatched", "Désaccordés"},
                                                             {"resolved", "Résolus"}};

} // namespace

RootBankReconciliationScreenState::RootBankReconciliationScreenState(QObject *parent)
    : QObject(parent)
    , root_(RootProvider::current())
{
    // `errorText` reads the root directly, so without this link the view would not hear of a new
    // error.
    if (root_)
        connect(root_, &RootProvider::changed, this, &RootBankReconciliationScreenState::changed);
    // Delayed to the next turn of the event loop, after construction is complete; the timer drops
    // the call if this object is destroyed first.
    QTimer::singleShot(0, this, &RootBankReconciliationScreenState::load);
}

RootBankReconciliationScreenState::~RootBankReconciliationScreenState()
{
    alive_ = false;
}

void RootBankReconciliationScreenState::setFilter(const QString &key)
{
    // Choosing the current filter again does not reload; `load` is there for that.
    if (!RootFinanceRules::knownFilter(reconciliationFilterKeys, key) || key == filter_)
        return;
    // Set before `load`, which takes the status from it.
    filter_ = key;
    Q_EMIT changed();
    load();
}

QVariantList RootBankReconciliationScreenState::filters() const
{
    return RootFinanceRules::filterOptions(reconciliationFilterKeys);
}

int RootBankReconciliationScreenState::filterIndex() const
{
    return RootFinanceRules::filterIndex(reconciliationFilterKeys, filter_);
}

QString RootBankReconciliationScreenState::errorText() const
{
    return root_ ? root_->errorText() : QString();
}

QVariantList RootBankReconciliationScreenState::cards() const
{
    QVariantList out;
    for (const OrderedJson &record : records_) {
        // A record without a status counts as pending for both label and tone. The tone is chosen
        // from the text as received, the label from its capitals: "matched" shows "MATCHED".
        const QString status = orText(textOf(record, u"status"), QStringLiteral("pending"));
        const RootFinanceRules::Difference difference = RootFinanceRules::reconciliationDifference(record.value(u"difference"));
        out.append(QVariantMap{{QStringLiteral("date"), orText(textOf(record, u"recon_date"), QStringLiteral("-"))},
                               {QStringLiteral("bank"), QStringLiteral("Banque : ") + orText(textOf(record, u"bank_id"), QStringLiteral("-"))},
                               {QStringLiteral("status"), status.toUpper()},
                               {QStringLiteral("tone"), RootFinanceRules::reconciliationTone(status)},
                               {QStringLiteral("bankBalance"), orText(textOf(record, u"pool_balance_bank"), QStringLiteral("0"))},
                               {QStringLiteral("ledgerBalance"), orText(textOf(record, u"pool_balance_ledger"), QStringLiteral("0"))},
                               {QStringLiteral("difference"), difference.text},
                               {QStringLiteral("differenceTone"), difference.zero ? QStringLiteral("success") : QStringLiteral("danger")},
                               {QStringLiteral("notes"), textOf(record, u"notes")}});
    }
    return out;
}

void RootBankReconciliationScreenState::load()
{
    QCoro::Task<void> running = loadNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootBankReconciliationScreenState::loadNow()
{
    if (!root_ || !alive_)
        co_return;
    QPointer<RootBankReconciliationScreenState> self(this);
    QPointer<RootProvider> root = root_;
    loading_ = true;
    Q_EMIT changed();
    std::optional<QString> status;
    // `status` stays empty for "all", which asks for the records without a status; "matched" asks
    // for those alone.
    if (filter_ != u"all")
        status = filter_;
    OrderedJson answer = OrderedJson::object();
    try {
        QCoro::Task<OrderedJson> read = root->listBankReconciliations(status);
        answer = co_await std::move(read);
    } catch (const std::exception &) {
        // A failed read continues with an empty object, so the records of the previous filter do
        // not stay under the new one.
        answer = OrderedJson::object();
    }
    // `self` comes first: after the wait the object may be gone, and `alive_` with it.
    if (!self || !alive_)
        co_return;
    records_ = RootFinanceRules::objectRows(answer, u"reconciliations");
    loading_ = false;
    Q_EMIT changed();
}

void RootBankReconciliationScreenState::create(const QString &bankId, const QString &date, const QString &bankBalance,
                                               const QString &ledgerBalance, const QString &notes)
{
    // The balances stay texts and are not converted to numbers, so "1500.50" goes out with the
    // digits as typed.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("bank_id"), OrderedJson(bankId.trimmed()));
    body.set(QStringLiteral("recon_date"), OrderedJson(date.trimmed()));
    body.set(QStringLiteral("pool_balance_bank"), OrderedJson(bankBalance.trimmed()));
    body.set(QStringLiteral("pool_balance_ledger"), OrderedJson(ledgerBalance.trimmed()));
    body.set(QStringLiteral("notes"), OrderedJson(notes.trimmed()));
    QCoro::Task<void> running = createNow(std::move(body));
    Q_UNUSED(running);
}

QCoro::Task<void> RootBankReconciliationScreenState::createNow(OrderedJson body)
{
    if (!root_ || !alive_)
        co_return;
    QPointer<RootBankReconciliationScreenState> self(this);
    QPointer<RootProvider> root = root_;
    QCoro::Task<WriteOutcome> request = root->createBankReconciliation(std::move(body));
    const WriteOutcome outcome = co_await std::move(request);
    // The creation was already sent; if the screen is gone, just its notice and the reload are
    // dropped.
    if (!self || !alive_)
        co_return;
    // A refusal is the holder's error; the list is read again in every case
    // (which releases a creation left to check).
    notice_.clear();
    // A refusal matches none of the three cases: `notice_` stays empty and `noticeTone_` keeps its
    // last value, which means nothing without a text.
    if (outcome.isApplied()) {
        notice_ = QStringLiteral("Rapprochement enregistré");
        noticeTone_ = OperationFeedbackTone::Success;
    } else if (outcome.isHeld()) {
        notice_ = outcome.text();
        noticeTone_ = OperationFeedbackTone::Info;
    } else if (outcome.isNotConfirmed()) {
        notice_ = UnsettledItems::resultToVerify();
        noticeTone_ = OperationFeedbackTone::Warning;
    }
    // Emitted before the reload so the notice shows while the list is being read.
    Q_EMIT changed();
    // Awaited rather than started through `load`, so whoever awaits `createNow` resumes with the
    // list already read again.
    QCoro::Task<void> reload = loadNow();
    co_await std::move(reload);
}
