/*
 * Runs the officers' queue of bill payments whose provider settlement is handled by hand. The page
 * state loads the queue, turns it into cards and runs one action at a time; the dialog state
 * collects and validates the officer's decision for that action. An action passes from act to
 * actionTask, which shows the proof first for a review, opens the dialog, waits for its finished
 * signal, takes the decision, asks the PIN, sends, records the outcome and reloads the queue.
 * After each wait the code tests a generation number and a scope key, so work begun under one
 * session writes nothing into the next.
 */
#include "personal/bills/bill_settlement_screen_state.h"

#include "foundation/shell/next_turn_load.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/outcome_members.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/services/financial_funding_service.h"
#include "client/wallet/wallet_service.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonObject>
#include <QTimer>

namespace {

const QString settlementLoadFailure = QStringLiteral("Les dossiers ne peuvent pas être chargés. Réessayez.");
const QString settlementProofBlocked = QStringLiteral("Justificatif indisponible. La validation est bloquée.");
const QString settlementUnconfirmed = QStringLiteral("Résultat non confirmé. Actualisez le dossier avant de recommencer.");
const QString settlementNoPin = QStringLiteral("Définissez votre PIN transactionnel avant de traiter une facture.");
const QString settlementReferenceRefusal = QStringLiteral("Référence vérifiable de 8 à 160 caractères.");
const QString settlementNoteRefusal = QStringLiteral("Précisez au moins 10 caractères.");

// The setters cut typed text to the two maxima, so longer input is shortened rather than refused.
// The minimum applies to the note after trimming, when the dialog is submitted.
constexpr int settlementMaxReference = 160;
constexpr int settlementMaxNote = 500;
constexpr int settlementMinNote = 10;

// The bill payment an action concerns, as the guard of unsettled writes
// names it.
QString settlementItem(const QString &paymentId)
{
    // loadTask passes the same "bill:" prefix to readAll when it releases held payments, so the
    // two must change together. Payment "42" becomes "bill:42".
    return QStringLiteral("bill:") + paymentId;
}

bool settlementOfficerRole(const AuthProvider *auth)
{
    return auth && AppPermissions::isAdmin(auth->role());
}

QVariantMap settlementVariant(const OrderedJson &object)
{
    // Anything but an object gives an empty map, in which the dialog reads each key as empty text.
    return object.isObject() ? object.toQJson().toObject().toVariantMap() : QVariantMap();
}

// An action that ends without a word: a closed dialog, a refused PIN, a
// session that changed.
struct SettlementStopped {
};

QString settlementDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// An amount in the money form, or empty when the text is no amount (never
// "— USD").
QString settlementMoney(const QString &amount, const QString &currency)
{
    // The formatter's own result for an empty amount serves as the marker: a text that renders the
    // same way holds no amount. This keeps the test in step with the formatter without repeating
    // its parsing rules.
    const QString shown = financialMoneyText(amount, currency);
    return shown == financialMoneyText(QString(), currency) ? QString() : shown;
}

// The payer's total with the fee as the payment's status says it: reserved
// while the officers work on it, debited once settled, given back once
// refused or cancelled. The service names the total `total_reserved` while
// it is reserved and `total_debited` afterwards. Empty when it sent none.
QString settlementTotalLine(const QString &status, const QString &reserved, const QString &debited,
                            const QString &currency)
{
    // The status picks both the label and the preferred total. If the preferred one is empty the
    // other is used under the same label: a settled payment with no total_debited but a
    // total_reserved of 102.50 still reads "Total débité avec frais", with the 102.50.
    const bool settled = status == u"settled";
    const bool returned = status == u"rejected" || status == u"cancelled";
    QString total = settlementMoney(settled || returned ? debited : reserved, currency);
    if (total.isEmpty())
        total = settlementMoney(settled || returned ? reserved : debited, currency);
    if (total.isEmpty())
        return {};
    if (settled)
        return QStringLiteral("Total débité avec frais : ") + total;
    if (returned)
        return QStringLiteral("Total restitué avec frais : ") + total;
    return QStringLiteral("Total réservé avec frais : ") + total;
}

// "Client : " with the name on the bill and the customer's reference at the
// biller, the one the officer checks on the receipt.
QString settlementClientLine(const QString &name, const QString &reference)
{
    // Without a name the reference stands alone, or a dash if that is empty too. With name
    // "Kalala" and reference "123" the line is "Client : Kalala · 123"; without the reference the
    // separator goes as well.
    if (name.isEmpty())
        return QStringLiteral("Client : ") + settlementDash(reference);
    return QStringLiteral("Client : ") + name + (reference.isEmpty() ? QString() : QStringLiteral(" · ") + reference);
}

QString settlementCurrency(const QString &currency)
{
    // A payment that names no currency is shown in USD.
    return currency.isEmpty() ? QStringLiteral("USD") : currency;
}

} // namespace

// ---- the decision dialog

