/*
 * Runs the copy, share and print actions of a receipt row, one at a time, behind a shared busy
 * flag. Copying ends within the call, while a print runs as a coroutine and a failed share keeps
 * the row busy until its copy dialog closes. A print remembers the receipt and session it was
 * pressed for and reports a failure only while both still hold. Each setter emits its signal only
 * on a real change.
 */
#include "foundation/receipts/confirmed_receipt_actions_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/receipts/receipt_platform.h"
#include "foundation/receipts/receipt_printer.h"
#include "foundation/receipts/receipt_share_link.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/operation_feedback_notice.h"

#include <QPointer>

namespace {

const QString shareSubject = QStringLiteral("Reçu Zorvane");

} // namespace

ConfirmedReceiptActionsState::ConfirmedReceiptActionsState(QObject *parent) : QObject(parent) {}

ConfirmedReceiptActionsState::~ConfirmedReceiptActionsState() = default;

QVariant ConfirmedReceiptActionsState::receiptValue() const
{
    return receipt_ ? QVariant::fromValue(*receipt_) : QVariant();
}

void ConfirmedReceiptActionsState::setReceipt(const QVariant &value)
{
    std::optional<ConfirmedReceipt> next;
    // The type must match exactly; nothing is converted. A default-constructed receipt has an
    // empty reference and counts as none.
    if (value.metaType() == QMetaType::fromType<ConfirmedReceipt>()) {
        const ConfirmedReceipt receipt = value.value<ConfirmedReceipt>();
        if (!receipt.reference().isEmpty())
            next = receipt;
    }
    // Equality covers every field, so setting the same receipt again leaves an open copy dialog
    // alone.
    if (next == receipt_)
        return;
    receipt_ = next;
    // The copy dialog belongs to the receipt it was opened for.
    setFallbackOpen(false);
    Q_EMIT receiptChanged();
}

void ConfirmedReceiptActionsState::setCurrent(bool current)
{
    if (current == current_)
        return;
    current_ = current;
    Q_EMIT currentChanged();
}

void ConfirmedReceiptActionsState::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

// Closing also ends the busy state that share left set. When the dialog is already closed the
// early return keeps busy untouched, so a new receipt does not free the row during a running
// print.
void ConfirmedReceiptActionsState::setFallbackOpen(bool open)
{
    if (open == fallbackOpen_)
        return;
    fallbackOpen_ = open;
    Q_EMIT fallbackOpenChanged();
    if (!open)
        setBusy(false);
}

void ConfirmedReceiptActionsState::notice(const QString &text, int tone)
{
    if (current_)
        Q_EMIT noticeRequested(text, tone);
}

void ConfirmedReceiptActionsState::copyReference()
{
    if (!acting())
        return;
    setBusy(true);
    // Copies the full reference, not the short form shown to the user.
    const bool copied = ReceiptPlatform::clipboard().setText(receipt_->reference());
    if (copied)
        notice(QStringLiteral("Référence copiée."), OperationFeedbackTone::Info);
    else
        notice(QStringLiteral("La référence n’a pas pu être copiée."), OperationFeedbackTone::Error);
    setBusy(false);
}

void ConfirmedReceiptActionsState::share()
{
    if (!acting())
        return;
    setBusy(true);
    const std::optional<QUrl> link = ReceiptShareLink::mailLink(shareSubject, receipt_->shareText());
    const bool opened = link && ReceiptPlatform::linkOpener().open(*link);
    // If the row stopped being current, no dialog opens and busy is released below.
    if (!opened && current_) {
        // Stays busy until the copy dialog is closed.
        setFallbackOpen(true);
        return;
    }
    setBusy(false);
}

void ConfirmedReceiptActionsState::copyShareText()
{
    // acting() would refuse here, because the row is still busy while the dialog is open; the
    // dialog's own flag is tested instead.
    if (!fallbackOpen_ || !current_ || !receipt_)
        return;
    // On failure the dialog stays open, so the user can try again.
    if (!ReceiptPlatform::clipboard().setText(receipt_->shareText())) {
        notice(QStringLiteral("Le reçu n’a pas pu être copié."), OperationFeedbackTone::Error);
        return;
    }
    setFallbackOpen(false);
    notice(QStringLiteral("Reçu copié."), OperationFeedbackTone::Info);
}

void ConfirmedReceiptActionsState::closeFallback()
{
    setFallbackOpen(false);
}

// Nothing means signed out or locked, which prevents a print. Without an app or an auth provider a
// session with default values is returned, and printing is allowed.
std::optional<ConfirmedReceiptActionsState::PrintSession> ConfirmedReceiptActionsState::session()
{
    PrintSession session;
    WalletApp *app = WalletApp::current();
    if (!app)
        return session;
    if (AuthProvider *auth = app->authProvider()) {
        if (!auth->isAuthenticated() || auth->isLocked())
            return std::nullopt;
        session.authReachable = true;
        session.userId = auth->userIdText();
        session.userType = auth->userType().value_or(QString());
        session.sessionGeneration = auth->sessionGeneration();
    }
    // Without the holder both account fields stay empty. If it appears during a print, the
    // sessions differ and the job is no longer current.
    if (app->hasHolder(HolderSlot::moneyAccounts)) {
        if (auto *accounts = app->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts)) {
            session.sourceAccountId = accounts->sourceAccountId();
            session.accountsRevision = accounts->generation();
        }
    }
    return session;
}

void ConfirmedReceiptActionsState::print()
{
    if (!acting())
        return;
    const std::optional<PrintSession> pressed = session();
    if (!pressed)
        return;
    setBusy(true);
    // The returned task is not kept; a QCoro task starts at once and runs on without its handle.
    runPrint(*receipt_, *pressed);
}

// The parameters are taken by value so that they live in the coroutine while receipt_ may change.
QCoro::Task<void> ConfirmedReceiptActionsState::runPrint(ConfirmedReceipt receipt, PrintSession pressed)
{
    // The object can be destroyed while the print is awaited, so self must be tested before any
    // member is used.
    QPointer<ConfirmedReceiptActionsState> self(this);
    const QString reference = receipt.reference();
    const ReceiptPrinter::StillCurrent stillCurrent = [self, reference, pressed] {
        // The order matters: self is tested before it is followed. An empty session never equals
        // the pressed one, so signing out or locking ends the job's claim to report.
        return self && self->current_ && self->receipt_ && self->receipt_->reference() == reference
            && session() == pressed;
    };
    bool failed = false;
    try {
        co_await ReceiptPrinter::printConfirmed(receipt, stillCurrent);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed && stillCurrent())
        notice(QStringLiteral("L’impression du reçu est indisponible. Vérifiez votre imprimante."),
               OperationFeedbackTone::Error);
    // Busy is released even when the receipt or session has changed; otherwise the row would stay
    // blocked.
    setBusy(false);
}
