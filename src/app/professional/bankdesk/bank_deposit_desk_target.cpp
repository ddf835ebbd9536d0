// Who the bank deposit credits: the account number or code resolved, the
// scan, and a customer's request taken up.

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_deposit_desk_internal.h"

// ---- the target -----------------------------------------------------------------------

void BankDepositDesk::resolve()
{
    QCoro::Task<void> running = resolveTask();
    Q_UNUSED(running);
}

// Asks the service which account the input names and stores the verified result. A given qrData
// replaces the typed text, and success is announced only with a successLabel, so the resolution
// made during a submission stays quiet.
QCoro::Task<void> BankDepositDesk::resolveTask(std::optional<QString> qrData, std::optional<QString> successLabel)
{
    if (!canCreateDeposit() || !holders_.wallet)
        co_return;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        co_return;
    const int generation = draftGeneration_;
    const QString currencyCode = currency_;
    // Numbers the resolutions so that the newest wins. If the first takes 1 and a second takes 2
    // while it waits, the first resumes, finds 2 and leaves the state alone.
    const int counter = ++resolutionCounter_;
    const QString typed = customer_;
    const QString input = qrData ? *qrData : customerInputForResolution();
    if (input.isEmpty())
        co_return;
    const std::optional<QString> reference = bankCashReference(input);
    if (!reference) {
        refuseAt(QStringLiteral("customer"), depositDeskFifteenDigits);
        co_return;
    }
    const bool root = isRoot();
    resolving_ = true;
    // The former target goes before the question is asked. A refusal or a failure then leaves no
    // account behind that a submission could credit.
    target_.reset();
    targetIdentity_ = ZorvaneQrIdentity();
    resolvedReference_.reset();
    Q_EMIT changed();
    QPointer<BankDepositDesk> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    std::optional<QString> actor = actorId();
    QCoro::Task<std::optional<OrderedJson>> asking =
        wallet->desk()->resolveBankCashTarget(currencyCode, actor, input, *reference);
    const std::optional<OrderedJson> answer = co_await std::move(asking);
    // The answer is used only if the actor, draft, counter and typed text are those of the
    // question. A teller must also still hold an assignment, a condition that does not apply to a
    // Root.
    if (!self || !actorCurrent(e) || draftGeneration_ != generation || resolutionCounter_ != counter
        || customer_ != typed || (!root && !hasTellerAssignment()))
        co_return;
    resolving_ = false;
    Q_EMIT changed();
    if (!answer) {
        const QString error = wallet ? wallet->errorText() : QString();
        refuseAt(QStringLiteral("customer"), error.isEmpty() ? QStringLiteral("Verification impossible") : error);
        co_return;
    }
    const BankCashResolution checked = checkBankCashResolution(*answer, input);
    if (!checked.refusal.isEmpty()) {
        refuseAt(QStringLiteral("customer"), checked.refusal);
        co_return;
    }
    target_ = checked.target;
    targetIdentity_ = checked.identity;
    forgetRefusal(u"customer");
    resolvedReference_ = *reference;
    // The field now shows the verified account number in place of what was typed or scanned. The
    // input and the number it led to are remembered as a pair, so they must be written together.
    customer_ = checked.identity.accountNumber();
    rememberedQr_ = input;
    rememberedNumber_ = checked.identity.accountNumber();
    Q_EMIT changed();
    if (successLabel)
        say(*successLabel, OperationFeedbackTone::Success);
}

// Notes the epoch and the draft generation under which the scan begins, for takeScan to compare.
// No scan starts while a customer's request is taken up, since the request already names the
// account.
bool BankDepositDesk::startScan()
{
    if (!canCreateDeposit() || request_ || busy())
        return false;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        return false;
    scan_ = std::make_pair(e, draftGeneration_);
    return true;
}

