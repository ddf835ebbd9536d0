/*
 * Takes the filled form through quote, review, PIN and sending, for a local or a national
 * transfer. submit() fixes the context in a Snapshot and starts runSubmission(), which hands over
 * to submitLocal() or submitNational(); both prepare a MoneyStep and give it to runStep(). These
 * are coroutines, and the page can disappear or its session change while they wait, so they hold a
 * QPointer to the page and compare their snapshot through isCurrent() before acting on the form.
 * busy_ and running_ keep a second submission out, while pendingIntentKey_ and the announced
 * fields tie the wallet's call to the notice made for it.
 */
#include "personal/transfers/transfer_screen_state.h"
#include "personal/transfers/transfer_screen_state_internal.h"

#include "platform/secret_clipboard.h"
#include "foundation/moneystep/money_step.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/validators.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/qr_code_forms.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"
#include "foundation/accounts/money_accounts_provider.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>
#include <QDebug>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

// The exact text of a quote value given as a number or a numeric text.
std::optional<QString> exactOf(const OrderedJson &value)
{
    const std::optional<QString> text = jsonNumericText(value);
    // An exponent form such as 1e3 is refused although it is numeric: the callers compare, add and
    // show these texts as plain decimals.
    if (!text || !isJsonNumberLiteral(*text) || text->contains(u'e') || text->contains(u'E'))
        return std::nullopt;
    return text;
}

Tone toneOf(OperationOutcomeStatus status)
{
    // There is no default branch: Uncertain leaves the switch and takes the Warning below it, so
    // an unknown result looks neither like a success nor like a refusal.
    switch (status) {
    case OperationOutcomeStatus::Confirmed:
        return OperationFeedbackTone::Success;
    case OperationOutcomeStatus::Pending:
        return OperationFeedbackTone::Pending;
    case OperationOutcomeStatus::Rejected:
        return OperationFeedbackTone::Error;
    case OperationOutcomeStatus::Uncertain:
        break;
    }
    return OperationFeedbackTone::Warning;
}

// Shared by the two submissions, which test the PIN before running their step, and by
// requestPin(), which tests it again when asked.
const QString pinRequiredText =
    QStringLiteral("Définissez votre PIN dans les paramètres de sécurité avant de transférer.");

// Also stands in on the national road when the quote failed without any text of its own.
const QString quoteMismatchText =
    QStringLiteral("Le devis ne correspond pas au montant saisi. Vérifiez le montant et réessayez.");

} // namespace

// ---------------------------------------------------------------------------
// Submission

bool TransferScreenState::validateForm()
{
    // All five errors are emptied first, since the result below is read from them: one left over
    // from the other mode would block a form that is now correct.
    amountError_.clear();
    recipientError_.clear();
    qrError_.clear();
    nationalQrError_.clear();
    routeError_.clear();
    const AmountReading amount = readAmount(amountText_, currency_);
    amountError_ = amount.error;
    // A contact in force replaces both the scan and the typed recipient, so neither is checked.
    // Otherwise entryMode_ decides which of the two must be filled.
    if (mode_ == Local && !contactInForce()) {
        if (entryMode_ == Qr) {
            if (!localPayload_ || !localPayload_->hasIdentity())
                qrError_ = QStringLiteral("Scannez le QR du destinataire");
        } else if (const Validators::Message message = Validators::zorvaneRecipient(recipientText_)) {
            recipientError_ = *message;
        }
    }
    if (mode_ == National) {
        if (!nationalPayload_ || !nationalPayload_->hasIdentity())
            nationalQrError_ = QStringLiteral("Scannez le QR du beneficiaire");
        // Asked only when there are routes to choose from. With three routes and a selection of -1
        // the form fails here; with no route at all it passes, and submitNational() says that none
        // is active.
        if (selectedRoute_ < 0 && !routes_.isEmpty())
            routeError_ = QStringLiteral("Choisissez une route nationale");
    }
    // Emitted for a valid form too, because the errors of an earlier attempt may just have been
    // cleared.
    Q_EMIT changed();
    return amountError_.isEmpty() && recipientError_.isEmpty() && qrError_.isEmpty() && nationalQrError_.isEmpty()
        && routeError_.isEmpty();
}

void TransferScreenState::submit()
{
    // The two counters differ: running_ still counts a coroutine whose snapshot has gone stale,
    // while busy_ is what the form shows. An open confirmation belongs to a run that is waiting
    // for its answer.
    if (busy_ || running_ > 0 || disposed_ || confirmation_.isOpen())
        return;
    if (!validateForm())
        return;
    // submitLocal() uses wallet_ without testing it, so a null one has to stop here.
    if (!signedIn() || !wallet_)
        return;
    const Snapshot snap = snapshot();
    // Set before the signal and before the coroutine starts: a slot of changed() that calls
    // submit() again is turned away by the first test.
    busy_ = true;
    Q_EMIT changed();
    // The task is not kept. A QCoro task starts at once and runs to its end without its handle, so
    // nobody receives an exception from it and runSubmission() has to catch them all.
    runSubmission(snap);
}