BillDecisionState::BillDecisionState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    // A session change is passed on as this object's own changed signal, so a view bound to it
    // reads the state again.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &BillDecisionState::changed);
}

// One dialog object serves the successive actions, so each field left by the previous use is reset
// here, including a decision nobody took. The payment is copied, so a reload of the queue cannot
// alter what the open dialog shows.
void BillDecisionState::begin(const OrderedJson &payment, const QString &action, IsCurrent isCurrent)
{
    payment_ = settlementVariant(payment);
    action_ = action;
    isCurrent_ = std::move(isCurrent);
    // Claim and reject offer no choice of outcome and keep "settled" as a mere default. It still
    // reaches actionTask, where it becomes part of the intent, as in "claim:settled".
    outcome_ = action == u"review" ? QStringLiteral("approve") : QStringLiteral("settled");
    // A reference already recorded on the payment is the starting text.
    reference_ = paymentText(u"settlement_reference");
    note_.clear();
    proof_ = FundingProofFile();
    attested_ = false;
    checked_ = false;
    error_.clear();
    decision_.reset();
    open_ = true;
    Q_EMIT changed();
}

QString BillDecisionState::paymentText(QStringView key) const
{
    // A missing key and a JSON null both read as empty text, so callers need a single test for
    // absence.
    const QVariant value = payment_.value(key.toString());
    return value.isNull() ? QString() : value.toString();
}

bool BillDecisionState::hasEvidence() const
{
    return !paymentText(u"evidence_id").isEmpty();
}

bool BillDecisionState::reconciliation() const
{
    // Only a real boolean true counts; the text "true" or the number 1 does not.
    const QVariant value = payment_.value(QStringLiteral("provider_reconciliation"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString BillDecisionState::title() const
{
    if (action_ == u"claim")
        return QStringLiteral("Prendre ce dossier en charge");
    if (action_ == u"propose")
        return QStringLiteral("Documenter le résultat réel");
    if (action_ == u"review")
        return QStringLiteral("Contrôler le justificatif");
    if (action_ == u"reject")
        return QStringLiteral("Refuser avant tout règlement");
    return {};
}

QString BillDecisionState::clientLine() const
{
    return settlementClientLine(paymentText(u"customer_name"), paymentText(u"customer_reference"));
}

QString BillDecisionState::amountLine() const
{
    const QString amount = settlementMoney(paymentText(u"amount"), settlementCurrency(paymentText(u"currency")));
    return amount.isEmpty() ? QString() : QStringLiteral("Montant : ") + amount;
}

QString BillDecisionState::totalLine() const
{
    return settlementTotalLine(paymentText(u"settlement_status"), paymentText(u"total_reserved"),
                               paymentText(u"total_debited"), settlementCurrency(paymentText(u"currency")));
}

QString BillDecisionState::explanation() const
{
    // Reconciliation is tested before the action, so its wording replaces the texts below. Here a
    // first sending already exists, hence the instruction to make no new payment.
    if (reconciliation()) {
        if (action_ == u"review")
            return QStringLiteral("Contrôlez auprès de REGIDESO la facture, la référence client, la province et le "
                                  "montant. Vérifiez que le justificatif établit la décision proposée pour cette demande.");
        return QStringLiteral("Demandez à REGIDESO le résultat de l’envoi initial pour cette facture. Attendez sa "
                              "confirmation écrite avant de proposer le résultat. N’effectuez aucun nouveau paiement.");
    }
    if (action_ == u"claim")
        return QStringLiteral("Vous serez chargé du règlement réel et de son justificatif. Le payeur ne pourra plus "
                              "annuler directement pendant votre traitement.");
    if (action_ == u"reject")
        return QStringLiteral("Cette facture n’a pas encore été prise en charge. Le montant et ses frais seront "
                              "intégralement restitués au payeur.");
    // The sentence names a refund only for a proposed outcome of exactly "rejected"; another
    // value, or none, reads as a settlement made by hand.
    if (action_ == u"review")
        return QStringLiteral("Proposition : ")
            + (paymentText(u"proposed_outcome") == u"rejected" ? QStringLiteral("absence de règlement et remboursement")
                                                                 : QStringLiteral("règlement manuel du fournisseur"))
            + QStringLiteral(". Vérifiez la preuve, sa référence et le bénéficiaire avant de valider.");
    if (action_ == u"propose")
        return QStringLiteral("Indiquez ce qui s’est réellement produit. Une autre personne contrôlera la preuve avant "
                              "tout règlement final ou remboursement.");
    return {};
}

// This list is both what the dialog offers and what setOutcome accepts. A new choice must be added
// here, and restitution checked for it, since that decides whether an attestation is required.
QVariantList BillDecisionState::outcomes() const
{
    const auto choice = [](const char *value, const QString &text) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("text"), text}};
    };
    if (action_ == u"propose")
        return {choice("settled", QStringLiteral("Fournisseur réglé")),
                choice("rejected", QStringLiteral("Aucun règlement : restituer"))};
    if (action_ == u"review")
        return {choice("approve", QStringLiteral("Valider la proposition")),
                choice("return", QStringLiteral("Renvoyer pour précision"))};
    return {};
}

