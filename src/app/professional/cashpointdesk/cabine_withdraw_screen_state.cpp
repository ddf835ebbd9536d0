/*
 * Holds the state behind the withdrawal screen and turns its buttons into coroutines that wait for
 * dialogs, the PIN and the service. Everything hangs on one context key made of the session and
 * the cash point: when it changes, followContext() empties the state and reads the stored record
 * again, and a coroutine that kept the old key sees through current() that it must stop. A dialog
 * is a pause in ask(), ended by an answer method or a context change through dialogAnswered().
 * busy_ keeps a second operation and edits out while one runs. say() and clearNotice() only set
 * fields, so their callers emit changed().
 */
#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state_internal.h"

// The PIN lambda captures this before the object is complete, which works because it is only
// stored here and runs when a PIN is asked. Without a WalletApp the store is null: nothing is
// restored and save() refuses.
CabineWithdrawScreenState::CabineWithdrawScreenState(QObject *parent)
    : CabineWithdrawScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          WalletApp::current() ? WalletApp::current()->preferences() : nullptr, parent)
{
    // The shared review and PIN card of the handover's step ask.
    scripted_ = false;
}

CabineWithdrawScreenState::CabineWithdrawScreenState(PaymentHolders holders, PinAsk askPin,
                                                     PreferencesStore *preferences, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), outcome_(new MoneyStepOutcome(this)),
      preferences_(preferences)
{
    // codeError() falls back to the outcome's text, so a change there must also refresh this
    // object's properties.
    connect(outcome_, &MoneyStepOutcome::changed, this, &CabineWithdrawScreenState::changed);
    refreshTimer_.setInterval(15000);
    connect(&refreshTimer_, &QTimer::timeout, this, &CabineWithdrawScreenState::refreshTick);
    refreshTimer_.start();
    holders_.listen(this, [this] { followContext(); });
    // heldKey_ is still empty, so this first call takes the full path: it sets the actor and the
    // cash point and restores their record.
    followContext();
}

// Coroutines still suspended hold copies of this flag and learn from it that the object is gone.
CabineWithdrawScreenState::~CabineWithdrawScreenState()
{
    *alive_ = false;
}

CashTicketService &CabineWithdrawScreenState::service()
{
    // Built at first use and kept. holders_.client must be set by then, since it is dereferenced
    // here.
    if (!service_)
        service_ = std::make_unique<CashTicketService>(*holders_.client);
    return *service_;
}

// Actor "7" at cash point "A1" gives the prefix followed by "7:A1". restore(), save() and clear()
// must all go through here to meet the same entry.
QString CabineWithdrawScreenState::recordKey(const QString &actorId, const QString &cabineId)
{
    return recordPrefix + actorId + u':' + cabineId;
}

