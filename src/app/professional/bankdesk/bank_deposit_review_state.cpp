/*
 * Holds the state of one control of a bank deposit: the proof is viewed, the amount counted, the
 * bank reference typed and the check attested, after which confirm emits the review. An opening
 * starts with begin and ends with release. Loss of the session or of validity locks it through
 * recheck, which the methods call before they act, and only begin unlocks it. A refusal of the
 * amount can be told by a shared MoneyStepOutcome, and told_ remembers that text so that it can be
 * withdrawn later.
 */
#include "professional/bankdesk/bank_deposit_review_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/services/financial_funding_service.h"
#include "personal/deposit/funding_proof.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "professional/bankdesk/bank_app_access.h"
#include "foundation/shell/wallet_app.h"

#include <utility>

namespace {

const QString loadFailedText =
    QStringLiteral("Le justificatif ne peut pas être chargé. La validation reste bloquée.");

using BankAppAccess::assign;

using BankAppAccess::appAuth;

using BankAppAccess::appClient;

} // namespace

BankDepositReviewState::BankDepositReviewState(QObject *parent)
    : BankDepositReviewState(appAuth(), appClient(), parent)
{
}

// auth may be null: no session is then followed, and valid() leaves out the session test.
BankDepositReviewState::BankDepositReviewState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , preview_(new FundingProofPreviewState(auth, this))
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, [this] {
            recheck();
            Q_EMIT changed();
        });
    connect(preview_, &FundingProofPreviewState::changed, this, &BankDepositReviewState::previewChanged);
}

BankDepositReviewState::~BankDepositReviewState() = default;

void BankDepositReviewState::setValidityCheck(ValidityCheck check)
{
    check_ = std::move(check);
    recheck();
    Q_EMIT changed();
}

// The control must be current, the optional check must agree, and the session must be
// authenticated and unlocked. A check that was not set does not block.
bool BankDepositReviewState::valid() const
{
    if (!current_ || (check_ && !check_()))
        return false;
    return !auth_ || (auth_->isAuthenticated() && !auth_->isLocked());
}

// Returns true when the control is locked, and locks it on the first invalid state. The lock is a
// latch: a session that locks and unlocks again leaves the entries erased until begin is called.
bool BankDepositReviewState::recheck()
{
    if (locked_)
        return true;
    if (valid())
        return false;
    // Set before the preview is closed: previewChanged may run from that close, and its own
    // recheck must find the lock, or the closing would count as a viewing.
    locked_ = true;
    counted_.clear();
    reference_.clear();
    viewed_ = false;
    attested_ = false;
    countedError_.clear();
    referenceError_.clear();
    error_.clear();
    preview_->close();
    Q_EMIT changed();
    return true;
}

// Dismisses the shared outcome only if it is idle and still shows this step's own text, so the
// message of another step is not removed. told_ is emptied first, so a nested call finds nothing
// to do.
void BankDepositReviewState::withdrawTold()
{
    if (told_.isEmpty())
        return;
    const QString told = std::exchange(told_, QString());
    if (outcome_ && !outcome_->busy() && outcome_->stepName() == stepName_ && outcome_->amountText() == told)
        outcome_->dismiss();
}

// A local error comes first. Otherwise the told text is returned only while the outcome still
// shows it for this step, so a refusal dismissed elsewhere disappears here too.
QString BankDepositReviewState::countedError() const
{
    if (!countedError_.isEmpty() || told_.isEmpty() || !outcome_ || outcome_->stepName() != stepName_)
        return countedError_;
    return outcome_->amountText() == told_ ? told_ : QString();
}

void BankDepositReviewState::setOutcome(MoneyStepOutcome *value)
{
    if (outcome_ == value)
        return;
    // Withdrawn while outcome_ is still the old one, since the message to dismiss is there.
    // setStepName keeps the same order for the old name.
    withdrawTold();
    disconnect(outcomeChanged_);
    outcome_ = value;
    if (outcome_)
        outcomeChanged_ = connect(outcome_, &MoneyStepOutcome::changed, this, &BankDepositReviewState::changed);
    Q_EMIT changed();
}

void BankDepositReviewState::setStepName(const QString &value)
{
    if (stepName_ == value)
        return;
    withdrawTold();
    stepName_ = value;
    Q_EMIT changed();
}

void BankDepositReviewState::closeOpening()
{
    // A load in flight compares this number when it resumes, so raising it makes the bytes of a
    // former opening be discarded.
    ++opening_;
    withdrawTold();
    preview_->close();
    previewOpen_ = false;
    counted_.clear();
    reference_.clear();
    attested_ = false;
    loading_ = false;
}

void BankDepositReviewState::begin()
{
    closeOpening();
    // Reset after closeOpening, because closing an open preview can run previewChanged, which sets
    // viewed_.
    viewed_ = false;
    locked_ = false;
    countedError_.clear();
    referenceError_.clear();
    error_.clear();
    // The lock was just lifted without a test, so an opening that begins in an invalid state is
    // locked again here.
    recheck();
    Q_EMIT changed();
}

void BankDepositReviewState::release()
{
    closeOpening();
    Q_EMIT changed();
}

void BankDepositReviewState::view()
{
    QCoro::Task<void> running = viewTask();
    Q_UNUSED(running);
}