void BillDecisionState::setOutcome(const QString &outcome)
{
    bool known = false;
    // An outcome the current action does not offer is ignored. For claim and reject the list is
    // empty, so no outcome can be set. Choosing the present outcome again returns early and keeps
    // the attestation.
    for (const QVariant &choice : outcomes())
        known = known || choice.toMap().value(QStringLiteral("value")).toString() == outcome;
    if (!known || outcome == outcome_)
        return;
    outcome_ = outcome;
    // A new choice asks for the attestation again.
    attested_ = false;
    Q_EMIT changed();
}

bool BillDecisionState::restitution() const
{
    // Money goes back to the payer in two cases: an officer proposes "rejected", or the reviewer
    // approves such a proposal. A reviewer who chooses "return" on the same proposal gives nothing
    // back, so no attestation is asked of him.
    return (action_ == u"propose" && outcome_ == u"rejected")
        || (action_ == u"review" && outcome_ == u"approve" && paymentText(u"proposed_outcome") == u"rejected");
}

QString BillDecisionState::referenceLabel() const
{
    if (reconciliation())
        return restitution() ? QStringLiteral("Référence écrite du non-règlement REGIDESO")
                             : QStringLiteral("Numéro d’acquit REGIDESO");
    return QStringLiteral("Référence unique du règlement ou de l’échec");
}

void BillDecisionState::setReference(const QString &reference)
{
    // The comparison uses the whole incoming text, before the cut. Pasting 170 characters
    // therefore emits changed even if the first 160 equal the stored reference, which lets the
    // input field fall back to the stored text.
    if (referenceReadOnly() || reference == reference_)
        return;
    reference_ = reference.left(settlementMaxReference);
    Q_EMIT changed();
}

QString BillDecisionState::referenceError() const
{
    // Nothing is reported until the first submit sets checked_; from then on the message follows
    // each edit. A field that is not shown cannot block the dialog.
    if (!checked_ || !referenceShown() || FundingProof::fundingReferenceIsValid(reference_))
        return {};
    return settlementReferenceRefusal;
}

QString BillDecisionState::proofHint() const
{
    if (restitution())
        return reconciliation() ? QStringLiteral("Joignez la confirmation écrite de non-règlement fournie par REGIDESO.")
                                : QStringLiteral("Joignez une preuve de l’absence de règlement.");
    return reconciliation() ? QStringLiteral("Joignez le reçu REGIDESO de la demande initiale.")
                            : QStringLiteral("Joignez le reçu du règlement effectué au fournisseur.");
}

QString BillDecisionState::noteLabel() const
{
    return action_ == u"reject" ? QStringLiteral("Motif du refus") : QStringLiteral("Note de vérification");
}

void BillDecisionState::setNote(const QString &note)
{
    if (note == note_)
        return;
    note_ = note.left(settlementMaxNote);
    Q_EMIT changed();
}

QString BillDecisionState::noteError() const
{
    // Surrounding spaces do not count towards the minimum: " reçu vérifié " holds 12 characters
    // once trimmed and passes, while "  court  " holds 5 and is refused.
    if (!checked_ || !noteShown() || note_.trimmed().size() >= settlementMinNote)
        return {};
    return settlementNoteRefusal;
}

void BillDecisionState::setAttested(bool attested)
{
    if (attested == attested_)
        return;
    attested_ = attested;
    Q_EMIT changed();
}

void BillDecisionState::setProof(const FundingProofFile &file)
{
    // A file can arrive after the session changed, or for a step that takes no proof; it is then
    // dropped without a message.
    if (!sessionCurrent() || !proofWanted())
        return;
    proof_ = file;
    Q_EMIT changed();
}

void BillDecisionState::removeProof()
{
    if (!sessionCurrent())
        return;
    proof_ = FundingProofFile();
    Q_EMIT changed();
}