// The snapshot comes by value because the coroutine outlives submit(), whose local it was; a
// reference would dangle after the first wait.
QCoro::Task<> TransferScreenState::runSubmission(Snapshot snap)
{
    QPointer<TransferScreenState> self(this);
    // Matched by the decrement after the handlers. Both handlers swallow what they catch, so each
    // run that still has its page reaches it.
    ++running_;
    try {
        if (snap.mode == National) {
            QCoro::Task<> national = submitNational(snap);
            co_await std::move(national);
        } else {
            QCoro::Task<> local = submitLocal(snap);
            co_await std::move(local);
        }
    } catch (const std::exception &error) {
        // An exception can arrive after the order has left, so the text calls the result
        // uncertain, not failed, and points to the recovery page before a new attempt. A stale run
        // says nothing.
        if (self && isCurrent(snap))
            setFeedback(QStringLiteral("Résultat incertain. Consultez Reprise des paiements avant une nouvelle tentative."),
                        QStringLiteral("Erreur"), OperationFeedbackTone::Warning);
        qDebug() << "[TransferScreen] submission:" << error.what();
    } catch (...) {
        if (self && isCurrent(snap))
            setFeedback(QStringLiteral("Résultat incertain. Consultez Reprise des paiements avant une nouvelle tentative."),
                        QStringLiteral("Erreur"), OperationFeedbackTone::Warning);
    }
    if (!self)
        co_return;
    // Done before the staleness test: a stale run that kept its count would leave running_ above
    // zero, and submit() would refuse from then on.
    --running_;
    pendingIntentKey_.clear();
    if (!isCurrent(snap)) {
        // Stale: its answer is dropped without a word, but the form is
        // usable again once nothing runs (after a lock and unlock, say).
        if (running_ == 0 && busy_ && !disposed_) {
            // Reached only when no other run is counted, so a stale run that ends late does not
            // release a form another one is using.
            busy_ = false;
            Q_EMIT changed();
        }
        co_return;
    }
    busy_ = false;
    // Only a notice still marked as progress is taken away; a refusal or a result set during the
    // run stays for the person to read.
    if (feedbackProgress_) {
        clearFloating();
        clearFeedback();
    }
    Q_EMIT changed();
}

QString TransferScreenState::localRecipientReference() const
{
    // The order decides who is paid: the contact in force first, then the scanned code, then the
    // typed text. The code goes exactly as it was read, while the other two are trimmed.
    if (const std::optional<ContactPaymentIntent> contact = contactInForce())
        return contact->reference().trimmed();
    if (localPayload_)
        return localPayload_->raw();
    return recipientText_.trimmed();
}

// Gives the first text that is not blank. A quote whose name is " " and which has no display_name
// or account number is labelled by its phone, since trimmedText() turns blanks and values that are
// not strings into an empty text. The scanned identity is asked only when the quote names nobody.
QString TransferScreenState::recipientLabelFromQuote(const OrderedJson &quote) const
{
    const OrderedJson recipient = quote.value(u"recipient");
    if (recipient.isObject()) {
        QString name = trimmedText(recipient, u"name");
        if (name.isEmpty())
            name = trimmedText(recipient, u"display_name");
        for (const QString &candidate : {name, trimmedText(recipient, u"zorvane_account_number"),
                                         trimmedText(recipient, u"phone"), trimmedText(recipient, u"email")})
            if (!candidate.isEmpty())
                return candidate;
    }
    if (localPayload_ && localPayload_->identity() && !localPayload_->identity()->displayName().isEmpty())
        return localPayload_->identity()->displayName();
    return QStringLiteral("Compte Zorvane à vérifier");
}

// Guards against a quote that answers for someone other than the chosen contact. A contact without
// a user id gives nothing to compare and is accepted; a contact with one needs a positive match.
bool TransferScreenState::quoteMatchesContact(const OrderedJson &quote, const ContactPaymentIntent &contact) const
{
    if (!contact.contactUserId() || contact.contactUserId()->isEmpty())
        return true;
    const OrderedJson recipient = quote.value(u"recipient");
    if (!recipient.isObject())
        return false;
    QString id = trimmedText(recipient, u"user_id");
    if (id.isEmpty())
        id = trimmedText(recipient, u"id");
    // An id in the quote decides alone: when it differs, an equal account number does not make up
    // for it. The account number counts only if the quote carries neither user_id nor id.
    if (!id.isEmpty())
        return id.compare(*contact.contactUserId(), Qt::CaseInsensitive) == 0;
    if (contact.contactAccountNumber())
        return trimmedText(recipient, u"zorvane_account_number") == *contact.contactAccountNumber();
    return false;
}

