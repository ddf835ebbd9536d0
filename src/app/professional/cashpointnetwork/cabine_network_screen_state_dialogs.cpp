// The network page's dialogs: the evidence asked before a step, the
// availability, the counted cash and what was typed for a sending.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state_internal.h"

// ---- dialogs ----------------------------------------------------------------------------

QCoro::Task<bool> CabineNetworkScreenState::ask(QString dialog)
{
    dialog_ = dialog;
    // Rises with each opening, so two openings of the same dialog differ although their names are
    // equal; dialogClosed() passes it on.
    ++dialogSequence_;
    Q_EMIT changed();
    const std::shared_ptr<bool> alive = alive_;
    const bool answered = co_await qCoro(this, &CabineNetworkScreenState::dialogAnswered);
    if (*alive) {
        // The answer methods clear dialog_ before they emit; this covers a wait that ended
        // otherwise. The comparison spares a different dialog opened meanwhile.
        if (dialog_ == dialog)
            dialog_.clear();
        Q_EMIT changed();
    }
    co_return answered;
}

void CabineNetworkScreenState::openEvidence(const QString &title, const QString &message, const QString &statement,
                                            bool identity, bool pickupCode, bool amount, bool reason)
{
    // This prepares the dialog without opening it. The expected count, the step, its outcome and
    // the transfer are cleared below, so a caller sets them after this call and only then awaits
    // ask().
    dialogTitle_ = title;
    dialogMessage_ = message;
    dialogStatement_ = statement;
    askIdentity_ = identity;
    askPickupCode_ = pickupCode;
    askAmount_ = amount;
    askReason_ = reason;
    countedAmount_.clear();
    countedCurrency_.clear();
    // Without this, a dialog closed unanswered would leave the previous dialog's answer to be
    // read.
    evidence_.reset();
    evidenceTransfer_.clear();
    evidenceChecking_ = false;
    evidenceStep_.clear();
    evidenceOutcome_ = nullptr;
}

QString CabineNetworkScreenState::countedExpected() const
{
    if (countedAmount_.isEmpty())
        return QString();
    return financialMoneyText(countedAmount_, countedCurrency_);
}

QString CabineNetworkScreenState::countedError(const QString &typed) const
{
    // An empty field is not refused here, so a dialog just opened shows no error; answerEvidence()
    // stops on an empty count itself.
    if (!askAmount_ || countedAmount_.isEmpty() || typed.trimmed().isEmpty())
        return QString();
    const std::optional<QString> normalized = normalizeMoneyInput(typed, true);
    const std::optional<qint64> counted = normalized ? exactUnits(*normalized) : std::nullopt;
    // The test of `counted` is needed: two empty optionals compare equal, so an unreadable text
    // would otherwise match an unreadable expected amount.
    if (counted && counted == exactUnits(countedAmount_))
        return QString();
    return QStringLiteral("Le montant compté doit être exactement ") + countedExpected() + u'.';
}

QString CabineNetworkScreenState::evidenceAmountError() const
{
    // The outcome may still tell of another step; its amount text is shown only when it belongs to
    // the step this dialog asks for.
    return evidenceOutcome_ && evidenceOutcome_->stepName() == evidenceStep_ ? evidenceOutcome_->amountText()
                                                                           : QString();
}

void CabineNetworkScreenState::evidenceEdited(const QString &typed)
{
    if (!askAmount_ || !evidenceOutcome_)
        return;
    const QString miscounted = countedError(typed);
    // Refused again only when the text differs from the one shown, so further wrong keystrokes do
    // not repeat it. Emptying the field lifts the refusal too, as countedError() then returns
    // nothing.
    if (!miscounted.isEmpty() && evidenceAmountError() != miscounted)
        evidenceOutcome_->refuse(evidenceStep_, PageToldOutcome::Place::Amount, miscounted);
    else if (miscounted.isEmpty() && !evidenceAmountError().isEmpty()) {
        // The count is right: its refusal goes, and the dialog's
        // "Continuer" comes back at once.
        evidenceOutcome_->dismiss();
        Q_EMIT changed();
    }
}