// Validates and closes with a decision, or stays open with the entries kept. Field errors come
// first, then the attestation, then the proof, so the officer reads one general error at a time.
void BillDecisionState::submit()
{
    if (!open_ || !sessionCurrent())
        return;
    // This must precede the checks below: referenceError and noteError answer empty while checked_
    // is false, and invalid fields would pass on the first submit.
    checked_ = true;
    error_.clear();
    const bool fieldsHold = referenceError().isEmpty() && noteError().isEmpty();
    if (fieldsHold && restitution() && !attested_)
        error_ = QStringLiteral("Attestez l’absence de règlement fournisseur avant de demander une restitution.");
    else if (fieldsHold && proofWanted() && proof_.isEmpty())
        error_ = QStringLiteral("Joignez une preuve lisible de règlement ou de non-règlement.");
    if (!fieldsHold || !error_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // The decision takes its own copies of the texts and the proof before close runs, so clearing
    // the members there does not touch it.
    close(BillDecision{outcome_, note_.trimmed(), reference_.trimmed(), proof_, attested_});
}

void BillDecisionState::cancel()
{
    // Closing without a decision still emits finished, which actionTask waits for; it then finds
    // no decision and ends quietly.
    if (open_)
        close(std::nullopt);
}

void BillDecisionState::close(std::optional<BillDecision> decision)
{
    // The decision is stored and the fields are cleared before finished goes out, because
    // actionTask resumes on that signal and calls takeDecision. Emitting earlier could hand it an
    // empty decision.
    decision_ = std::move(decision);
    open_ = false;
    // The proof and the typed texts leave with the dialog.
    proof_ = FundingProofFile();
    note_.clear();
    Q_EMIT changed();
    Q_EMIT finished();
}

QString BillDecisionState::restated() const
{
    // Reads payment_ and action_, which close leaves in place, so the summary is still available
    // for the PIN card once the dialog is gone. Empty parts are skipped, leaving no stray
    // separators.
    QStringList parts;
    for (const QString &part : {title(), clientLine(), amountLine(), totalLine()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<BillDecision> BillDecisionState::takeDecision()
{
    // Moving out of an optional leaves it engaged, so the reset is what makes a second call return
    // nothing.
    std::optional<BillDecision> taken = std::move(decision_);
    decision_.reset();
    return taken;
}

// ---- the page

BillSettlementScreenState::BillSettlementScreenState(QObject *parent)
    : BillSettlementScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                WalletApp::current() ? &WalletApp::current()->client() : nullptr, nullptr, parent)
{
}

// The PIN prompt is a parameter, and an empty one is replaced by the standard dialog. Without a
// session or a client the object can still be built; allowed then stays false and nothing is
// loaded.
BillSettlementScreenState::BillSettlementScreenState(AuthProvider *auth, HttpClient *client, PinAsk askPin,
                                                     QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , askPin_(std::move(askPin))
    , decision_(new BillDecisionState(auth, this))
    , preview_(new FundingProofPreviewState(auth, this))
{
    if (!askPin_)
        askPin_ = [this](QString title, QString subtitle, std::function<bool()> stillCurrent) {
            return askTransactionPin(QPointer<QObject>(this), title, subtitle, stillCurrent);
        };
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &BillSettlementScreenState::applyScope);
    // Held payments are recorded per client, outside this object, so the cards must be built again
    // whenever that record changes.
    if (client_)
        connect(&UnsettledItems::of(*client_), &UnsettledItems::changed, this, &BillSettlementScreenState::changed);
    // The first scope after the first frame, once the page is built.
    QTimer::singleShot(0, this, &BillSettlementScreenState::applyScope);
}

// Guards of running coroutines hold a copy of this shared flag and test it first. Once it is false
// they stop before reading a member of the destroyed object.
BillSettlementScreenState::~BillSettlementScreenState()
{
    *alive_ = false;
}

QString BillSettlementScreenState::statusLabel(const QString &word)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending"), QStringLiteral("À traiter")},
        {QStringLiteral("processing"), QStringLiteral("Pris en charge")},
        {QStringLiteral("awaiting_review"), QStringLiteral("Second contrôle")},
        {QStringLiteral("settled"), QStringLiteral("Réglé manuellement")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeté et remboursé")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé et remboursé")},
    };
    // A status outside the table, or an empty one, gets the label for an old, unverified follow-up
    // instead of a raw service word.
    return labels.value(word, QStringLiteral("Ancien suivi non vérifié"));
}

bool BillSettlementScreenState::allowed() const
{
    return auth_ && client_ && auth_->isAuthenticated() && !auth_->isLocked() && settlementOfficerRole(auth_);
}

QString BillSettlementScreenState::scopeKey() const
{
    if (!auth_)
        return QStringLiteral("none");
    // The right to act is part of the key, so locking the session changes it even though the user
    // stays the same: "42|staff|1" becomes "42|staff|0", and applyScope then empties the page.
    return auth_->userIdText() + u'|' + auth_->userTypeText() + u'|' + QChar(allowed() ? u'1' : u'0');
}

bool BillSettlementScreenState::isCurrent(qint64 generation) const
{
    // The generation catches a scope that was already replaced. The comparison with a freshly
    // computed key also catches a session that has changed but whose change applyScope has not
    // handled yet.
    return *alive_ && generation == generation_ && scopeKey_ == scopeKey() && allowed();
}