// Builds the review and the balance facts from a quote and its sheet. submitNational() uses it
// too, but takes only those two parts and adds its own lines to the review.
MoneyStep TransferScreenState::localStep(const OrderedJson &quote, const QString &exact,
                                         const Confirmation &sheet) const
{
    MoneyStep step(MoneyStepNames::personalTransfer);
    // A fee that is missing or not a plain number becomes "0" in the review, whereas
    // confirmationFor() leaves the sheet's fee text empty.
    const QString fee = exactOf(quote.value(u"fee")).value_or(QStringLiteral("0"));
    const QString recipient = sheet.identity ? sheet.identity->displayName() : sheet.recipientText;
    // The review labels the account itself.
    static const QString debitedPrefix = QStringLiteral("Compte débité : ");
    QString debited = sheet.debitedText;
    // Must be the same text that confirmationFor() puts in front: "Compte débité : Boutique"
    // becomes "Boutique" here. If only one of the two changed, the label would be shown twice.
    if (debited.startsWith(debitedPrefix))
        debited = debited.mid(debitedPrefix.size());
    step.review = MoneyStepReview(sheet.title)
                      .amount(exact, currency_)
                      .fee(fee)
                      .recipient(recipient)
                      .debited(debited.isEmpty() ? QStringLiteral("Compte Zorvane") : debited);
    // The account the service confirmed for that name, as its card said it.
    if (sheet.identity && !sheet.identity->accountNumber().isEmpty())
        step.review.line(QStringLiteral("Compte du bénéficiaire"),
                         ZorvaneAccountNumber::format(sheet.identity->accountNumber()));
    if (sheet.identity && !sheet.identity->phoneText().isEmpty())
        step.review.line(QStringLiteral("Téléphone"), sheet.identity->phoneText());
    // This line comes from the quote alone. The sum confirmationFor() makes when the total is
    // missing goes into the sheet's totalText and is not copied here.
    if (const std::optional<QString> total = exactOf(quote.value(u"total_amount")))
        step.review.total(*total);
    if (sheet.riskWarning)
        step.review.closing(QStringLiteral("Contrôle sécurité : ce transfert présente quelques signaux de vigilance, "
                                           "mais peut être envoyé après confirmation."));
    // Can be empty when no balance has been read, which is different from a balance of zero. The
    // currency and the text travel with it so that the step can tell a short balance in the page's
    // words.
    step.facts.available = availableExact();
    step.facts.availableCurrency = currency_;
    step.facts.shortBalanceText = QStringLiteral("Solde insuffisant (") + currency_ + QStringLiteral(").");
    return step;
}

// Gives the balance as its original text, with all its decimals; callers that compare amounts
// convert it to hundredths themselves.
std::optional<QString> TransferScreenState::availableExact() const
{
    if (wallet_) {
        if (const std::optional<QString> exact = wallet_->exactBalanceFor(currency_))
            return exact;
    }
    // Without the wallet's balance (an operator's own personal account,
    // read only as his money account), the active account's position of
    // the currency says what is available.
    if (accounts_) {
        for (const OrderedJson &position : accounts_->activeAccountPositions()) {
            if (position.value(u"currency").toString() != currency_)
                continue;
            const OrderedJson available = position.value(u"available_balance");
            // available_balance is preferred when it is a string; otherwise the position's balance
            // is read.
            const QString held = (available.isString() ? available : position.value(u"balance")).toString();
            // Used only as a test of form: "200.0000" passes and is returned unchanged, while an
            // empty text or "-5" does not, and the search goes on with the next position.
            if (heldMinorUnits(held))
                return held;
        }
    }
    // A balance not read yet is no balance of zero: the service checks it.
    return std::nullopt;
}

// Gathers every text of the review in one value and changes nothing on the page. Without a quote
// the fee and the total stay empty.
TransferScreenState::Confirmation TransferScreenState::confirmationFor(const QString &recipientText,
                                                                       const QString &title, const QString &exact,
                                                                       const std::optional<OrderedJson> &quote) const
{
    Confirmation sheet;
    sheet.title = title;
    sheet.amountText = moneyText(exact, currency_);
    std::optional<ZorvaneQrIdentity> identity;
    if (quote) {
        // What the service says about the recipient comes before what a code says: first the
        // response as a whole, then its recipient object, and only then the scanned payload of the
        // current mode.
        identity = ZorvaneQrIdentity::fromResponse(*quote);
        if (!identity && quote->value(u"recipient").isObject())
            identity = ZorvaneQrIdentity::fromVerifiedEntity(quote->value(u"recipient"));
    }
    if (!identity) {
        const std::optional<ZorvaneQrPayload> &payload = mode_ == National ? nationalPayload_ : localPayload_;
        if (payload && payload->identity())
            identity = payload->identity();
    }
    if (identity)
        sheet.identity = identity->forActor(actorId());
    // A name from the service or the form, never a QR payload or an id.
    sheet.recipientText = safeQrDisplayText(QStringView(recipientText)).value_or(QStringLiteral("Identité à vérifier"));
    if (quote) {
        const std::optional<QString> fee = exactOf(quote->value(u"fee"));
        // The total depends on the fee: without a readable fee both texts stay empty, even if the
        // quote names a total.
        if (fee) {
            sheet.feeText = moneyText(*fee, currency_);
            // A quote without its total debits the amount and the fee: the
            // review always says what leaves the account.
            std::optional<QString> total = exactOf(quote->value(u"total_amount"));
            // With an amount of 100 and a fee of 1.50 the total becomes 101.50. The addition can
            // also give nothing, and then no total is shown.
            if (!total)
                total = addExactDecimals(exact, *fee);
            if (total)
                sheet.totalText = moneyText(*total, currency_);
        }
        const OrderedJson risk = quote->value(u"risk");
        // Only the level "medium" sets the warning; a missing risk object or another level leaves
        // it off.
        sheet.riskWarning = risk.isObject() && risk.value(u"level").toString() == u"medium";
    }
    // The active money account, the one the transfer debits.
    const std::optional<QJsonObject> account = accounts_ ? accounts_->activeAccount() : std::nullopt;
    const QString label = account ? account->value(QLatin1String("label")).toString().trimmed() : QString();
    const QString number = account ? account->value(QLatin1String("zorvane_account_number")).toString().trimmed() : QString();
    // An account without a label, or no active account, reads "Compte débité : Compte Zorvane";
    // the number follows after a dot when there is one. localStep() relies on this prefix.
    sheet.debitedText = QStringLiteral("Compte débité : ") + (label.isEmpty() ? QStringLiteral("Compte Zorvane") : label);
    if (!number.isEmpty())
        sheet.debitedText += QStringLiteral(" · ") + number;
    return sheet;
}