void BankDepositDesk::takeScan(const ZorvaneQrPayload &payload)
{
    // The exchange empties scan_, so one start serves one payload at most. A second payload, or
    // one from a draft since replaced, is ignored.
    const std::optional<std::pair<qint64, int>> started = std::exchange(scan_, std::nullopt);
    if (!started || !actorCurrent(started->first) || draftGeneration_ != started->second || !canCreateDeposit()
        || request_)
        return;
    // The previous customer is cleared before the code is examined, so a refused QR does not leave
    // the old account selected.
    clearTargetIdentity();
    customer_.clear();
    Q_EMIT changed();
    const QString raw = payload.raw().trimmed();
    if (!ZorvanePublicReference::isCurrentRecipient(raw)) {
        say(QStringLiteral("Demandez le QR à jour du compte à créditer ou saisissez son numéro Zorvane."),
            OperationFeedbackTone::Error);
        return;
    }
    std::optional<QString> qr = raw;
    std::optional<QString> label = QStringLiteral("Compte identifié");
    QCoro::Task<void> running = resolveTask(qr, label);
    Q_UNUSED(running);
}

// ---- the customers' requests ------------------------------------------------------------

void BankDepositDesk::openRequests()
{
    if (!hasTellerAssignment() || busy() || !holders_.client)
        return;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        return;
    // Remembers who opened the list. requestsClosed takes the value out again, so a second closing
    // does nothing and a row chosen under another actor is dropped.
    chooserEpoch_ = e;
    QPointer<BankDepositDesk> self(this);
    std::optional<QString> actor = actorId();
    std::optional<QString> channel = QStringLiteral("bank");
    QCoro::Task<std::vector<OrderedJson>> listing = requests().list(actor, std::nullopt, channel, true);
    chooser_->start(std::move(listing), [self, e]() { return self && self->actorCurrent(e); });
    Q_EMIT requestsShown();
}

void BankDepositDesk::requestsClosed()
{
    const std::optional<qint64> e = std::exchange(chooserEpoch_, std::nullopt);
    if (!e)
        return;
    const std::optional<OrderedJson> row = chooser_->chosen();
    if (!row || !actorCurrent(*e))
        return;
    QCoro::Task<void> running = takeRequestTask(*row, *e);
    Q_UNUSED(running);
}

// The row is taken by value because the coroutine still needs it after the caller has returned.
QCoro::Task<void> BankDepositDesk::takeRequestTask(OrderedJson row, qint64 e)
{
    if (!actorCurrent(e) || busy())
        co_return;
    const std::optional<OrderedJson> assignment = tellerDepositAssignment();
    const QString branchId = textOf(row, u"branch_id");
    bool branchKnown = false;
    for (const OrderedJson &branch : depositBranches())
        branchKnown = branchKnown || (!branchId.isEmpty() && textOf(branch, u"branch_id") == branchId);
    // An empty fixed branch leaves the choice open to the bank's known branches. With a fixed
    // branch "A", a request for "B" is refused even if the bank has both.
    const QString fixed = assignedDepositBranchId();
    const OrderedJson number = row.value(u"target_account_number");
    const std::optional<QString> account = publishedZorvaneAccountNumber(number);
    const OrderedJson currencyValue = row.value(u"currency");
    const QString code = currencyValue.isString() ? currencyValue.toString() : QString();
    // The whole request is judged before the draft is touched, so a refused one leaves the
    // teller's current entries as they were.
    const bool accepted = isTrue(row, u"can_submit") && assignment
                          && textOf(row, u"bank_id") == textOf(*assignment, u"bank_id") && branchKnown
                          && (fixed.isEmpty() || fixed == branchId) && account && (code == u"USD" || code == u"CDF")
                          && !textOf(row, u"request_id").trimmed().isEmpty();
    if (!accepted) {
        say(depositDeskRequestRefused, OperationFeedbackTone::Error);
        co_return;
    }
    // Clearing comes first, otherwise it would wipe the values copied from the request below.
    // customer_ must in turn be set before resolveTask, which reads it.
    clearDraftForRequest();
    request_ = row;
    chosenBranchId_ = branchId;
    currency_ = code;
    customer_ = *account;
    amount_ = cashDepositRequestAmount(row);
    const OrderedJson noteValue = row.value(u"notes");
    notes_ = noteValue.isString() ? noteValue.toString() : QString();
    Q_EMIT changed();
    if (scope_.setTab)
        scope_.setTab(depositTab);
    QCoro::Task<void> resolving = resolveTask();
    co_await std::move(resolving);
}