void CabineNetworkScreenState::answerAvailability(int minutes)
{
    if (dialog_ != u"availability")
        return;
    // Any other number, 45 for example, ends the wait as unanswered and puts answeredMinutes_ back
    // to 30.
    const bool answered = minutes == 15 || minutes == 30 || minutes == 60 || minutes == 120;
    answeredMinutes_ = answered ? minutes : 30;
    // Cleared before the signal: the waiting operation can resume inside the emit and open its
    // next dialog, whose name a later clear would wipe.
    dialog_.clear();
    Q_EMIT dialogAnswered(answered);
}

void CabineNetworkScreenState::answerEvidence(const QVariantMap &answer)
{
    if (dialog_ != u"evidence")
        return;
    // Only what the dialog asked is kept, trimmed; the service judges it.
    OrderedJson fields = OrderedJson::object();
    auto text = [&answer](const char *key) { return answer.value(QLatin1String(key)).toString().trimmed(); };
    if (askIdentity_) {
        fields.set(QStringLiteral("document_type"), OrderedJson(text("document_type")));
        fields.set(QStringLiteral("document_number"), OrderedJson(text("document_number").left(32)));
    }
    if (askPickupCode_)
        fields.set(QStringLiteral("pickup_code"), OrderedJson(text("pickup_code").left(24)));
    if (askAmount_) {
        // Nothing was counted yet: the dialog stays open and the operation goes on waiting.
        if (text("cash_amount").isEmpty())
            return;
        // A count that is not the amount expected is refused at its field,
        // as its step's refusal: no review, no PIN; the dialog stays.
        const QString miscounted = countedError(text("cash_amount"));
        if (!miscounted.isEmpty()) {
            if (evidenceOutcome_)
                evidenceOutcome_->refuse(evidenceStep_, PageToldOutcome::Place::Amount, miscounted);
            Q_EMIT changed();
            return;
        }
        // The service gets a decimal point and the dialog keeps the typing: "41,50" becomes
        // "41.50" in cash_amount and stays "41,50" in cash_typed.
        QString amount = text("cash_amount");
        amount.replace(u',', u'.');
        fields.set(QStringLiteral("cash_amount"), OrderedJson(amount));
    } else if (askReason_) {
        // Read only when no count is asked; with both flags set, the count wins.
        fields.set(QStringLiteral("reason"), OrderedJson(text("reason").left(160)));
    }
    // What was typed stays for this step until it went through: a refusal
    // after the PIN opens the dialog again with it, the statement ticked.
    if (!evidenceKey().isEmpty()) {
        // Stored before the pick-up code is read, so a refused code keeps the typed fields as
        // well.
        kept_ = fields;
        if (askAmount_)
            kept_.set(QStringLiteral("cash_typed"), OrderedJson(text("cash_amount")));
        keptFor_ = evidenceKey();
    }
    // A pick-up code is read first: a wrong one is told beside it and the
    // dialog stays with what was typed; no PIN is asked for it.
    if (askPickupCode_ && !evidenceTransfer_.isEmpty()) {
        // A second tap while the read runs starts no other one.
        if (!evidenceChecking_) {
            // The handle can be dropped: a QCoro task runs from the call on and finishes by
            // itself. It reports through dialogAnswered.
            QCoro::Task<> checking = checkPickupCode(std::move(fields));
            Q_UNUSED(checking);
        }
        return;
    }
    // Set before the signal, since the resumed operation may read it at once.
    evidence_ = fields;
    dialog_.clear();
    Q_EMIT dialogAnswered(true);
}