QString TransferScreenState::confirmSummary() const
{
    // An empty amount means that no sheet has been filled, since confirmationFor() sets it on each
    // one.
    if (confirm_.amountText.isEmpty())
        return {};
    QStringList parts;
    parts << QStringLiteral("Montant : ") + confirm_.amountText;
    if (!confirm_.feeText.isEmpty())
        parts << QStringLiteral("Frais : ") + confirm_.feeText;
    if (!confirm_.totalText.isEmpty())
        parts << QStringLiteral("Total débité : ") + confirm_.totalText;
    if (!confirm_.recipientText.isEmpty())
        parts << QStringLiteral("Destinataire : ") + confirm_.recipientText;
    // Added without a label because the text already begins with its own.
    if (!confirm_.debitedText.isEmpty())
        parts << confirm_.debitedText;
    // The separator puts a full stop between the parts and the last one is added here, giving
    // "Montant : … . Frais : … ." as continuous sentences.
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

// Shows the page's own review and waits for the answer. False covers a refusal as well as a page
// or a session that changed meanwhile, so a caller need not tell them apart.
QCoro::Task<bool> TransferScreenState::confirm(Snapshot snap, Confirmation sheet)
{
    QPointer<TransferScreenState> self(this);
    // The sheet is stored and opened before changed() goes out, so that a view redrawing on the
    // signal finds the full text.
    confirm_ = std::move(sheet);
    confirmation_.open();
    Q_EMIT changed();
    co_await qCoro(this, &TransferScreenState::confirmationAnswered);
    if (!self || disposed_)
        co_return false;
    // Taken before the snapshot is compared, so the answer is also collected for a stale run.
    const bool answer = confirmation_.take();
    Q_EMIT changed();
    // A yes given to a snapshot that is no longer current counts as a no.
    co_return answer && isCurrent(snap);
}

void TransferScreenState::answerConfirmation(bool confirmed)
{
    // The signal follows only an answer that was accepted; a press that answer() turns down does
    // not wake confirm().
    if (confirmation_.answer(confirmed))
        Q_EMIT confirmationAnswered();
}

// scriptAsks() sends the step's PIN question here. An empty result means that there is no PIN to
// send with.
QCoro::Task<std::optional<QString>> TransferScreenState::requestPin(QString title)
{
    // Anything but a PIN known to be present stops here, including a missing provider or a status
    // that is not settled.
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        setFeedback(pinRequiredText, QStringLiteral("PIN requis"), OperationFeedbackTone::Warning);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> asking = pinAsker_(std::move(title));
    co_return co_await std::move(asking);
}

// Tells why the wallet gave no answer: an identity check that is required comes first, then the
// wallet's own error, then the caller's text.
void TransferScreenState::showKycOrError(const QString &fallback)
{
    if (wallet_ && wallet_->kycException()) {
        const QString message = wallet_->kycException()->message();
        const std::optional<QJsonObject> data = wallet_->kycException()->kycData();
        // The message and the data are read before this call removes their source. Left in place,
        // the exception would be shown again for a later failure that has nothing to do with it.
        wallet_->clearKycException();
        clearFloating();
        setFeedback(message, QStringLiteral("Vérification d’identité requise"), OperationFeedbackTone::Warning);
        if (data)
            Q_EMIT kycRefused(data->toVariantMap());
        return;
    }
    const QString text = wallet_ ? wallet_->errorText() : QString();
    setFeedback(text.isEmpty() ? fallback : text, QStringLiteral("Erreur"), OperationFeedbackTone::Error);
}

// Quotes, checks that the quote fits the form, then runs the shared step. The order matters:
// nothing is reviewed before the amount and the contact have been compared with the quote.
QCoro::Task<> TransferScreenState::submitLocal(Snapshot snap)
{
    QPointer<TransferScreenState> self(this);
    // The form is read into locals before the first wait, so the values that were quoted are the
    // ones that are sent, even if a field changes meanwhile.
    const std::optional<ContactPaymentIntent> contact = contactInForce();
    const QString recipient = localRecipientReference();
    const QString note = noteText_.trimmed();
    const AmountReading amount = readAmount(amountText_, currency_);
    if (!amount.exact)
        co_return;
    const QString exact = *amount.exact;
    // Compares the amount alone and spares the quote request when that is already too much; the
    // fee is not known yet.
    if (!enoughBalance(exact))
        co_return;

    setFeedback(QStringLiteral("Recherche du destinataire Zorvane..."), QStringLiteral("Verification"),
                OperationFeedbackTone::Pending, true);
    QCoro::Task<std::optional<OrderedJson>> quoting = wallet_->quoteTransfer(snap.currency, note, recipient, exact);
    const std::optional<OrderedJson> quote = co_await std::move(quoting);
    if (!self || !isCurrent(snap))
        co_return;
    if (!quote) {
        showKycOrError(QStringLiteral("Destinataire introuvable."));
        co_return;
    }
    // Found: the search's notice goes.
    clearFloating();
    // Cleared before the checks that follow, since their refusals use the same notice and would
    // otherwise be wiped.
    clearFeedback();
    // The quote must price what will be sent.
    const std::optional<QString> quoted = exactOf(quote->value(u"amount"));
    // Compared in hundredths, not as texts: 50 and 50.00 both give 5000 and agree, while 50.01
    // gives 5001 and is refused. A quote without a readable amount passes this test, unlike on the
    // national road.
    if (quoted && minorUnits(*quoted) != minorUnits(exact)) {
        refuseAmount(quoteMismatchText);
        co_return;
    }
    if (contact) {
        const QString quoteCurrency = trimmedText(*quote, u"currency").toUpper();
        // A quote that names no currency is accepted; one that names another currency is refused,
        // even if the person matches.
        if ((!quoteCurrency.isEmpty() && quoteCurrency != snap.currency) || !quoteMatchesContact(*quote, *contact)) {
            setFeedback(QStringLiteral("Le devis ne correspond pas au contact sélectionné. Actualisez Contacts et "
                                       "sélectionnez-le à nouveau."),
                        QStringLiteral("Contact à vérifier"), OperationFeedbackTone::Error);
            co_return;
        }
    }
    // An absent flag reads as false. It changes only the titles of the review and the PIN
    // question, not what is sent.
    const bool ownFunds = quote->value(u"professional_company_transfer").toBool(false);
    const QString sheetTitle = ownFunds ? QStringLiteral("Confirmer le virement de fonds propres")
                                        : QStringLiteral("Confirmer le transfert local");
    const QString pinTitle = ownFunds ? QStringLiteral("PIN du virement Zorvane") : QStringLiteral("PIN transfert local");
    const Confirmation sheet = confirmationFor(recipientLabelFromQuote(*quote), sheetTitle, exact, quote);
    // Tested before the step runs, so that no review opens for a transfer that cannot be signed
    // afterwards.
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        setFeedback(pinRequiredText, QStringLiteral("PIN requis"), OperationFeedbackTone::Warning);
        co_return;
    }

    // The shared road: the checks before the review (a frozen account, the
    // total with its fee above the balance), the review, the PIN, one told
    // outcome. The transfer leaves on success: its confirmation and receipt
    // follow the person to the page that comes next.
    MoneyStep step = localStep(*quote, exact, sheet);
    step.pinTitle = pinTitle;
    step.closesOnSuccess = true;
    step.receiptTitle = QStringLiteral("Transfert");
    const OrderedJson token = quote->value(u"confirmation_token");
    // The token may arrive as a string or as a number; a number is taken by its text, so that no
    // digit passes through a floating point value.
    const QString tokenText = token.isString() ? token.toString() : token.numberText();
    const QString currency = snap.currency;
    // Shared, not copied, between the step's checks and its clear callback: a change made through
    // one is seen by the other.
    const auto held = std::make_shared<Snapshot>(snap);
    // The values are captured by copy because this runs long after the form was read. A coroutine
    // lambda reads its captures from the lambda object, not from its own frame, so the step has to
    // keep this callback alive until the task has ended.
    step.send = [self, tokenText, currency, note, recipient, exact](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->wallet_)
            co_return WriteOutcome::notConfirmed();
        // Held separately from the page: either of the two can disappear during the request, and
        // both are tested after it.
        const QPointer<WalletProvider> wallet = self->wallet_;
        // Emptied before sending, so that the announcement of an earlier transfer is not taken for
        // this one's.
        self->pendingIntentKey_.clear();
        self->announcedStatus_.reset();
        self->announcedReceipt_.reset();
        self->announcedMessage_.clear();
        // The journal hands this transfer's key (one per intent, kept until
        // the service settles it): its notice is told from any other by it.
        FinancialIntentKeying keying;
        keying.taken = [self](const QString &key) {
            if (self)
                self->pendingIntentKey_ = key;
        };
        QCoro::Task<bool> sending =
            wallet->transfer(tokenText, currency, note, pin, recipient, exact, std::move(keying));
        // Overwritten as soon as the call has been started and before the wait, so that this
        // variable does not hold the PIN for the length of the request.
        pin.fill(u'0');
        const bool sent = co_await std::move(sending);
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        if (sent) {
            const QString submissionKey = self->pendingIntentKey_;
            std::optional<OrderedJson> answer;
            // Finds the service's answer in the journal by the key taken during sending. Without a
            // key or a stored response the answer is an empty object, and the receipt has only the
            // review to draw on.
            if (self->intents_ && !submissionKey.isEmpty()) {
                for (const FinancialIntent &intent : self->intents_->intents())
                    if (intent.key() == submissionKey && intent.response())
                        answer = *intent.response();
            }
            const OrderedJson shown = answer.value_or(OrderedJson::object());
            // The journal's own words for it, with the service's reference.
            const bool announced = self->announcedStatus_ == OperationOutcomeStatus::Confirmed
                && !self->announcedMessage_.isEmpty();
            // The announced words are used only if they announce a confirmed transfer; any other
            // announcement gives way to the plain sentence.
            const QString told = announced ? self->announcedMessage_ : QStringLiteral("Transfert confirmé.");
            co_return WriteOutcome::applied(shown, told);
        }
        if (const std::optional<WalletException> failure = wallet->lastOperationException()) {
            const WriteOutcome refused = WriteOutcome::ofFailure(std::make_exception_ptr(*failure));
            co_return refused;
        }
        // Neither sent nor explained by an exception: reported as not confirmed, not as refused,
        // because nothing says that the service turned it down.
        co_return WriteOutcome::notConfirmed();
    };
    // The receipt the journal made of this transfer's answer, else the
    // answer's own read with the review.
    const MoneyStepReview review = step.review;
    // The review is captured as a copy because the step itself is moved into runStep() before this
    // is called.
    step.receiptOf = [self, review](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        if (self && self->announcedReceipt_)
            return self->announcedReceipt_;
        return moneyStepReceipt(answer, review, QStringLiteral("Transfert"));
    };
    step.clear = [self, held] {
        if (!self)
            return;
        // Sent: the next transfer starts empty, also when this page is
        // shown again later (its branch keeps it), so that no press can
        // pay the same person twice.
        self->clearLocalForm();
        // Clearing the form can change the contact serial. The shared snapshot takes the new
        // value, so that the run's own clearing does not make it look stale to runStep() and lose
        // the success.
        held->contactSerial = self->contactSerialInForce();
    };
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> running =
        runStep(std::move(step), held, std::make_shared<Confirmation>(sheet));
    const std::optional<MoneyStepOutcome::Result> result = co_await std::move(running);
    // An empty result, from a stale run, also differs from Applied, so the page is asked to close
    // only after a transfer that went through.
    if (!self || result != MoneyStepOutcome::Result::Applied)
        co_return;
    // Done, and told on the next page: the page leaves, so that going back
    // never shows it filled again.
    if (OperationFeedbackHost::current() && OperationFeedbackHost::current()->active())
        QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
}