// Loads the proof, from loader_ if there is one and else by evidence id, then opens the preview.
// viewed_ is not set here but when the preview closes.
QCoro::Task<void> BankDepositReviewState::viewTask()
{
    if (loading_ || recheck())
        co_return;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();

    QPointer<BankDepositReviewState> self(this);
    const quint64 opening = opening_;
    QByteArray bytes;
    bool loaded = false;
    try {
        if (loader_) {
            QCoro::Task<QByteArray> loading = loader_();
            bytes = co_await std::move(loading);
        } else if (client_ && !evidenceId_.trimmed().isEmpty()) {
            const FinancialFundingService service(*client_);
            QCoro::Task<QByteArray> loading = service.evidence(evidenceId_.trimmed());
            bytes = co_await std::move(loading);
        } else {
            // Caught just below, so a missing source ends like a failed download, with the same
            // message.
            throw FundingProofError(loadFailedText);
        }
        loaded = true;
    } catch (...) {
        loaded = false;
    }
    // Nothing is reset for a stale load: closeOpening has already lowered loading_, which may by
    // now belong to a newer opening.
    if (!self || opening != opening_)
        co_return;
    loading_ = false;
    if (recheck())
        co_return;
    if (!loaded) {
        error_ = loadFailedText;
        Q_EMIT changed();
        co_return;
    }
    QPointer<BankDepositReviewState> guard(this);
    try {
        preview_->open(bytes, [guard] { return guard && !guard->locked_ && guard->valid(); });
        // Raised only once open has succeeded, so a change signalled during opening is not taken
        // by previewChanged for a closing.
        previewOpen_ = true;
    } catch (...) {
        error_ = loadFailedText;
    }
    Q_EMIT changed();
}

void BankDepositReviewState::previewChanged()
{
    if (!previewOpen_ || preview_->isOpen())
        return;
    // The photo was closed: it counts as viewed only while nothing changed.
    previewOpen_ = false;
    if (!recheck()) {
        viewed_ = true;
        Q_EMIT changed();
    }
}

// Amount and reference are checked together, so both errors can show at once. Viewing and
// attestation come after them, one message at a time. Returns true only when reviewed has been
// emitted.
bool BankDepositReviewState::confirm()
{
    if (recheck() || loading_)
        return false;
    const std::optional<QString> counted = financialAmountInput(counted_.trimmed());
    const std::optional<QString> expected = financialAmountInput(amount_.trimmed());
    countedError_.clear();
    referenceError_.clear();
    error_.clear();
    withdrawTold();
    if (!counted)
        countedError_ = QStringLiteral("Saisissez le montant reçu.");
    else if (!expected || *counted != *expected)
        countedError_ = QStringLiteral("Le montant reçu doit correspondre au ticket.");
    if (!countedError_.isEmpty() && outcome_ && !stepName_.isEmpty() && !outcome_->busy()) {
        // The step's own refusal, told once at its amount.
        told_ = std::exchange(countedError_, QString());
        outcome_->refuse(stepName_, PageToldOutcome::Place::Amount, told_);
    }
    if (!FundingProof::bankTicketReferenceIsValid(reference_))
        referenceError_ = QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères.");
    if (!countedError_.isEmpty() || !told_.isEmpty() || !referenceError_.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    if (!viewed_)
        error_ = QStringLiteral("Consultez le justificatif avant de confirmer.");
    else if (!attested_)
        error_ = QStringLiteral("Confirmez le contrôle du ticket bancaire et de la réception effective.");
    if (!error_.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    const BankDepositReview review(*counted, reference_.trimmed());
    Q_EMIT changed();
    Q_EMIT reviewed(review);
    return true;
}

void BankDepositReviewState::setAmount(const QString &value)
{
    if (assign(amount_, value))
        Q_EMIT changed();
}

void BankDepositReviewState::setPreparedBy(const QString &value)
{
    if (assign(preparedBy_, value))
        Q_EMIT changed();
}

void BankDepositReviewState::setCurrency(const QString &value)
{
    if (assign(currency_, value))
        Q_EMIT changed();
}

void BankDepositReviewState::setRecordedReference(const QString &value)
{
    if (assign(recordedReference_, value))
        Q_EMIT changed();
}

void BankDepositReviewState::setEvidenceId(const QString &value)
{
    if (assign(evidenceId_, value))
        Q_EMIT changed();
}

void BankDepositReviewState::setCurrent(bool value)
{
    if (!assign(current_, value))
        return;
    // Turning current off locks the control and erases its entries. Turning it on again does not
    // unlock it.
    recheck();
    Q_EMIT changed();
}

void BankDepositReviewState::setCountedAmount(const QString &value)
{
    if (locked_ || !assign(counted_, value))
        return;
    // Counted again: the step's earlier refusal of it goes.
    withdrawTold();
    Q_EMIT changed();
}

void BankDepositReviewState::setBankReference(const QString &value)
{
    // The text is cut to the limit before it is compared, so typing past the limit changes nothing
    // and emits nothing.
    if (locked_ || !assign(reference_, value.left(referenceLimit)))
        return;
    Q_EMIT changed();
}

void BankDepositReviewState::setAttested(bool value)
{
    // The attestation cannot change while the proof is loading or once the control is locked.
    if (locked_ || loading_ || !assign(attested_, value))
        return;
    Q_EMIT changed();
}

QString BankDepositReviewState::amountLabel() const
{
    return financialMoneyText(amount_, currency_);
}

QString BankDepositReviewState::referenceLine() const
{
    return QStringLiteral("Référence du reçu : ") + recordedReference_;
}

QString BankDepositReviewState::preparedLine() const
{
    const QString who = preparedBy_.trimmed();
    return who.isEmpty() ? QString() : QStringLiteral("Préparé par ") + who;
}

QString BankDepositReviewState::countedLabel() const
{
    return QStringLiteral("Montant net crédité par la banque (") + currency_ + QLatin1Char(')');
}