QCoro::Task<> CabineNetworkScreenState::checkPickupCode(OrderedJson fields)
{
    const std::shared_ptr<bool> alive = alive_;
    const QString dialog = dialog_;
    // Copied before the wait, as openEvidence() clears the member for the next dialog.
    const QString transferId = evidenceTransfer_;
    evidenceChecking_ = true;
    // The refusal of the previous try goes before the new read, so it does not stand beside a code
    // still being checked.
    pickupOutcome_->dismiss();
    Q_EMIT changed();
    QString refusal;
    std::optional<OrderedJson> looked;
    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("transfer_id"), OrderedJson(transferId));
        body.set(QStringLiteral("pickup_code"), fields.value(u"pickup_code"));
        QCoro::Task<OrderedJson> reading = post(QStringLiteral("transfers/lookup"), body);
        looked = co_await std::move(reading);
    } catch (const WalletException &error) {
        // A refusal without words gets a text of its own, because an empty `refusal` means below
        // that the code was accepted.
        refusal = error.message().isEmpty() ? QStringLiteral("Code de retrait incorrect.") : error.message();
    } catch (...) {
        refusal = QStringLiteral("Le code de retrait n’a pas pu être vérifié. Réessayez.");
    }
    // The page may be gone or the dialog closed by now, and the answer is then dropped. `alive` is
    // tested first, as dialog_ can only be read on a living page.
    if (!*alive || dialog_ != dialog || dialog != u"evidence")
        co_return;
    evidenceChecking_ = false;
    if (!refusal.isEmpty()) {
        // Returns without dialogAnswered, so ask() goes on waiting and the cashier can correct the
        // code.
        pickupOutcome_->refuse(MoneyStepNames::cabinePickup, PageToldOutcome::Place::Code, refusal);
        Q_EMIT changed();
        co_return;
    }
    const OrderedJson found = looked ? looked->value(u"transfer") : OrderedJson();
    // An answer without a transfer object still counts as accepted, since the read did not fail;
    // the step then simply has no looked-up sending.
    pickupLooked_ = found.isObject() ? std::optional<OrderedJson>(found) : std::nullopt;
    evidence_ = fields;
    dialog_.clear();
    Q_EMIT changed();
    Q_EMIT dialogAnswered(true);
}

QString CabineNetworkScreenState::evidenceKey() const
{
    // Only a money step's dialog keeps what was typed; a decision's asks
    // it afresh.
    if (evidenceStep_.isEmpty())
        return QString();
    // Step S for transfer T1 with a count of 41.00 gives "S|T1|41.00". A change in any of the
    // three gives another key, so what was typed for one is not offered for the other.
    return evidenceStep_ + u'|' + evidenceTransfer_ + u'|' + countedAmount_;
}

const OrderedJson *CabineNetworkScreenState::keptHere() const
{
    const QString key = evidenceKey();
    // The test for an empty key matters: after forgetKept() keptFor_ is empty too, and a dialog
    // that keeps nothing would match it. The pointer leads to the member itself, so it is for
    // immediate reading.
    return !key.isEmpty() && key == keptFor_ ? &kept_ : nullptr;
}

void CabineNetworkScreenState::forgetKept()
{
    kept_ = OrderedJson::object();
    keptFor_.clear();
}

QString CabineNetworkScreenState::keptDocumentType() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"document_type") : QString();
}

QString CabineNetworkScreenState::keptDocumentNumber() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"document_number") : QString();
}

QString CabineNetworkScreenState::keptPickupCode() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"pickup_code") : QString();
}

QString CabineNetworkScreenState::keptCashAmount() const
{
    const OrderedJson *kept = keptHere();
    // Reads the text as typed, not the cash_amount with its decimal point.
    return kept ? textOf(*kept, u"cash_typed") : QString();
}

bool CabineNetworkScreenState::keptStatement() const
{
    // No tick is stored: a kept answer for this same key stands for it.
    return keptHere() != nullptr;
}

void CabineNetworkScreenState::dialogClosed()
{
    // The callback ends the wait in ask() with false, which the operation takes as no answer.
    endDialogWaitAfterClose(this, &dialog_, &dialogSequence_, [this] { Q_EMIT dialogAnswered(false); });
}

QCoro::Task<std::optional<QString>> CabineNetworkScreenState::askPin(QString title)
{
    // The context is tested before the PIN is asked, not after. It can move while the PIN dialog
    // is open, so a caller has to test current() again before using the result.
    if (!current() || !pin_)
        co_return std::nullopt;
    std::optional<QString> entered = co_await pin_(std::move(title), cabineNetworkPinSubtitle);
    co_return entered;
}