// Runs a prepared step and does what must follow it on the page. Gives nothing when the page went
// away or the session changed, so callers must not read an empty result as a refusal.
QCoro::Task<std::optional<MoneyStepOutcome::Result>>
TransferScreenState::runStep(MoneyStep step, std::shared_ptr<Snapshot> held, std::shared_ptr<Confirmation> sheet)
{
    QPointer<TransferScreenState> self(this);
    // Reads the shared snapshot at each call, so the step stops once the page is no longer in the
    // state it started from.
    step.current = [self, held] { return self && self->isCurrent(*held); };
    if (scripted_)
        scriptAsks(step, held, sheet);
    clearFloating();
    clearFeedback();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !isCurrent(*held))
        co_return std::nullopt;
    if (result == MoneyStepOutcome::Result::Applied) {
        // The result was seen: the journal lets its key go.
        if (const std::optional<QString> key = wallet_->lastIntentKey()) {
            // Letting the key go is itself a wait, so the page and the snapshot are tested once
            // more before the result is passed on.
            const QPointer<QObject> screen(this);
            QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents_, screen, key);
            co_await std::move(acknowledging);
            if (!self || !isCurrent(*held))
                co_return std::nullopt;
        }
    } else if (result == MoneyStepOutcome::Result::Refused && wallet_->kycException()) {
        // Only the data is passed on, without a text as in showKycOrError(), because the step
        // tells its own outcome. It is read before the exception is cleared.
        const std::optional<QJsonObject> data = wallet_->kycException()->kycData();
        wallet_->clearKycException();
        if (data)
            Q_EMIT kycRefused(data->toVariantMap());
    }
    co_return result;
}