void BillSettlementScreenState::applyScope()
{
    const QString key = scopeKey();
    // The session can signal a change that affects neither identity nor access. Returning here
    // keeps the loaded queue and lets a running action finish.
    if (key == scopeKey_)
        return;
    scopeKey_ = key;
    officerId_ = auth_ ? auth_->userIdText() : QString();
    officerType_ = auth_ ? auth_->userTypeText() : QString();
    // The new generation cuts off running actions and proof viewings, and the new sequence cuts
    // off running loads. Those coroutines then skip their own cleanup, which is why busy_,
    // loading_ and processingId_ are reset here.
    ++generation_;
    ++loadSequence_;
    payments_.clear();
    error_.reset();
    processingId_.clear();
    busy_ = false;
    loading_ = false;
    Q_EMIT changed();
    if (allowed())
        loadOnNextTurn(this, generation_, &BillSettlementScreenState::isCurrent, &BillSettlementScreenState::load);
}

void BillSettlementScreenState::load()
{
    if (!allowed())
        return;
    // A QCoro coroutine starts at once and runs on after its task handle is dropped, so nothing
    // waits for the result here. loadTask catches its own errors for that reason.
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BillSettlementScreenState::loadTask()
{
    const qint64 generation = generation_;
    if (!isCurrent(generation) || !client_)
        co_return;
    QPointer<BillSettlementScreenState> self(this);
    // Only the newest load may write. If load 4 starts while load 3 still waits, the late answer
    // of load 3 fails the sequence test and is discarded.
    const qint64 sequence = ++loadSequence_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    // Tested after the wait and in the error paths. self comes first because the page may have
    // been destroyed meanwhile, and the other conditions read its members.
    const auto holds = [&] { return self && isCurrent(generation) && loadSequence_ == sequence; };
    try {
        const WalletService wallet(*client_, false);
        QCoro::Task<OrderedJson> reading = wallet.billPayments(true);
        const OrderedJson answer = co_await std::move(reading);
        if (!holds())
            co_return;
        QList<OrderedJson> list;
        // An answer without a payments array gives an empty queue, and rows that are not objects
        // are skipped.
        const OrderedJson *rows = answer.isObject() ? answer.find(u"payments") : nullptr;
        if (rows && rows->isArray())
            for (const OrderedJson &row : rows->elements())
                if (row.isObject())
                    list.append(row);
        // The list is replaced in one step after a successful read. A failed read leaves the
        // previous cards in place beside the error text.
        payments_ = std::move(list);
        // The whole queue was read: the payments a lost action held take
        // actions again, as the service now offers them (a resend of the
        // same action keeps its key).
        UnsettledItems::of(*client_).readAll(u"bill:");
    } catch (const WalletException &error) {
        if (holds())
            error_ = error.message();
    } catch (...) {
        if (holds())
            error_ = settlementLoadFailure;
    }
    // A superseded load leaves loading_ alone, since the flag now belongs to the load that
    // replaced it.
    if (holds()) {
        loading_ = false;
        Q_EMIT changed();
    }
}

bool BillSettlementScreenState::unsettledPayment(const QString &paymentId) const
{
    return client_ && !paymentId.isEmpty() && UnsettledItems::of(*client_).holds(settlementItem(paymentId));
}

std::optional<OrderedJson> BillSettlementScreenState::paymentAt(int index, const QString &paymentId) const
{
    // The index comes from a card that may predate a reload. If row 2 was payment "B" and is now
    // "C", a click carrying 2 and "B" finds nothing instead of acting on the wrong payment.
    if (index < 0 || index >= payments_.size() || outcome_members::textOf(payments_.at(index), u"bill_payment_id") != paymentId)
        return std::nullopt;
    return payments_.at(index);
}

bool BillSettlementScreenState::proofViewable(const OrderedJson &payment) const
{
    if (outcome_members::textOf(payment, u"evidence_id").isEmpty() || !auth_)
        return false;
    // Apart from a super administrator, only the officer recorded as the payment's processor may
    // open the proof from its card.
    return AppPermissions::isSuperAdmin(auth_->role()) || outcome_members::textOf(payment, u"processor_user_id") == officerId_;
}

QVariantList BillSettlementScreenState::cards() const
{
    QVariantList out;
    // One running action disables the buttons of the whole queue, not just those of its own card.
    const bool free = !busy_ && processingId_.isEmpty();
    for (int i = 0; i < payments_.size(); ++i) {
        const OrderedJson &p = payments_.at(i);
        const QString id = outcome_members::textOf(p, u"bill_payment_id");
        // A payment a lost action may have changed offers nothing but a
        // reading of the queue.
        const bool unsettled = unsettledPayment(id);
        const QString currency = settlementCurrency(outcome_members::textOf(p, u"currency"));
        const bool reconciliation = outcome_members::isTrue(p, u"provider_reconciliation");
        QString title = outcome_members::textOf(p, u"bill_label");
        // The title falls back from the bill's label to the biller and then to a plain "Facture",
        // so a card is not left untitled.
        if (title.isEmpty())
            title = outcome_members::textOf(p, u"biller");
        if (title.isEmpty())
            title = QStringLiteral("Facture");
        QStringList lines{QStringLiteral("Référence client : ") + settlementDash(outcome_members::textOf(p, u"customer_reference"))};
        if (reconciliation)
            lines << QStringLiteral("REGIDESO · facture ") + outcome_members::textOf(p, u"provider_invoice_id") + QStringLiteral(" · ")
                         + outcome_members::textOf(p, u"provider_province");
        lines << QStringLiteral("Période : ") + settlementDash(outcome_members::textOf(p, u"bill_period"));
        if (const QString total = settlementTotalLine(outcome_members::textOf(p, u"settlement_status"),
                                                      outcome_members::textOf(p, u"total_reserved"),
                                                      outcome_members::textOf(p, u"total_debited"), currency);
            !total.isEmpty())
            lines << total;
        if (!outcome_members::textOf(p, u"customer_name").isEmpty())
            lines << QStringLiteral("Client : ") + outcome_members::textOf(p, u"customer_name");
        if (!outcome_members::textOf(p, u"meter_number").isEmpty())
            lines << QStringLiteral("Compteur / contrat : ") + outcome_members::textOf(p, u"meter_number");
        const QString message = outcome_members::textOf(p, u"message");
        lines << (message.isEmpty() ? QStringLiteral("Le règlement du fournisseur reste à vérifier.") : message);
        // The settlement note is shown only beneath its reference; without a reference both lines
        // are left out.
        if (!outcome_members::textOf(p, u"settlement_reference").isEmpty()) {
            lines << QStringLiteral("Référence de règlement : ") + outcome_members::textOf(p, u"settlement_reference");
            if (!outcome_members::textOf(p, u"settlement_note").isEmpty())
                lines << outcome_members::textOf(p, u"settlement_note");
        }
        if (!outcome_members::textOf(p, u"review_note").isEmpty())
            lines << QStringLiteral("Contrôle : ") + outcome_members::textOf(p, u"review_note");
        // The index and paymentId come back through viewProof and act, where paymentAt checks them
        // against each other. The four permissions are the service's own flags, switched off while
        // the payment is held.
        out.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("paymentId"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("statusLabel"), unsettled ? UnsettledItems::resultToVerify()
                                                      : statusLabel(outcome_members::textOf(p, u"settlement_status"))},
            {QStringLiteral("unsettled"), unsettled},
            {QStringLiteral("verifyText"), unsettled ? UnsettledItems::verifyAction() : QString()},
            {QStringLiteral("amount"), financialMoneyText(outcome_members::textOf(p, u"amount"), currency)},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("canClaim"), !unsettled && outcome_members::isTrue(p, u"can_claim")},
            {QStringLiteral("canPropose"), !unsettled && outcome_members::isTrue(p, u"can_propose")},
            {QStringLiteral("canReview"), !unsettled && outcome_members::isTrue(p, u"can_review")},
            {QStringLiteral("canReject"), !unsettled && outcome_members::isTrue(p, u"can_reject")},
            {QStringLiteral("proposeText"), reconciliation ? QStringLiteral("Documenter le résultat REGIDESO")
                                                           : QStringLiteral("Documenter le règlement")},
            {QStringLiteral("proofShown"), proofViewable(p)},
            {QStringLiteral("actionsEnabled"), free},
            {QStringLiteral("processing"), !id.isEmpty() && id == processingId_},
        });
    }
    return out;
}

