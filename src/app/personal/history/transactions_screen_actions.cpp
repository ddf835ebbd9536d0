/*
 * Carries out two requests made from an open transfer: taking it back, and opening a dispute about
 * it. Each copies the entry and its scope key, closes the sheet and launches a coroutine, which
 * checks after waiting that the page still exists and still shows the same scope. A cancellation
 * runs as a MoneyStep whose callbacks read, review, send and reload. A dispute first gathers its
 * reason and proof in members, which sendDispute copies out before the form is cleared.
 */
#include "transactions_screen_state.h"
#include "personal/history/transactions_screen_state_internal.h"

#include "foundation/shell/display_labels.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/file_selector.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "transaction_history_provider.h"
#include "transaction_rows_model.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/core/identifiers.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_step_checks.h"

#include <QTimer>
#include <QUrl>

// ---- quick cancellation ---------------------------------------------------------

namespace {

const QString notCancellableText = QStringLiteral("Ce transfert ne peut plus être annulé.");
const QString cancelledText = QStringLiteral("Transfert annule et montant rembourse.");
const QString cancelWarning = QStringLiteral(
    "Cette action tente de recuperer le montant si le destinataire a encore le solde et si le delai court est encore valide.");

// A party of a transfer receipt as a review names it: "Bintou Kalala ·
// ZRV-…", or what is known of it.
QString receiptParty(const OrderedJson &receipt, QStringView key)
{
    const OrderedJson *party = receipt.find(key);
    if (!party || !party->isObject())
        return {};
    const QString name = party->value(u"name").scalarText().trimmed();
    const QString number = ZorvaneAccountNumber::format(party->value(u"zorvane_account_number").scalarText().trimmed());
    // With one part missing the other stands alone, without the separator; with both missing the
    // returned number is itself empty.
    if (name.isEmpty() || number.isEmpty())
        return name.isEmpty() ? number : name;
    return name + QStringLiteral(" · ") + number;
}

} // namespace

void TransactionsScreenState::requestCancel()
{
    if (!canQuickCancel() || outcome_->busy())
        return;
    // Copied before the sheet closes, because the coroutine needs the entry afterwards. The
    // dereference relies on canQuickCancel being true only while an entry is open.
    const Transaction entry = *detail_;
    const ScopeKey key = detailKey_;
    closeDetail();
    // Put back after closeDetail so that it still names the scope of this entry, whatever closing
    // did to it.
    detailKey_ = key;
    if (!ready() || !sameScope() || !(readKey() == key))
        return;
    launch(doCancel(entry, key), QStringLiteral("Annulation impossible."));
}