std::optional<QString> CabineWithdrawScreenState::ticketCodeOf(const ZorvaneQrPayload &payload)
{
    const QString raw = payload.raw().trimmed();
    // The prefix matches in any case, while the code after it keeps its own case and loses only
    // its outer spaces. A prefix with nothing behind it counts as no ticket.
    if (!raw.startsWith(withdrawalPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString code = raw.mid(withdrawalPrefix.size()).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

// Six parts joined by "|", for example "7|agent|false|A1|main|3": user, type, locked, cash point,
// account, account version. followContext() reads the cash point back by its position, so the
// order must not change. An empty part is written "null".
QString CabineWithdrawScreenState::contextKey() const
{
    const PaymentSession session = holders_.session();
    QString cabine;
    if (holders_.wallet) {
        // The selected cash point comes first; the dashboard's own agency is used only when none
        // is selected.
        cabine = holders_.wallet->desk()->selectedCabineIdText();
        if (cabine.isEmpty() && holders_.wallet->desk()->cabineDashboard())
            cabine = textOf(holders_.wallet->desk()->cabineDashboard()->structure(), u"agency_id");
    }
    auto part = [](const QString &text) { return text.isEmpty() ? QStringLiteral("null") : text; };
    return QStringList{part(session.signedIn ? session.userId : QString()), part(session.userType),
                       session.locked ? QStringLiteral("true") : QStringLiteral("false"), part(cabine),
                       part(session.account), QString::number(session.accountVersion)}
        .join(u'|');
}

bool CabineWithdrawScreenState::current(const QString &key) const
{
    // The comparison with heldKey_ shows that the state was reset since the key was taken. The one
    // with contextKey() catches a change that followContext() has not handled yet.
    return heldKey_ && *heldKey_ == key && key == contextKey() && holders_.session().usable();
}

void CabineWithdrawScreenState::followContext()
{
    const QString key = contextKey();
    // The same context again, as after an unrelated session signal, must not wipe a running
    // operation: only the properties are refreshed.
    if (heldKey_ && *heldKey_ == key) {
        Q_EMIT changed();
        return;
    }
    heldKey_ = key;
    const PaymentSession session = holders_.session();
    actorId_ = session.usable() ? session.userId : QString();
    // The fourth part of the key, counted from 0; "null" becomes empty again so that the isEmpty()
    // guards work.
    cabineId_ = key.section(u'|', 3, 3);
    if (cabineId_ == u"null")
        cabineId_.clear();
    record_.reset();
    scanned_.reset();
    completion_.reset();
    receipt_.reset();
    completionDialog_ = false;
    clearNotice();
    pressed_ = QStringLiteral("action");
    pressedTicket_.clear();
    cashHanded_ = false;
    busy_ = false;
    restoring_ = true;
    code_.clear();
    ++listGeneration_;
    pending_.clear();
    total_ = 0;
    listError_.clear();
    listLoading_ = false;
    checkingBeneficiary_ = false;
    // Noted before dialog_ is emptied, and the signal goes out only after the reset and restore().
    // The operation it wakes then finds the new key in place and stops at its current(key) test.
    const bool waiting = !dialog_.isEmpty();
    dialog_.clear();
    // Must follow the resets above: it may set the record, the code, the handed mark and a notice,
    // which they would erase.
    restore();
    Q_EMIT changed();
    Q_EMIT pendingChanged();
    // An operation waiting for a dialog ends: its context is gone.
    if (waiting)
        Q_EMIT dialogAnswered(false);
    // The list of the new context once its record is read.
    QTimer::singleShot(0, this, [this, key] {
        // If the context has moved again before this runs, this call does nothing: the later
        // change queued its own.
        if (current(key))
            refreshPending();
    });
}

void CabineWithdrawScreenState::restore()
{
    if (actorId_.isEmpty() || cabineId_.isEmpty() || !preferences_) {
        restoring_ = false;
        return;
    }
    const std::optional<QString> stored = preferences_->stringValue(recordKey(actorId_, cabineId_));
    // Lowered before the text is examined, so that an unreadable or foreign record also ends the
    // restoring state.
    restoring_ = false;
    if (!stored)
        return;
    const std::optional<OrderedJson> parsed = OrderedJson::parse(stored->toUtf8());
    if (!parsed || !parsed->isObject()) {
        // Left in the store for a responsible person to look at.
        say(QStringLiteral(
                "Le suivi de la remise ne peut pas être relu. Contactez un responsable avant de remettre des espèces."),
            QStringLiteral("action"));
        return;
    }
    // The record must itself name this actor and cash point; the store key alone is not enough.
    if (textOf(*parsed, u"actor_id") != actorId_ || textOf(*parsed, u"agency_id") != cabineId_)
        return;
    record_ = *parsed;
    code_ = textOf(*parsed, u"ticket_code");
    // Only a record in the submitted phase brings the mark back. One in the claimed phase starts
    // unmarked.
    cashHanded_ = textOf(*parsed, u"phase") == submittedPhase;
}

bool CabineWithdrawScreenState::save(OrderedJson record)
{
    // The key comes from the record, not from the current members, so a record made before a
    // context change is still written under its own pair.
    const QString actor = textOf(record, u"actor_id");
    const QString cabine = textOf(record, u"agency_id");
    const QString key = recordKey(actor, cabine);
    const QString json = QString::fromUtf8(record.serialize());
    // Read back: a request depending on this phase goes out only once the
    // phase is known to be kept.
    if (!preferences_ || !preferences_->setString(key, json) || preferences_->stringValue(key) != json)
        return false;
    // A record of another pair is stored but not shown.
    if (actor == actorId_ && cabine == cabineId_)
        record_ = std::move(record);
    Q_EMIT changed();
    return true;
}

bool CabineWithdrawScreenState::clear(const QString &actor, const QString &cabine)
{
    // Its outcome is known: the next handover of the same ticket is another.
    if (preferences_ && holders_.client) {
        // Read before the removal below: the ticket code that identifies the handover to settle is
        // taken from the stored record. When no code is found, nothing is settled.
        const std::optional<OrderedJson> kept =
            OrderedJson::parse(preferences_->stringValue(recordKey(actor, cabine)).value_or(QString()).toUtf8());
        const QString code = kept ? textOf(*kept, u"ticket_code") : QString();
        if (!code.isEmpty())
            WriteDoor::settle(*holders_.client, handoverIntent(actor, cabine, code));
    }
    // The result only tells whether the store entry went. The record in memory is dropped either
    // way if it belongs to the current pair.
    const bool removed = preferences_ && preferences_->remove(recordKey(actor, cabine));
    if (actor == actorId_ && cabine == cabineId_)
        record_.reset();
    Q_EMIT changed();
    return removed;
}

void CabineWithdrawScreenState::setCode(const QString &text)
{
    // The test for equal text keeps a field that writes its value back from dismissing a refusal
    // that still applies.
    if (code_ == text || busy_)
        return;
    code_ = text;
    codeError_.clear();
    // Both sources of codeError() are emptied, since the refusal was about the previous text.
    outcome_->dismiss();
    Q_EMIT changed();
}

QString CabineWithdrawScreenState::noticePlace() const
{
    if (noticePlace_ != u"row")
        return noticePlace_;
    // A notice for ticket "A7" moves to "action" once a reload leaves only "B2" in the list;
    // otherwise it would have no row to show in. noticePlace_ itself is unchanged, so it returns
    // to the row if "A7" is listed again.
    for (const OrderedJson &row : pending_)
        if (textOf(row, u"ticket_code") == noticeTicket_)
            return noticePlace_;
    return QStringLiteral("action");
}

void CabineWithdrawScreenState::say(const QString &text, const QString &place, const QString &ticket, bool info)
{
    notice_ = text;
    noticePlace_ = place;
    noticeTicket_ = place == u"row" ? ticket : QString();
    noticeInfo_ = info;
}

void CabineWithdrawScreenState::clearNotice()
{
    notice_.clear();
    noticePlace_ = QStringLiteral("action");
    noticeTicket_.clear();
    noticeInfo_ = false;
    codeError_.clear();
    // A money step still running keeps its outcome.
    if (!outcome_->busy())
        outcome_->dismiss();
}

void CabineWithdrawScreenState::press(const QString &place, const QString &ticket)
{
    // Pressing another button during an operation must not redirect that operation's notice.
    if (busy_)
        return;
    pressed_ = place;
    pressedTicket_ = place == u"row" ? ticket : QString();
}

ZorvaneQrIdentity CabineWithdrawScreenState::scannedIdentity() const
{
    return scanned_ && scanned_->hasIdentity() ? *scanned_->identity() : ZorvaneQrIdentity();
}

void CabineWithdrawScreenState::setCashHanded(bool handed)
{
    if (cashHanded_ == handed || busy_)
        return;
    cashHanded_ = handed;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::setPageActive(bool active)
{
    // Setting the same value again returns here, so it does not start another load of the list.
    if (pageActive_ == active)
        return;
    pageActive_ = active;
    Q_EMIT changed();
    // Back in front: the list as it is now rather than at the next tick.
    if (active)
        refreshTick();
}

void CabineWithdrawScreenState::takeScan(const ZorvaneQrPayload &payload)
{
    // A ticket already taken over must be ended before another can be scanned.
    if (busy_ || record_)
        return;
    // A ticket scan replaces the typed code. Any other QR only sets the error and leaves an
    // earlier scan or code in place.
    if (ticketCodeOf(payload)) {
        scanned_ = payload;
        code_.clear();
        clearNotice();
    } else {
        codeError_ = QStringLiteral("Scannez le ticket de retrait, pas le QR personnel du client.");
    }
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> CabineWithdrawScreenState::pin(QString title, QString subtitle)
{
    // Both refusals return nullopt: no PIN defined, which leaves a notice, and a cancelled dialog,
    // which leaves none. Callers need only stop.
    if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        say(QStringLiteral("Définissez votre PIN personnel de caissier avant de poursuivre."), pressed_, pressedTicket_);
        Q_EMIT changed();
        co_return std::nullopt;
    }
    std::optional<QString> entered = co_await askPin_(std::move(title), std::move(subtitle));
    // No member is touched after the wait, because the object may be gone by then. Testing the
    // alive flag is left to the caller.
    co_return entered;
}

void CabineWithdrawScreenState::showCompletion(const OrderedJson &answer, bool dialog)
{
    completion_ = answer;
    completionKey_ = heldKey_.value_or(QString());
    receipt_.reset();
    const OrderedJson receipt = answer.value(u"receipt");
    // A receipt is kept only if it belongs to this ticket: with ticket_id "T5" and operation_id
    // "T4" the completion shows without one.
    if (receipt.isObject() && textOf(receipt, u"operation_id") == textOf(answer, u"ticket_id"))
        receipt_ = CashOperationReceipt::fromJson(receipt, CashReceiptKind::Withdrawal, CashReceiptLocation::Cabine);
    // Busy stays on while the receipt dialog is open.
    completionDialog_ = dialog;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::completionClosed()
{
    // A repeated close must not lower busy_ for an operation started since.
    if (!completionDialog_)
        return;
    completionDialog_ = false;
    busy_ = false;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::anotherTicket()
{
    completion_.reset();
    receipt_.reset();
    completionDialog_ = false;
    scanned_.reset();
    code_.clear();
    clearNotice();
    cashHanded_ = false;
    // Lowered here as well, because with completionDialog_ off a later completionClosed() returns
    // at once.
    busy_ = false;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::reloadCabine()
{
    if (!holders_.wallet)
        return;
    // The lambda captures nothing and takes the pointer as a parameter: captures would die with
    // the temporary lambda at the first suspension, while parameters are copied into the
    // coroutine. A failed reload is swallowed and reported nowhere.
    [](QPointer<WalletProvider> wallet) -> QCoro::Task<void> {
        try {
            if (wallet)
                co_await wallet->desk()->loadCabineDashboard(true);
        } catch (...) {
        }
    }(holders_.wallet);
}

// A QCoro task begins at the call that creates it, so it has already run to its first wait when it
// arrives here. Dropping the handle does not cancel it.
void CabineWithdrawScreenState::start(QCoro::Task<void> task)
{
    // The tasks catch everything themselves; the handle only needs to live
    // as long as the call.
    Q_UNUSED(task);
}

void CabineWithdrawScreenState::claim()
{
    // Comes before the task so that its notices already know their place.
    press(QStringLiteral("action"));
    start(claimTask());
}

void CabineWithdrawScreenState::claimRow(int index)
{
    // The index comes from the screen and may be older than the list, so it is checked against the
    // rows held now.
    if (busy_ || listLoading_ || index < 0 || index >= int(pending_.size()))
        return;
    // A copy, since a reload can replace pending_ while the claim waits.
    const OrderedJson row = pending_.at(std::size_t(index));
    // Dropped so that a scan and the row's code cannot name two different tickets.
    scanned_.reset();
    code_ = textOf(row, u"ticket_code");
    press(QStringLiteral("row"), code_);
    Q_EMIT changed();
    if (textOf(row, u"payout_kind") == beneficiaryKind)
        start(claimTask(row));
    else
        start(claimTask());
}

void CabineWithdrawScreenState::reviewRow(int index)
{
    if (busy_ || index < 0 || index >= int(pending_.size()))
        return;
    const OrderedJson row = pending_.at(std::size_t(index));
    press(QStringLiteral("row"), textOf(row, u"ticket_code"));
    // true selects the manager's path, which works from the row alone and needs no record.
    start(reviewTask(row, true));
}

void CabineWithdrawScreenState::submitReview()
{
    if (!record_)
        return;
    const OrderedJson ticket = record_->value(u"ticket");
    press(QStringLiteral("action"));
    // A record whose ticket is not an object starts nothing.
    if (ticket.isObject())
        start(reviewTask(ticket, false));
}

void CabineWithdrawScreenState::release()
{
    press(QStringLiteral("release"));
    start(releaseTask());
}

void CabineWithdrawScreenState::refreshPending()
{
    start(loadPendingTask(false));
}

void CabineWithdrawScreenState::morePending()
{
    start(loadPendingTask(true));
}

void CabineWithdrawScreenState::refreshTick()
{
    // Also called when the page comes back to the front, so these tests cover both the timer and
    // that return.
    if (pageActive_ && !record_ && !completion_ && !busy_)
        refreshPending();
}

// ---- dialogs ---------------------------------------------------------------------------

QCoro::Task<bool> CabineWithdrawScreenState::ask(QString dialog)
{
    dialog_ = dialog;
    dialogKey_ = heldKey_.value_or(QString());
    ++dialogSequence_;
    Q_EMIT changed();
    // The object may be destroyed during the wait, so the members are reached through this pointer
    // afterwards.
    QPointer<CabineWithdrawScreenState> self(this);
    const bool answered = co_await qCoro(this, &CabineWithdrawScreenState::dialogAnswered);
    if (self) {
        // The answer methods have already emptied dialog_. The comparison avoids closing a
        // different dialog opened in the meantime.
        if (self->dialog_ == dialog)
            self->dialog_.clear();
        Q_EMIT self->changed();
    }
    co_return answered;
}

void CabineWithdrawScreenState::answerBeneficiary(const QString &code, const QString &documentType,
                                                  const QString &last4)
{
    // A late answer, after the wait has ended or another dialog has opened, is ignored.
    if (dialog_ != u"beneficiary")
        return;
    beneficiaryCheck_.reset();
    if (dialogCurrent())
        beneficiaryCheck_ = BeneficiaryCheck{code, documentType, last4};
    // Emptied before the signal, because the waiting operation can resume inside the emit and open
    // its next dialog, which a later clear would erase.
    dialog_.clear();
    Q_EMIT dialogAnswered(beneficiaryCheck_.has_value());
}

void CabineWithdrawScreenState::answerRelease(const QString &reason)
{
    if (dialog_ != u"release")
        return;
    // A reason made only of spaces counts as a cancelled dialog: "  " ends the release before the
    // PIN.
    const bool answered = dialogCurrent() && !reason.trimmed().isEmpty();
    releaseReason_ = answered ? reason.trimmed() : QString();
    dialog_.clear();
    Q_EMIT dialogAnswered(answered);
}

void CabineWithdrawScreenState::answerReview(const QString &action, const QString &note)
{
    if (dialog_ != u"review")
        return;
    // The action is required and the note is optional. A note of spaces is passed on as no note
    // rather than as an empty text.
    const bool answered = dialogCurrent() && !action.isEmpty();
    reviewAction_ = answered ? action : QString();
    reviewDecisionNote_.reset();
    if (answered && !note.trimmed().isEmpty())
        reviewDecisionNote_ = note.trimmed();
    dialog_.clear();
    Q_EMIT dialogAnswered(answered);
}

void CabineWithdrawScreenState::dialogClosed()
{
    // Ending the wait with false makes releaseTask() and reviewSteps() return before the PIN is
    // asked.
    endDialogWaitAfterClose(this, &dialog_, &dialogSequence_, [this] { Q_EMIT dialogAnswered(false); });
}

void CabineWithdrawScreenState::beginHandover()
{
    press(QStringLiteral("action"));
    // The handle ends with this method while the coroutine runs on, as in start().
    QCoro::Task<void> running = beginHandoverTask();
    Q_UNUSED(running);
}

void CabineWithdrawScreenState::finish()
{
    // Places the notices of the final confirmation under the view's buttons, unless an operation
    // is already running.
    press(QStringLiteral("action"));
    QCoro::Task<void> running = finishTask();
    Q_UNUSED(running);
}