void BillSettlementScreenState::viewProof(int index, const QString &paymentId)
{
    // The card's proofShown may be out of date by the time of the click, so the right to view is
    // tested again on the present row.
    const std::optional<OrderedJson> payment = paymentAt(index, paymentId);
    if (!payment || !proofViewable(*payment) || !isCurrent(generation_))
        return;
    QCoro::Task<bool> running = proofTask(*payment, generation_);
    Q_UNUSED(running);
}

// Downloads the payment's proof and shows it until the viewer closes; true
// when it was shown and the session still holds.
QCoro::Task<bool> BillSettlementScreenState::proofTask(OrderedJson payment, qint64 generation)
{
    const QString evidenceId = outcome_members::textOf(payment, u"evidence_id");
    if (evidenceId.isEmpty() || !client_)
        co_return false;
    QPointer<BillSettlementScreenState> self(this);
    const std::shared_ptr<bool> alive = alive_;
    // The captured flag is tested before isCurrent, so the guard can still be called after the
    // page is gone. The viewer receives the same guard.
    const std::function<bool()> guard = [this, alive, generation] { return *alive && isCurrent(generation); };
    QString failure;
    try {
        if (!guard())
            co_return false;
        const FinancialFundingService funding(*client_);
        QCoro::Task<QByteArray> reading = funding.evidence(evidenceId);
        const QByteArray bytes = co_await std::move(reading);
        if (!self || !guard())
            co_return false;
        QPointer<FundingProofPreviewState> preview = preview_;
        preview->open(bytes, guard);
        // The viewer's changed signal can fire for reasons other than closing, so its state is
        // read again after each one. The weak pointers end the wait if the page or the viewer is
        // destroyed.
        while (self && preview && preview->isOpen())
            co_await qCoro(preview.data(), &FundingProofPreviewState::changed);
        if (self && guard())
            co_return true;
        failure = settlementProofBlocked;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = settlementProofBlocked;
    }
    // When the session has changed the failure is not shown, since the message would reach another
    // user; the caller still gets false.
    if (self && guard())
        Q_EMIT notice(failure, OperationFeedbackTone::Error, QString());
    co_return false;
}