// Builds the step from callbacks and runs it once. The entry and key are taken by value because
// they must survive the waits, during which the sheet's own members can change.
QCoro::Task<> TransactionsScreenState::doCancel(Transaction entry, ScopeKey key)
{
    QPointer<TransactionsScreenState> self(this);
    std::shared_ptr<bool> alive = alive_;
    // The order matters: the shared flag outlives the page and is read first, and the page's
    // members are touched only once it is known to exist.
    const std::function<bool()> current = [self, alive, key] {
        return *alive && self && self->ready() && self->readKey() == key;
    };
    QPointer<WalletProvider> wallet = holders_.payment.wallet;
    const std::optional<QString> operationId = nonEmpty(entry.operationIdText());
    const std::optional<QString> reference = nonEmpty(entry.referenceText());
    const Clock clock = clock_;

    // What comes back and from whom, reviewed before the PIN: the transfer
    // is read again first (one cancelled, or past its delay, since the
    // sheet was read goes no further), then taken back once under its key,
    // one outcome on the page with its receipt.
    MoneyStep step(MoneyStepNames::historyTransferCancel);
    // A returned refusal carries the text to show; an empty optional means nothing was refused.
    // The captures live in the function object and not in the coroutine's frame, so the step has
    // to keep `prepare` until its task has ended.
    step.prepare = [wallet, entry, operationId, reference, clock, current](MoneyStep &s)
        -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // One refusal serves all the exits below. Its text is replaced only when the receipt could
        // not be read and the wallet has an error text to give.
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = notCancellableText;
        if (!wallet)
            co_return refused;
        QCoro::Task<std::optional<OrderedJson>> reading = wallet->getTransferReceipt(operationId, reference);
        const std::optional<OrderedJson> answer = co_await std::move(reading);
        // Nothing is refused on a page that has moved on; the step gets the same check as
        // `current`.
        if (!current())
            co_return std::nullopt;
        const OrderedJson *receipt = answer ? answer->find(u"receipt") : nullptr;
        if (!receipt || !receipt->isObject()) {
            // Tested again because the wallet may have been destroyed during the wait; the
            // QPointer is then null.
            const QString error = wallet ? wallet->errorText() : QString();
            if (!error.isEmpty())
                refused->text = error;
            co_return refused;
        }
        // Stays unset for a missing or blank status, so that resolve uses the entry's own. A
        // receipt saying "reversed" makes the status cancelled even if the listed entry still says
        // "completed". The clock is read now, not when the sheet was opened.
        std::optional<QString> status;
        if (const OrderedJson *word = receipt->find(u"status"); word && !word->scalarText().trimmed().isEmpty())
            status = word->scalarText();
        if (!HistoryRules::quickCancelAllowed(entry, TransactionUiMeta::resolve(entry, status), clock()))
            co_return refused;
        // The receipt's amount comes first, then the listed one, then an empty text. A listed
        // debit may carry a minus sign, which is dropped because the review states the sum given
        // back.
        const std::optional<QString> exact = HistoryRules::fourDecimals(receipt->find(u"amount"));
        const OrderedJson entryAmount(entry.exactAmountText());
        const std::optional<QString> listed = HistoryRules::fourDecimals(&entryAmount);
        QString amount = exact ? *exact : listed.value_or(QString());
        if (amount.startsWith(u'-'))
            amount.remove(0, 1);
        const QString currency = receipt->value(u"currency").scalarText().trimmed().isEmpty()
            ? entry.currency()
            : receipt->value(u"currency").scalarText().trimmed();
        const QString ref = receipt->value(u"reference").scalarText().trimmed();
        // The parties swap roles: the transfer's recipient is debited and its sender credited.
        // With a fee of 0, the total equals the amount. The receipt's payer below is the recipient
        // for the same reason.
        s.review = MoneyStepReview(QStringLiteral("Annuler le transfert"))
                       .line(QStringLiteral("Transfert"), ref.isEmpty() ? reference.value_or(QStringLiteral("-")) : ref)
                       .amount(amount, currency, QStringLiteral("Montant remboursé"))
                       .fee(QStringLiteral("0"))
                       .total(amount)
                       .debited(receiptParty(*receipt, u"recipient"), QStringLiteral("Repris à"))
                       .recipient(receiptParty(*receipt, u"sender"), QStringLiteral("Compte crédité"))
                       .closing(cancelWarning)
                       .confirmLabel(QStringLiteral("Annuler le transfert"));
        s.receiptPayer = receiptParty(*receipt, u"recipient");
        co_return std::nullopt;
    };
    // Without a transaction PIN, the service takes the cancellation on the
    // session alone.
    step.asksPin = holders_.payment.auth
        && holders_.payment.auth->transactionPinStatus() == TransactionPinStatus::present;
    step.pinTitle = QStringLiteral("PIN annulation transfert");
    step.pinNote = QStringLiteral("Confirmez cette action de securite.");
    step.receiptTitle = QStringLiteral("Transfert annulé");
    step.current = current;
    step.send = [wallet, operationId, reference](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!wallet) {
            const WriteOutcome none = WriteOutcome::refused(WriteOutcome::refusedText());
            co_return none;
        }
        // The task must be created before the local PIN is overwritten; in the other order, zeros
        // would be sent.
        QCoro::Task<WriteOutcome> sending = wallet->cancelTransfer(operationId, pin, reference);
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        // An applied outcome keeps the service's answer but gets this page's wording; other
        // outcomes pass through unchanged.
        if (outcome.isApplied()) {
            const WriteOutcome done = WriteOutcome::applied(outcome.answer(), cancelledText);
            co_return done;
        }
        co_return outcome;
    };
    // Nothing typed to empty: the history read again shows the transfer
    // cancelled, no longer offered for cancellation.
    step.clear = [] {};
    step.reload = [self, current] {
        if (self && current())
            self->launch(self->refreshFromServer());
    };
    scriptPaymentStep(step, askPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    // The page may be gone when the step ends, so current() has to be the first test before
    // refreshFromServer is called on it.
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // Refused or not confirmed: the history read again shows where the
    // transfer stands.
    if (current() && result != MoneyStepOutcome::Result::Applied && result != MoneyStepOutcome::Result::Abandoned
        && result != MoneyStepOutcome::Result::Busy) {
        QCoro::Task<> reloading = refreshFromServer();
        co_await std::move(reloading);
    }
}

// While this is on, openDispute and sendDispute do nothing, which keeps a second dispute from
// starting during the first.
void TransactionsScreenState::setWorking(bool on)
{
    if (working_ == on)
        return;
    working_ = on;
    Q_EMIT detailChanged();
}

// ---- dispute -----------------------------------------------------------------------