// True means that the outcome has already been told and the caller must add nothing; false leaves
// the telling to the caller.
bool TransferScreenState::handleFinancialFailure()
{
    // The intent layer has announced this outcome already; the page repeats
    // it only when no feedback host shows it.
    if (!announcedStatus_ && wallet_ && wallet_->lastOperationAnnounced()) {
        // Announced under the key of an earlier request of these values.
        if (!feedbackController_)
            setFeedback(wallet_->errorText(), QStringLiteral("Résultat du transfert"), OperationFeedbackTone::Warning);
        return true;
    }
    if (!announcedStatus_)
        return false;
    if (!feedbackController_)
        setFeedback(announcedMessage_, QStringLiteral("Résultat du transfert"), toneOf(*announcedStatus_));
    return true;
}

// Open means known to the journal, not final, and started by the current actor. An unknown or
// empty key counts as not open.
bool TransferScreenState::intentOpen(const QString &key) const
{
    if (!intents_ || key.isEmpty())
        return false;
    for (const FinancialIntent &intent : intents_->intents())
        if (intent.key() == key)
            return !intent.isFinal() && intent.scope().actorId() == actorId();
    return false;
}

void TransferScreenState::scriptAsks(MoneyStep &step, std::shared_ptr<Snapshot> held,
                                     std::shared_ptr<Confirmation> sheet)
{
    // A test answers the page's own review sheet and scripts the PIN.
    QPointer<TransferScreenState> self(this);
    // The review handed over by the step is ignored in favour of the page's sheet. The sheet is
    // read when the question comes, not now: on the national road the prepare callback fills it in
    // between.
    step.askReview = [self, held, sheet](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        QCoro::Task<bool> confirming = self->confirm(*held, *sheet);
        const bool confirmed = co_await std::move(confirming);
        co_return confirmed;
    };
    step.askPin = [self](QObject *, QString title, QString, std::function<bool()>)
        -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> asking = self->requestPin(std::move(title));
        const std::optional<QString> pin = co_await std::move(asking);
        co_return pin;
    };
}

