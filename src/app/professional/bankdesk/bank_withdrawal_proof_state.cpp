/*
 * Runs a two-step form for a withdrawal ticket: verify() tests the typed reference, the attached
 * file and the tick and opens the summary, then confirm() emits them as one result. The actions
 * and the file setter first ask recheck(), which on a failed guard sets a lost flag and empties
 * the entries; from then on they do nothing until begin() clears the flag. Display fields such as
 * the amount and the bank name take no part in that guard. Views follow the state through the one
 * changed() signal.
 */
#include "professional/bankdesk/bank_withdrawal_proof_state.h"

#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/shell/exact_money.h"
#include "professional/bankdesk/bank_app_access.h"
#include "foundation/shell/wallet_app.h"

namespace {

using BankAppAccess::appAuth;

using BankAppAccess::assign;

} // namespace

BankWithdrawalProofState::BankWithdrawalProofState(QObject *parent)
    : BankWithdrawalProofState(appAuth(), parent)
{
}

BankWithdrawalProofState::BankWithdrawalProofState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
{
    guard_.auth = auth;
    if (auth)
        connect(auth, &AuthProvider::changed, this, [this] {
            recheck();
            Q_EMIT changed();
        });
}

void BankWithdrawalProofState::setValidityCheck(std::function<bool()> check)
{
    // The new test is applied at once: a check that already fails loses the session here, while
    // one that passes does not bring a lost session back.
    guard_.check = std::move(check);
    recheck();
    Q_EMIT changed();
}

bool BankWithdrawalProofState::recheck()
{
    if (lost_)
        return true;
    if (guard_.holds())
        return false;
    // Set before the signal, so a slot that calls back into recheck() returns at the first test
    // instead of dropping and signalling again.
    lost_ = true;
    dropEntries();
    Q_EMIT changed();
    return true;
}

void BankWithdrawalProofState::dropEntries()
{
    reference_.clear();
    proof_ = FundingProofFile();
    preview_ = QImage();
    checked_ = false;
    referenceError_.clear();
    error_.clear();
}

void BankWithdrawalProofState::begin()
{
    dropEntries();
    summary_ = false;
    // Cleared before recheck(), which returns early on a lost session and would not ask the guard
    // again; a guard that still fails sets the flag straight back.
    lost_ = false;
    recheck();
    Q_EMIT changed();
}

void BankWithdrawalProofState::release()
{
    dropEntries();
    summary_ = false;
    Q_EMIT changed();
}

bool BankWithdrawalProofState::verify()
{
    if (recheck() || summary_)
        return false;
    referenceError_.clear();
    error_.clear();
    if (!FundingProof::bankTicketReferenceIsValid(reference_)) {
        referenceError_ = QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères.");
        Q_EMIT changed();
        return false;
    }
    // A file alone is not enough: setProof() unticks the box, so the tick must come after the
    // file.
    if (proof_.isEmpty() || !checked_) {
        error_ = QStringLiteral("Joignez le ticket bancaire et confirmez son contrôle.");
        Q_EMIT changed();
        return false;
    }
    summary_ = true;
    Q_EMIT changed();
    return true;
}

void BankWithdrawalProofState::edit()
{
    if (recheck() || !summary_)
        return;
    summary_ = false;
    Q_EMIT changed();
}

bool BankWithdrawalProofState::confirm()
{
    if (recheck() || !summary_)
        return false;
    // Trimmed here just as summaryReference() trims it, so the result matches what the summary
    // showed.
    const BankWithdrawalProof result(reference_.trimmed(), proof_);
    Q_EMIT proven(result);
    return true;
}

bool BankWithdrawalProofState::requestReview()
{
    if (recheck() || summary_ || !reviewOffered_)
        return false;
    Q_EMIT reviewRequested();
    return true;
}

void BankWithdrawalProofState::setProof(const FundingProofFile &file)
{
    if (recheck())
        return;
    proof_ = file;
    preview_ = QImage();
    if (!file.isEmpty()) {
        // A file that cannot be decoded keeps its place as the proof; only the preview stays null,
        // which verify() does not look at.
        try {
            preview_ = FundingProofPreviewState::decode(file.bytes());
        } catch (...) {
            preview_ = QImage();
        }
    }
    // The tick vouched for the earlier file, so a new one has to be ticked again.
    checked_ = false;
    Q_EMIT changed();
}

void BankWithdrawalProofState::removeProof()
{
    setProof(FundingProofFile());
}

void BankWithdrawalProofState::setReference(const QString &value)
{
    // Longer text is cut, not refused: 200 typed characters are kept as the first 160.
    if (lost_ || !assign(reference_, value.left(referenceLimit)))
        return;
    Q_EMIT changed();
}

void BankWithdrawalProofState::setReceiptChecked(bool value)
{
    if (lost_ || !assign(checked_, value))
        return;
    Q_EMIT changed();
}

void BankWithdrawalProofState::setAmount(const QString &value)
{
    if (assign(amount_, value))
        Q_EMIT changed();
}

void BankWithdrawalProofState::setFeeAmount(const QString &value)
{
    if (assign(fee_, value))
        Q_EMIT changed();
}

void BankWithdrawalProofState::setCurrency(const QString &value)
{
    if (assign(currency_, value))
        Q_EMIT changed();
}

void BankWithdrawalProofState::setBankName(const QString &value)
{
    if (assign(bankName_, value))
        Q_EMIT changed();
}

void BankWithdrawalProofState::setBranchName(const QString &value)
{
    if (assign(branchName_, value))
        Q_EMIT changed();
}

void BankWithdrawalProofState::setIdentity(const ZorvaneQrIdentity &value)
{
    identity_ = value;
    Q_EMIT changed();
}

void BankWithdrawalProofState::setReviewOffered(bool value)
{
    if (assign(reviewOffered_, value))
        Q_EMIT changed();
}

void BankWithdrawalProofState::setCurrent(bool value)
{
    if (!assign(guard_.current, value))
        return;
    recheck();
    Q_EMIT changed();
}

QString BankWithdrawalProofState::title() const
{
    if (lost_)
        return QStringLiteral("Session modifiée");
    return summary_ ? QStringLiteral("Récapitulatif du retrait") : QStringLiteral("Ticket bancaire de sortie");
}

QString BankWithdrawalProofState::amountLabel() const
{
    return financialMoneyText(amount_, currency_);
}

QString BankWithdrawalProofState::feeLine() const
{
    // A blank fee, spaces included, gives no line at all rather than a zero amount.
    if (fee_.trimmed().isEmpty())
        return QString();
    return QStringLiteral("Frais Zorvane distincts : ") + financialMoneyText(fee_, currency_);
}

QString BankWithdrawalProofState::summaryReference() const
{
    return QStringLiteral("Référence bancaire : ") + reference_.trimmed();
}

QString BankWithdrawalProofState::summaryFile() const
{
    return QStringLiteral("Pièce jointe : ") + proof_.name();
}