void TransactionsScreenState::openDispute()
{
    if (!detail_ || !detailIsTransfer() || working_)
        return;
    // Kept apart from detail_ so that sendDispute still has the entry once the sheet is closed.
    // The key is restored below because doChooseProof and sendDispute compare the current scope
    // with it.
    actionEntry_ = detail_;
    const ScopeKey key = detailKey_;
    closeDetail();
    detailKey_ = key;
    disputeOpen_ = true;
    clearDisputeInput();
    Q_EMIT detailChanged();
}

void TransactionsScreenState::closeDispute()
{
    if (!disputeOpen_)
        return;
    // Makes a file choice still under way stale: one started with ticket 7 finds 8 on its return
    // and is dropped, so its file cannot land in a form opened later.
    ++detailTicket_;
    disputeOpen_ = false;
    actionEntry_.reset();
    clearDisputeInput();
    Q_EMIT detailChanged();
}

void TransactionsScreenState::setDisputeReason(const QString &text)
{
    if (text == disputeReason_)
        return;
    disputeReason_ = text;
    Q_EMIT detailChanged();
}

QString TransactionsScreenState::proofButtonText() const
{
    return proofName_.isEmpty() ? QStringLiteral("Joindre une preuve") : proofName_;
}

void TransactionsScreenState::chooseProof()
{
    if (!disputeOpen_ || !holders_.files)
        return;
    launch(doChooseProof(detailTicket_), QStringLiteral("Impossible de lire ce fichier."));
}

QCoro::Task<> TransactionsScreenState::doChooseProof(quint64 ticket)
{
    std::shared_ptr<bool> alive = alive_;
    QPointer<FileSelector> files = holders_.files;
    FileSelectorRequest request;
    request.title = QStringLiteral("Joindre une preuve");
    request.nameFilters = HistoryRules::proofNameFilters();
    QCoro::Task<QString> choosing = files->openFile(request);
    const QString path = co_await std::move(choosing);
    // The flag must be tested first, since the other conditions read members. An empty path leaves
    // the earlier proof and error as they were.
    if (!*alive || ticket != detailTicket_ || !disputeOpen_ || !ready() || !(readKey() == detailKey_)
        || path.isEmpty())
        co_return;
    const HistoryRules::ProofFile proof = HistoryRules::readProof(path);
    if (proof.error) {
        // An earlier good choice stays.
        proofError_ = *proof.error;
    } else {
        // Bytes and name change together, so the name on the button belongs to the bytes that will
        // be sent.
        proofBytes_ = proof.bytes;
        proofName_ = proof.name;
        proofError_.clear();
    }
    Q_EMIT detailChanged();
}

void TransactionsScreenState::sendDispute()
{
    const QString reason = disputeReason_.trimmed();
    if (!disputeOpen_ || !actionEntry_ || reason.isEmpty() || working_)
        return;
    // These copies must precede closeDispute, which resets actionEntry_ and clears the input. If
    // the scope has changed, the form still closes but nothing is sent.
    const Transaction entry = *actionEntry_;
    const std::optional<QByteArray> proof = proofBytes_;
    const QString name = proofName_;
    closeDispute();
    if (!ready() || !(readKey() == detailKey_))
        return;
    launch(doDispute(entry, detailKey_, reason, proof, name), QStringLiteral("Ouverture du litige impossible."));
}

QCoro::Task<> TransactionsScreenState::doDispute(Transaction entry, ScopeKey key, QString reason,
                                                 std::optional<QByteArray> proof, QString proofName)
{
    std::shared_ptr<bool> alive = alive_;
    QPointer<WalletProvider> wallet = holders_.payment.wallet;
    // Leaves before setWorking(true), so the flag is not left on.
    if (!wallet)
        co_return;
    setWorking(true);
    const std::optional<QString> name = nonEmpty(proofName);
    QCoro::Task<std::optional<OrderedJson>> sending = wallet->createTransferDispute(
        nonEmpty(entry.operationIdText()), proof, name, reason, nonEmpty(entry.referenceText()));
    const std::optional<OrderedJson> answer = co_await std::move(sending);
    if (!*alive)
        co_return;
    // Switched off before the scope test; otherwise a change of account during the wait would
    // leave the page marked as working.
    setWorking(false);
    if (!ready() || !(readKey() == key))
        co_return;
    // The presence of an answer counts as success. Without one, the wallet's error text is
    // preferred to the general sentence, and the second argument is true for a failure.
    if (answer) {
        Q_EMIT notice(QStringLiteral("Litige ouvert avec le recu joint."), false);
    } else {
        const QString error = wallet ? wallet->errorText() : QString();
        Q_EMIT notice(error.isEmpty() ? QStringLiteral("Ouverture du litige impossible.") : error, true);
    }
}