// Differs from submitLocal() in that the quote is asked inside the step, by its prepare callback,
// so that a refusal can be told at the amount.
QCoro::Task<> TransferScreenState::submitNational(Snapshot snap)
{
    QPointer<TransferScreenState> self(this);
    const std::optional<QString> source = client_.boundBusinessAccount();
    if (!source || source->isEmpty()) {
        setFeedback(QStringLiteral("Sélectionnez le compte Zorvane à débiter avant de poursuivre."),
                    QStringLiteral("Compte source requis"), OperationFeedbackTone::Error);
        co_return;
    }
    // Both bounds are needed: validateForm() lets an empty route list through, and an index from
    // an earlier, longer list would read past the end.
    if (selectedRoute_ < 0 || selectedRoute_ >= routes_.size()) {
        setFeedback(QStringLiteral("Aucune route nationale active pour cette devise."),
                    QStringLiteral("Route indisponible"), OperationFeedbackTone::Error);
        co_return;
    }
    const OrderedJson route = routes_.at(selectedRoute_);
    const OrderedJson routeIdValue = route.value(u"route_id");
    // The id may be a string or a number, and is sent as text in both cases.
    const QString routeId = routeIdValue.isString() ? routeIdValue.toString() : routeIdValue.numberText();
    const AmountReading amount = readAmount(amountText_, currency_);
    if (!amount.exact || routeId.isEmpty())
        co_return;
    const QString exact = *amount.exact;
    const QString recipient = nationalPayload_ ? nationalPayload_->raw() : nationalRecipientText_.trimmed();

    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        setFeedback(pinRequiredText, QStringLiteral("PIN requis"), OperationFeedbackTone::Warning);
        co_return;
    }

    // The shared road, as the local transfer's: the route's fee from the
    // service's quote (a refusal, a short balance or an amount outside the
    // route, is told at the amount, before any review), the checks before
    // the review, the review, the PIN, one told outcome. The agency's
    // account pays; the beneficiary collects the cash along the route.
    AgencyTransferRequest pricing;
    pricing.routeId = routeId;
    pricing.sourceAccountId = *source;
    pricing.recipientName = recipient;
    pricing.amount = exact;
    pricing.currency = snap.currency;
    pricing.expectedActorId = snap.userId;
    const QString label = nationalPayload_ ? nationalPayload_->displayLabel() : QString();
    const QString routeText =
        trimmedText(route, u"origin_city") + QStringLiteral(" → ") + trimmedText(route, u"destination_city");
    // Two lines in one text, the beneficiary's label and then the route as "origin → destination";
    // it replaces the recipient line of the sheet once the quote is there.
    const QString recipientLine = (label.isEmpty() ? QStringLiteral("Identité à vérifier") : label) + u'\n' + routeText;
    const auto held = std::make_shared<Snapshot>(snap);
    // The sheet a test's scripted review answers, as the quote filled it.
    const auto sheet = std::make_shared<Confirmation>();
    MoneyStep step(MoneyStepNames::agencyNationalTransfer);
    // The review the quote filled, for the receipt.
    const auto reviewed = std::make_shared<MoneyStepReview>();
    // An empty result lets the step go on to the review; a refusal ends it before that and names
    // the place where it is told.
    step.prepare = [self, held, pricing, exact, recipientLine, routeText, sheet, reviewed](MoneyStep &running)
        -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // (A page gone or a session changed: the step's own check of its
        // page stops it.)
        if (!self)
            co_return std::nullopt;
        // An amount above the balance is short whatever the route's fee:
        // said before asking the quote.
        if (const std::optional<QString> available = self->availableExact()) {
            // An amount of 150.00 gives 15000, and a balance of 149.9999 gives 14999 because
            // decimals past the cent are dropped, so it is short. A value that cannot be read
            // skips the test and leaves the decision to the service.
            const std::optional<qint64> wanted = minorUnits(exact);
            // Within this block the name means the balance in hundredths and hides the snapshot
            // that the callback captured.
            const std::optional<qint64> held = heldMinorUnits(*available);
            if (wanted && held && *wanted > *held)
                co_return MoneyStepRefusal{PageToldOutcome::Place::Amount,
                                           QStringLiteral("Solde insuffisant (") + pricing.currency + QStringLiteral(").")};
        }
        std::optional<OrderedJson> quote;
        QString quoteError;
        std::optional<QString> quoteCode;
        try {
            QCoro::Task<OrderedJson> quoting = self->service_->quoteAgencyTransfer(pricing);
            quote = co_await std::move(quoting);
        } catch (const WalletException &error) {
            quoteError = serviceMessageMoney(error.message());
            quoteCode = error.errorCode();
        } catch (...) {
            // Any other exception is told as a connection error and carries no code for placeOf()
            // to go by.
            quoteError = QStringLiteral("Erreur de connexion");
        }
        // Tested after the handlers, so that a failed request is dropped as silently as an
        // answered one when the page has changed.
        if (!self || !self->isCurrent(*held))
            co_return std::nullopt;
        // Stricter than the local road: a quote without a readable amount is refused just like one
        // with a different amount.
        const std::optional<QString> quoted = quote ? exactOf(quote->value(u"amount")) : std::nullopt;
        // The quote checks the amount against the balance and the route's
        // limits: what it says of the amount is said at the amount.
        if (quote && (!quoted || minorUnits(*quoted) != minorUnits(exact)))
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount, quoteMismatchText};
        if (!quote)
            co_return MoneyStepRefusal{PageToldOutcome::placeOf(quoteCode),
                                       quoteError.isEmpty() ? quoteMismatchText : quoteError};
        *sheet = self->confirmationFor(QString(), QStringLiteral("Confirmer le transfert national"), exact, quote);
        // confirmationFor() was given no name, so its placeholder is replaced by the beneficiary
        // and the route.
        sheet->recipientText = recipientLine;
        const MoneyStep built = self->localStep(*quote, exact, *sheet);
        // Only the review and the facts are taken over from the built step; assigning it as a
        // whole would overwrite the callbacks and titles already set on the running one.
        running.review = built.review;
        running.review.line(QStringLiteral("Route"), routeText);
        running.review.payer(running.review.debitedAccount(), QStringLiteral("Payé par"));
        running.review.confirmLabel(QStringLiteral("Confirmer"));
        running.facts = built.facts;
        *reviewed = running.review;
        co_return std::nullopt;
    };
    // closesOnSuccess is not set as it is for a local transfer: the pick-up code is kept on this
    // page after the sending.
    step.pinTitle = QStringLiteral("PIN transfert national");
    step.receiptTitle = QStringLiteral("Transfert national");
    // The receipt's reference: the agency transfer's own id when the
    // answer names no other.
    step.receiptOf = [reviewed](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        // Works on a copy because the answer is constant. A reference that is already present is
        // never replaced.
        OrderedJson shown = answer;
        if (!shown.find(u"reference") && shown.find(u"agency_transfer_id"))
            shown.set(QStringLiteral("reference"), shown.value(u"agency_transfer_id"));
        return moneyStepReceipt(shown, *reviewed, QStringLiteral("Transfert national"));
    };
    const QString currency = snap.currency;
    const QString userId = snap.userId;
    const QString sourceAccount = *source;
    // Follows the local callback in its tests and its handling of the PIN, but gets the service's
    // answer directly, without looking it up in the journal.
    step.send = [self, exact, currency, userId, recipient, routeId, sourceAccount](QString pin)
        -> QCoro::Task<WriteOutcome> {
        if (!self || !self->wallet_)
            co_return WriteOutcome::notConfirmed();
        const QPointer<WalletProvider> wallet = self->wallet_;
        self->pendingIntentKey_.clear();
        self->announcedStatus_.reset();
        // One key per transfer, the journal's: the same values sent again
        // (also after a restart, "1000" and "1000.00" alike) go under the
        // key of their open transfer, other values under a new one.
        FinancialIntentKeying keying;
        keying.resumesOpen = true;
        keying.taken = [self](const QString &key) {
            if (self)
                self->pendingIntentKey_ = key;
        };
        QCoro::Task<std::optional<OrderedJson>> sending = wallet->desk()->createAgencyTransfer(
            exact, currency, userId, std::move(keying), pin, recipient, routeId, sourceAccount);
        pin.fill(u'0');
        const std::optional<OrderedJson> result = co_await std::move(sending);
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        // Read after the wait, when the journal has had its chance to hand over the key.
        const QString key = self->pendingIntentKey_;
        if (result) {
            // Funded: this transfer is settled; the same values again are
            // a new transfer. The code the beneficiary presents at the
            // counter, for the sender.
            self->nationalKey_.clear();
            self->nationalPickupCode_ = result->value(u"pickup_code").toString().trimmed();
            co_return WriteOutcome::applied(*result, QStringLiteral("Le transfert est financé et attend le retrait du "
                                                                    "bénéficiaire."));
        }
        // The key is shown only while this transfer's outcome is open:
        // after a definite answer the same values are a new transfer.
        self->nationalKey_ = self->intentOpen(key) ? key : QString();
        // A recorded exception decides the kind of outcome; without one the transfer is reported
        // as not confirmed, since it may still have been taken.
        if (const std::optional<WalletException> failure = wallet->lastOperationException())
            co_return WriteOutcome::ofFailure(std::make_exception_ptr(*failure));
        co_return WriteOutcome::notConfirmed();
    };
    step.clear = [self] {
        if (!self)
            return;
        // The next transfer starts empty; the pick-up code stays until the
        // form changes.
        self->amountText_.clear();
        // The chosen route is left as it is, so the next transfer starts on the same one.
        self->nationalPayload_.reset();
        self->nationalRecipientText_.clear();
        self->nationalQrError_.clear();
        Q_EMIT self->changed();
    };
    // The same sheet that prepare fills is passed on, still empty at this point.
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> running = runStep(std::move(step), held, sheet);
    // The result is not needed: the step has told the outcome, and this page stays open.
    co_await std::move(running);
}