void BillSettlementScreenState::act(int index, const QString &paymentId, const QString &action)
{
    static const QStringList actions{QStringLiteral("claim"), QStringLiteral("propose"), QStringLiteral("review"),
                                     QStringLiteral("reject")};
    // busy_ covers the whole action, dialogs included, and processingId_ the part after the PIN.
    // Either one refuses a second action, as does a word outside the four.
    if (!actions.contains(action) || busy_ || !processingId_.isEmpty() || !isCurrent(generation_))
        return;
    const std::optional<OrderedJson> payment = paymentAt(index, paymentId);
    // Nobody processes his own payment, and only what the service offers.
    if (!payment || paymentId.isEmpty() || !outcome_members::isTrue(*payment, QStringLiteral("can_") + action)
        || outcome_members::textOf(*payment, u"user_id") == officerId_)
        return;
    // A lost action holds the payment until the queue was read again.
    if (unsettledPayment(paymentId))
        return;
    // The payment is handed over as a copy, because a reload may replace payments_ while the
    // action waits on a dialog or the network.
    QCoro::Task<void> running = actionTask(*payment, action);
    Q_UNUSED(running);
}

QCoro::Task<void> BillSettlementScreenState::actionTask(OrderedJson payment, QString action)
{
    QPointer<BillSettlementScreenState> self(this);
    const qint64 generation = generation_;
    const std::shared_ptr<bool> alive = alive_;
    const std::function<bool()> guard = [this, alive, generation] { return *alive && isCurrent(generation); };
    HttpClient *client = client_;
    // Set before the first wait, so a second click is refused by act even while the proof is still
    // downloading.
    busy_ = true;
    Q_EMIT changed();
    // Stays empty until the PIN has been given, so a notice for an earlier failure carries no
    // operation key.
    QString key;
    QString failure;
    int tone = OperationFeedbackTone::Error;
    try {
        // proofTask returns true once the viewer has closed under the same session. A proof that
        // cannot be loaded ends the review here, before any decision can be entered.
        if (action == u"review") {
            // The second officer sees the proof before he may decide.
            QCoro::Task<bool> showing = proofTask(payment, generation);
            if (!co_await std::move(showing))
                throw SettlementStopped{};
        }
        if (!self || !guard())
            throw SettlementStopped{};
        decision_->begin(payment, action, guard);
        co_await qCoro(decision_, &BillDecisionState::finished);
        if (!self || !guard())
            throw SettlementStopped{};
        const std::optional<BillDecision> decided = decision_->takeDecision();
        if (!decided)
            throw SettlementStopped{};
        // Checked after the dialog, so the decision just taken is dropped. The officer is sent to
        // the PIN page and must start the action again.
        if (auth_->transactionPinStatus() != TransactionPinStatus::present) {
            Q_EMIT notice(settlementNoPin, OperationFeedbackTone::Error, QString());
            Q_EMIT routeRequested(QStringLiteral("/change-pin"));
            throw SettlementStopped{};
        }
        // The card says which step it confirms: the decision as its dialog
        // showed it.
        const QString restated = decision_->restated();
        QString subtitle = QStringLiteral("Confirmer cette étape du traitement de la facture");
        if (!restated.isEmpty())
            subtitle += u'\n' + restated;
        QCoro::Task<std::optional<QString>> asking = askPin_(QStringLiteral("PIN du responsable"), subtitle, guard);
        std::optional<QString> pin = co_await std::move(asking);
        if (!self || !guard() || !pin)
            throw SettlementStopped{};
        const QString paymentId = outcome_members::textOf(payment, u"bill_payment_id");
        // From here the card shows itself as being processed. Before the PIN the action could
        // still be abandoned with nothing sent.
        processingId_ = paymentId;
        Q_EMIT changed();
        const FinancialIntentScope scope(officerId_, officerType_);
        // The same action on the payment goes again under the key of an
        // attempt whose answer was lost.
        const QString item = settlementItem(paymentId);
        // The chosen outcome is part of the intent, so "propose:settled" and "propose:rejected"
        // are distinct intents for the same payment.
        const QString intent = action + u':' + decided->outcome;
        UnsettledItems &unsettled = UnsettledItems::of(*client);
        // act made this test before the dialogs opened; the payment may have become held while the
        // officer was reading or typing.
        if (unsettled.holds(item))
            throw SettlementStopped{};
        key = unsettled.keyFor(item, intent);
        const QString pinText = *pin;
        pin.reset();
        const BillDecision d = *decided;
        const QString evidenceKept = outcome_members::textOf(payment, u"evidence_id");
        // A lambda coroutine reads its captures from the closure object, not from its own frame.
        // Keeping the function in a local of this coroutine keeps those captures valid until the
        // answer is in; a temporary would be gone at the first wait.
        const std::function<QCoro::Task<OrderedJson>()> send =
            [self, client, guard, action, paymentId, scope, key, pinText, d, evidenceKept]() -> QCoro::Task<OrderedJson> {
            const WalletService wallet(*client, false);
            if (action == u"claim")
                co_return co_await wallet.claimBillPayment(paymentId, key, pinText, scope);
            if (action == u"reject")
                co_return co_await wallet.rejectPendingBillPayment(paymentId, d.note, key, pinText, scope);
            if (action == u"review")
                co_return co_await wallet.reviewBillSettlement(paymentId, d.outcome, d.note, d.attested, key, pinText,
                                                               scope);
            // Proof already attached to the payment is reused and the picked file is then not
            // uploaded. The upload happens only when the payment has none.
            QString evidenceId = evidenceKept;
            if (evidenceId.isEmpty() && !d.proof.isEmpty()) {
                // The picked proof goes up once, before the proposal.
                const FinancialFundingService funding(*client);
                const OrderedJson uploaded = co_await funding.uploadEvidence(d.proof.bytes(), d.proof.name(),
                                                                             QStringLiteral("bill_payment"),
                                                                             scope.actorId());
                // The upload is a wait of its own, so the session is tested again; after a change
                // the proposal is not sent.
                if (!self || !guard())
                    throw SettlementStopped{};
                evidenceId = outcome_members::textOf(uploaded, u"evidence_id");
            }
            // Reached when there was neither kept nor picked proof, or when the upload's answer
            // gave no identifier. The proposal call below then does not happen.
            if (evidenceId.isEmpty())
                throw std::runtime_error("no evidence");
            co_return co_await wallet.proposeBillSettlement(paymentId, d.outcome, evidenceId, d.reference, d.note,
                                                            d.attested, key, pinText, scope);
        };
        QCoro::Task<OrderedJson> sending = OperationOutcomes::withOperationFeedbackKey(key, send);
        // The send path asked the route's proof; the client's one reading
        // says what the action did.
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(sending));
        const WriteOutcome outcome = co_await std::move(reading);
        if (!self || !guard())
            throw SettlementStopped{};
        // Must come before the reload: a successful loadTask calls readAll, which lets held
        // payments take actions again. Recording afterwards could hold a payment whose state had
        // just been read.
        UnsettledItems::of(*client).record(item, intent, outcome);
        if (outcome.isApplied() || outcome.isHeld()) {
            const QString status = outcome_members::textOf(outcome.answer(), u"settlement_status");
            // Claim and propose leave further steps to do, so they are shown as pending whatever
            // status comes back. A review depends on the status: "awaiting_review" gives the
            // pending tone, "settled" the success tone.
            const bool pending = outcome.isHeld() || action == u"claim" || action == u"propose" || status == u"pending"
                || status == u"processing" || status == u"awaiting_review";
            const QString message = outcome.text();
            Q_EMIT notice(message.isEmpty() ? QStringLiteral("Dossier actualisé.") : message,
                          pending ? OperationFeedbackTone::Pending : OperationFeedbackTone::Success, key);
            // The reload is awaited while busy_ is still set, so the buttons stay disabled until
            // the queue shows the new state.
            QCoro::Task<void> reloading = loadTask();
            co_await std::move(reloading);
        } else if (outcome.isRefused()) {
            // A refusal is the service's word (or the client's, which sent
            // nothing).
            failure = outcome.text();
        } else {
            // Lost after sending: the result is open, never a failure.
            failure = settlementUnconfirmed;
            tone = OperationFeedbackTone::Warning;
        }
    } catch (const SettlementStopped &) {
    } catch (...) {
        // An exception caught here does not tell whether the request had already left, so it is
        // presented as an unconfirmed result, with the warning tone.
        failure = settlementUnconfirmed;
        tone = OperationFeedbackTone::Warning;
    }
    // After a refusal or an open result the officer sees the true state
    // before trying again.
    if (!failure.isEmpty() && self && guard()) {
        Q_EMIT notice(failure, tone, key);
        QCoro::Task<void> reloading = loadTask();
        co_await std::move(reloading);
    }
    // Reached after success, failure and a quiet stop alike. If the session changed, applyScope
    // has already reset these fields, and they may now belong to an action of the new session, so
    // they are left alone.
    if (self && guard()) {
        busy_ = false;
        processingId_.clear();
        Q_EMIT changed();
    }
}
