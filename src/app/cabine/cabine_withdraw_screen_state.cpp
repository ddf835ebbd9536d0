/*
 * Drives a withdrawal ticket through claim, handover and payment, keeping one JSON record whose
 * phase moves from claim to claimed, handover_started and payment_submitted. The three tasks
 * advance it through save(), which stores the new phase before record_ changes. Work is bound to a
 * context key built from session and cash point: followContext() resets the state and reloads the
 * stored record when that key changes, and a task resuming from a wait checks the key before going
 * on. A paid answer goes through clear() and showCompletion(), which leaves busy_ set while the
 * completion dialog is open.
 */
#include "cabine/cabine_withdraw_screen_state.h"

#include "auth/auth_provider.h"
#include "cash/cash_ticket_service.h"
#include "cash/withdrawal_records.h"
#include "client/core/wallet_exception.h"
#include "client/records/cabine_dashboard.h"
#include "platform/preferences_store.h"
#include "shell/wallet_app.h"
#include "wallet/wallet_desk.h"
#include "wallet/wallet_provider.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

const QString recordPrefix = QStringLiteral("zorvane_cabine_cash_v1:");
const QString withdrawalPrefix = QStringLiteral("ZORVANE:WITHDRAWAL:");
const QString claimPhase = QStringLiteral("claim");
const QString claimedPhase = QStringLiteral("claimed");
const QString startedPhase = QStringLiteral("handover_started");
const QString submittedPhase = QStringLiteral("payment_submitted");
const QString beneficiaryKind = QStringLiteral("beneficiary");

const QString unknownText =
    QStringLiteral("Le statut n’est pas confirmé. Reprenez le même ticket avant toute nouvelle remise.");
const QString notConfirmedText = QStringLiteral("Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce.");
const QString againText = QStringLiteral(" Ne remettez pas une seconde fois les espèces. Reprenez ce même ticket.");
const QString pinSubtitle =
    QStringLiteral("Votre PIN de caissier. Le client a déjà autorisé son ticket avec son propre PIN.");

// A missing key reads as empty text, so callers cannot tell it from an empty value and treat both
// alike.
QString textOf(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value ? value->scalarText() : QString();
}

bool isTrue(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->toBool(false);
}

// Rethrows the stored exception to recover its type. Anything but a WalletException falls through
// to the "status not confirmed" text, because the outcome of the request is then unknown.
QString errorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (...) {
    }
    return unknownText;
}

// Returns nullopt for a failure that is not a WalletException; claimTask() then does not count it
// as a refusal and keeps the record.
std::optional<int> statusOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.statusCode();
    } catch (...) {
    }
    return std::nullopt;
}

// Recognises the two error codes that send the cashier to the list, where the beneficiary's
// identity is checked. claimTask() then shows that instruction instead of the error's own message.
bool beneficiaryRefusal(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.hasErrorCode(u"withdrawal_beneficiary_identity_required")
            || error.hasErrorCode(u"withdrawal_beneficiary_code_invalid");
    } catch (...) {
    }
    return false;
}

} // namespace

// Takes its collaborators from the running app. Without one, preferences_ is null, so save() fails
// and no claim request can go out.
CabineWithdrawScreenState::CabineWithdrawScreenState(QObject *parent)
    : CabineWithdrawScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          WalletApp::current() ? WalletApp::current()->preferences() : nullptr, parent)
{
}

CabineWithdrawScreenState::CabineWithdrawScreenState(PaymentHolders holders, PinAsk askPin,
                                                     PreferencesStore *preferences, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), preferences_(preferences)
{
    // Every context change reported by the holders goes through followContext(). The direct call
    // below does the first load: heldKey_ is still empty, so it runs the full reset and restore().
    holders_.listen(this, [this] { followContext(); });
    followContext();
}

CabineWithdrawScreenState::~CabineWithdrawScreenState()
{
    *alive_ = false;
}

// Built on first use and then reused. holders_.client is dereferenced here, so it must be set
// before a task reaches its request.
CashTicketService &CabineWithdrawScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<CashTicketService>(*holders_.client);
    return *service_;
}

// One entry exists per cashier and cash point, so two cashiers sharing a device do not see each
// other's record, and a cashier has one stored handover per cash point.
QString CabineWithdrawScreenState::recordKey(const QString &actorId, const QString &cabineId)
{
    return recordPrefix + actorId + u':' + cabineId;
}

QString CabineWithdrawScreenState::newKey()
{
    // Milliseconds scaled to microseconds, so the last three digits are zeros. With 1700000000000
    // ms and a random value of 255 the key is "cash-1700000000000000-ff".
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    const quint32 random = QRandomGenerator::system()->generate();
    return QStringLiteral("cash-%1-%2").arg(micros).arg(random, 0, 16);
}

// Spaces around the text and after the prefix are dropped: " zorvane:withdrawal: AB12 " gives
// "AB12". Another prefix, or nothing after it, gives nullopt, which takeScan() reports as the
// wrong QR.
std::optional<QString> CabineWithdrawScreenState::ticketCodeOf(const ZorvaneQrPayload &payload)
{
    const QString raw = payload.raw().trimmed();
    if (!raw.startsWith(withdrawalPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString code = raw.mid(withdrawalPrefix.size()).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

QString CabineWithdrawScreenState::contextKey() const
{
    const PaymentSession session = holders_.session();
    QString cabine;
    if (holders_.wallet) {
        // The selected cash point comes first; the loaded dashboard's agency_id stands in only
        // when nothing is selected.
        cabine = holders_.wallet->desk()->selectedCabineIdText();
        if (cabine.isEmpty() && holders_.wallet->desk()->cabineDashboard())
            cabine = textOf(holders_.wallet->desk()->cabineDashboard()->structure(), u"agency_id");
    }
    // Empty parts are written as "null" to stay visible in the key. followContext() has to turn
    // that word back into an empty cash point id.
    auto part = [](const QString &text) { return text.isEmpty() ? QStringLiteral("null") : text; };
    // User 7 of type "agent", unlocked, at cash point 12, with no account and version 3 gives
    // "7|agent|false|12|null|3". followContext() reads the cash point by its position, so the
    // order of the parts matters.
    return QStringList{part(session.signedIn ? session.userId : QString()), part(session.userType),
                       session.locked ? QStringLiteral("true") : QStringLiteral("false"), part(cabine),
                       part(session.account), QString::number(session.accountVersion)}
        .join(u'|');
}

// Compares the key with both the held one and a freshly computed one, so a change not yet seen by
// followContext() also counts. A locked or otherwise unusable session fails even if the key is the
// same.
bool CabineWithdrawScreenState::current(const QString &key) const
{
    return heldKey_ && *heldKey_ == key && key == contextKey() && holders_.session().usable();
}

void CabineWithdrawScreenState::followContext()
{
    const QString key = contextKey();
    // Same cashier, cash point and account: the work in progress is kept and only the view is
    // refreshed. Without this return, each holder notification would wipe a scan or a typed code.
    if (heldKey_ && *heldKey_ == key) {
        Q_EMIT changed();
        return;
    }
    heldKey_ = key;
    const PaymentSession session = holders_.session();
    actorId_ = session.usable() ? session.userId : QString();
    // Sections count from zero, so 3 is the fourth part: "7|agent|false|12|null|3" yields "12".
    cabineId_ = key.section(u'|', 3, 3);
    if (cabineId_ == u"null")
        cabineId_.clear();
    record_.reset();
    scanned_.reset();
    completion_.reset();
    receipt_.reset();
    completionDialog_ = false;
    notice_.clear();
    cashHanded_ = false;
    // A task started under the old key no longer releases busy_ when it ends, since it compares
    // its key with heldKey_ first. The flag is therefore released here for the new context.
    busy_ = false;
    restoring_ = true;
    code_.clear();
    restore();
    Q_EMIT changed();
}

// Reloads an interrupted handover. With no cashier, cash point or store there is nothing to look
// up, and an absent entry simply leaves the screen at ticket entry.
void CabineWithdrawScreenState::restore()
{
    if (actorId_.isEmpty() || cabineId_.isEmpty() || !preferences_) {
        restoring_ = false;
        return;
    }
    const std::optional<QString> stored = preferences_->stringValue(recordKey(actorId_, cabineId_));
    restoring_ = false;
    if (!stored)
        return;
    const std::optional<OrderedJson> parsed = OrderedJson::parse(stored->toUtf8());
    if (!parsed || !parsed->isObject()) {
        // Left in the store for a responsible person to look at.
        notice_ = QStringLiteral(
            "Le suivi de la remise ne peut pas être relu. Contactez un responsable avant de remettre des espèces.");
        return;
    }
    // The ids inside the record must match the key it was read under; a record naming another
    // cashier or cash point is ignored without a notice and stays in the store.
    if (textOf(*parsed, u"actor_id") != actorId_ || textOf(*parsed, u"agency_id") != cabineId_)
        return;
    record_ = *parsed;
    code_ = textOf(*parsed, u"ticket_code");
    // In the submitted phase the cashier had already confirmed the cash, so the box comes back
    // ticked. In earlier phases it must be ticked again.
    cashHanded_ = textOf(*parsed, u"phase") == submittedPhase;
}

// The key comes from the record's own ids, not from the current members, so the entry lands under
// its own cashier and cash point. On false, record_ keeps its previous phase and callers must not
// send their request.
bool CabineWithdrawScreenState::save(OrderedJson record)
{
    const QString actor = textOf(record, u"actor_id");
    const QString cabine = textOf(record, u"agency_id");
    const QString key = recordKey(actor, cabine);
    const QString json = QString::fromUtf8(record.serialize());
    // Read back: a request depending on this phase goes out only once the
    // phase is known to be kept.
    if (!preferences_ || !preferences_->setString(key, json) || preferences_->stringValue(key) != json)
        return false;
    // The screen's copy changes only if the record still belongs to the cashier and cash point on
    // display.
    if (actor == actorId_ && cabine == cabineId_)
        record_ = std::move(record);
    Q_EMIT changed();
    return true;
}

// Takes the ids captured when the task started, so it removes that ticket's entry even if the
// screen has since moved to another cashier, whose record_ is then left alone.
bool CabineWithdrawScreenState::clear(const QString &actor, const QString &cabine)
{
    const bool removed = preferences_ && preferences_->remove(recordKey(actor, cabine));
    if (actor == actorId_ && cabine == cabineId_)
        record_.reset();
    Q_EMIT changed();
    return removed;
}

// The recorded code wins over a scan, and a scan over typed text. A retry therefore sends the code
// its idempotency key was made for, whatever the entry field now holds.
QString CabineWithdrawScreenState::ticketCode() const
{
    if (record_) {
        const QString stored = textOf(*record_, u"ticket_code").trimmed();
        if (!stored.isEmpty())
            return stored;
    }
    if (scanned_) {
        const std::optional<QString> scanned = ticketCodeOf(*scanned_);
        if (scanned)
            return *scanned;
    }
    return code_.trimmed();
}

QString CabineWithdrawScreenState::view() const
{
    if (restoring_)
        return QStringLiteral("restoring");
    if (cabineId_.isEmpty())
        return QStringLiteral("no_cabine");
    // Tested before the record, because a finished ticket has had its record cleared and would
    // otherwise show as "entry".
    if (completion_)
        return QStringLiteral("completion");
    // A record still in the claim phase has no confirmed ticket, so the screen stays on entry,
    // where the claim can be retried.
    if (!record_ || textOf(*record_, u"phase") == claimPhase)
        return QStringLiteral("entry");
    const OrderedJson *ticket = record_->find(u"ticket");
    if (ticket && ticket->isObject())
        return QStringLiteral("summary");
    return QString();
}

QString CabineWithdrawScreenState::cabineName() const
{
    if (holders_.wallet && holders_.wallet->desk()->cabineDashboard()) {
        const QString name = textOf(holders_.wallet->desk()->cabineDashboard()->structure(), u"agency_name");
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Cabine sélectionnée");
}

QString CabineWithdrawScreenState::phase() const
{
    return record_ ? textOf(*record_, u"phase") : QString();
}

void CabineWithdrawScreenState::setCode(const QString &text)
{
    // Ignored while a task runs, so the field cannot drift from the ticket being processed.
    if (code_ == text || busy_)
        return;
    code_ = text;
    Q_EMIT changed();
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

QString CabineWithdrawScreenState::reviewStatus() const
{
    if (!record_)
        return QString();
    const OrderedJson ticket = record_->value(u"ticket");
    return textOf(ticket, u"cash_review_status");
}

QString CabineWithdrawScreenState::beneficiaryLine() const
{
    if (!record_)
        return QString();
    const OrderedJson ticket = record_->value(u"ticket");
    if (textOf(ticket, u"payout_kind") != beneficiaryKind)
        return QString();
    return QStringLiteral("Bénéficiaire vérifié : ") + textOf(ticket, u"beneficiary_name");
}

QVariantList CabineWithdrawScreenState::amountRows() const
{
    if (!record_)
        return {};
    // Works on a local copy: the channel and the renamed fee field serve only the row builder and
    // must not reach the stored record.
    OrderedJson ticket = record_->value(u"ticket");
    if (!ticket.isObject())
        return {};
    ticket.set(QStringLiteral("channel"), QStringLiteral("cabine"));
    ticket.set(QStringLiteral("fee_snapshot"), ticket.value(u"fee_allocation"));
    return Withdrawal::amountRowList(ticket);
}

QString CabineWithdrawScreenState::completionTitle() const
{
    return completion_ && isTrue(*completion_, u"already_completed") ? QStringLiteral("Ce ticket était déjà payé")
                                                                      : QStringLiteral("Remise enregistrée");
}

// An amount of 5000 in "XAF" reads "5000 XAF". Without an amount in the answer the text is empty,
// not a lone currency.
QString CabineWithdrawScreenState::completionAmount() const
{
    if (!completion_ || !completion_->contains(u"amount"))
        return QString();
    return textOf(*completion_, u"amount") + u' ' + textOf(*completion_, u"currency");
}

// Compares with the context in which the ticket was completed, so the result stops counting as
// current once the cashier, cash point or session changes.
bool CabineWithdrawScreenState::completionCurrent() const
{
    return completion_ && current(completionKey_);
}

void CabineWithdrawScreenState::takeScan(const ZorvaneQrPayload &payload)
{
    // Once a record exists its ticket must be settled first, so a new scan cannot replace it.
    if (busy_ || record_)
        return;
    if (ticketCodeOf(payload)) {
        scanned_ = payload;
        // Clears the typed code so the field does not show a different ticket from the scanned
        // one.
        code_.clear();
    } else {
        notice_ = QStringLiteral("Scannez le ticket de retrait, pas le QR personnel du client.");
    }
    Q_EMIT changed();
}

// Returns nullopt when no transaction PIN is set, with a notice, or when the ask yields none.
// Callers stop there without sending anything.
QCoro::Task<std::optional<QString>> CabineWithdrawScreenState::pin(QString title)
{
    if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        notice_ = QStringLiteral("Définissez votre PIN personnel de caissier avant de poursuivre.");
        Q_EMIT changed();
        co_return std::nullopt;
    }
    std::optional<QString> entered = co_await askPin_(std::move(title), pinSubtitle);
    // No member is touched after the wait, because the screen may have been destroyed meanwhile;
    // callers test their alive copy first.
    co_return entered;
}

void CabineWithdrawScreenState::showCompletion(const OrderedJson &answer)
{
    completion_ = answer;
    completionKey_ = heldKey_.value_or(QString());
    receipt_.reset();
    const OrderedJson receipt = answer.value(u"receipt");
    // The receipt is kept only if its operation_id equals the answer's ticket_id, so a receipt for
    // a different operation is not offered with this ticket.
    if (receipt.isObject() && textOf(receipt, u"operation_id") == textOf(answer, u"ticket_id"))
        receipt_ = CashOperationReceipt::fromJson(receipt, CashReceiptKind::Withdrawal, CashReceiptLocation::Cabine);
    // Busy stays on while the receipt dialog is open.
    completionDialog_ = true;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::completionClosed()
{
    // The guard makes a repeated close harmless: without it, a late second call could release
    // busy_ under a newer task.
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
    notice_.clear();
    cashHanded_ = false;
    busy_ = false;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::reloadCabine()
{
    if (!holders_.wallet)
        return;
    // The wallet is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would die with this temporary lambda at the first suspension. A failed
    // refresh is ignored, as it does not change the payment's outcome.
    [](QPointer<WalletProvider> wallet) -> QCoro::Task<void> {
        try {
            if (wallet)
                co_await wallet->desk()->loadCabineDashboard(true);
        } catch (...) {
        }
    }(holders_.wallet);
}

void CabineWithdrawScreenState::claim()
{
    // A QCoro task starts at once and keeps running after its Task object is dropped. Nobody
    // receives its exceptions, so claimTask() turns failures into a notice itself.
    QCoro::Task<void> running = claimTask();
    Q_UNUSED(running);
}

void CabineWithdrawScreenState::beginHandover()
{
    QCoro::Task<void> running = beginHandoverTask();
    Q_UNUSED(running);
}

void CabineWithdrawScreenState::finish()
{
    QCoro::Task<void> running = finishTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabineWithdrawScreenState::claimTask()
{
    if (busy_ || cabineId_.isEmpty() || actorId_.isEmpty())
        co_return;
    // This copy of the flag outlives the screen. After each wait it must be read before any
    // member, since the destructor may have run.
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    const QString code = ticketCode();
    if (code.isEmpty()) {
        notice_ = QStringLiteral("Scannez ou saisissez le code du ticket autorisé par le client.");
        Q_EMIT changed();
        co_return;
    }
    // A beneficiary ticket is taken over from the list, where its identity
    // check is made; a typed or scanned code takes a standard ticket.
    const bool beneficiary = record_ && textOf(*record_, u"payout_kind") == beneficiaryKind;
    busy_ = true;
    notice_.clear();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        if (beneficiary)
            throw WalletException(QStringLiteral(
                "Choisissez ce retrait dans la liste pour vérifier l’identité du bénéficiaire et son code secret."));
        std::optional<QString> entered = co_await pin(QStringLiteral("Prendre en charge le ticket"));
        if (!*alive || !entered || !current(key)) {
            // A cancelled PIN in the same context releases busy_. If the context changed,
            // followContext() has already reset it.
            if (*alive && current(key)) {
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // An existing record is reused with its key, so a retry after a lost answer reaches the
        // service as the same operation. Only a first attempt creates a key.
        OrderedJson record = record_.value_or(OrderedJson());
        if (!record_) {
            record = OrderedJson::object();
            record.set(QStringLiteral("actor_id"), actor);
            record.set(QStringLiteral("agency_id"), cabine);
            record.set(QStringLiteral("ticket_code"), code);
            record.set(QStringLiteral("phase"), claimPhase);
            record.set(QStringLiteral("key"), newKey());
        }
        if (!save(record))
            throw WalletException(unknownText);
        // save() emits changed() before returning, and a listener may react by changing the
        // context, so the key is checked again before the request.
        if (!current(key))
            co_return;
        const QString idempotency = textOf(record, u"key");
        OrderedJson answer = co_await service().cabine(actor, cabine, idempotency, *entered, code, std::nullopt, false);
        if (!*alive || !current(key))
            co_return;
        // The ticket was paid earlier: the record is dropped and the completion shown, so no
        // handover can start for it.
        if (isTrue(answer, u"already_completed")) {
            clear(actor, cabine);
            showCompletion(answer);
            co_return;
        }
        const QString review = textOf(answer, u"cash_review_status");
        // The answer must both carry a review state or ask for cash confirmation, and name a
        // ticket. A "pending" answer without a ticket_id is rejected, since finishTask() needs
        // that id.
        const bool accepted = (review == u"pending" || review == u"rejected"
                               || isTrue(answer, u"cash_confirmation_required"))
            && !textOf(answer, u"ticket_id").isEmpty();
        if (!accepted)
            throw WalletException(notConfirmedText);
        record.set(QStringLiteral("phase"), claimedPhase);
        record.set(QStringLiteral("ticket"), answer);
        record.set(QStringLiteral("ticket_id"), textOf(answer, u"ticket_id"));
        if (!save(record))
            throw WalletException(unknownText);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    if (failure) {
        const std::optional<int> status = statusOf(failure);
        // The service refused the claim: a later attempt makes a new record
        // and key. A time-out or a rate limit is temporary and keeps both.
        const bool refused = status && *status >= 400 && *status <= 499 && *status != 408 && *status != 429;
        if (refused && phase() == claimPhase)
            clear(actor, cabine);
        if (current(key))
            notice_ = beneficiaryRefusal(failure)
                ? QStringLiteral("Choisissez ce retrait dans la liste pour vérifier l’identité du bénéficiaire et son "
                                 "code secret.")
                : errorText(failure);
    }
    // Skipped when showCompletion() has opened the dialog, since completionClosed() releases the
    // flag then.
    if (heldKey_ && *heldKey_ == key && !completionDialog_)
        busy_ = false;
    Q_EMIT changed();
}

// Sends no request and asks for no PIN; it only stores that the handover has begun. If storing
// fails, the phase stays claimed and the notice tells the cashier to hold the cash.
QCoro::Task<void> CabineWithdrawScreenState::beginHandoverTask()
{
    if (busy_ || phase() != claimedPhase)
        co_return;
    const QString key = contextKey();
    busy_ = true;
    OrderedJson record = *record_;
    record.set(QStringLiteral("phase"), startedPhase);
    if (save(record))
        cashHanded_ = false;
    else
        notice_ = QStringLiteral("Le début de remise ne peut pas être conservé. Ne remettez pas encore les espèces.");
    if (heldKey_ && *heldKey_ == key)
        busy_ = false;
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> CabineWithdrawScreenState::finishTask()
{
    if (busy_ || !record_)
        co_return;
    // A submitted phase means an earlier confirmation may have reached the service. It can be sent
    // again without the box being ticked, under the same key and ticket.
    const bool resend = phase() == submittedPhase;
    if (!cashHanded_ && !resend)
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    std::exception_ptr failure;
    try {
        const QString title =
            resend ? QStringLiteral("Vérifier ce même règlement") : QStringLiteral("Confirmer les espèces remises");
        std::optional<QString> entered = co_await pin(title);
        if (!*alive || !entered || !current(key) || !record_)
            co_return;
        busy_ = true;
        notice_.clear();
        Q_EMIT changed();
        OrderedJson record = *record_;
        // Stored before the request, so that after a crash or a lost answer restore() brings the
        // screen back to resending this payment, not to a fresh handover.
        record.set(QStringLiteral("phase"), submittedPhase);
        if (!save(record))
            throw WalletException(unknownText);
        if (!current(key))
            co_return;
        const QString idempotency = textOf(record, u"key");
        const QString code = textOf(record, u"ticket_code");
        const QString ticketId = textOf(record, u"ticket_id");
        OrderedJson answer;
        // Beneficiary tickets have their own confirmation call. Standard ones use the claim's call
        // again, now with the ticket id and true as the last argument.
        if (textOf(record, u"payout_kind") == beneficiaryKind)
            answer = co_await service().confirmBeneficiaryHandover(actor, cabine, idempotency, *entered, code, ticketId);
        else
            answer = co_await service().cabine(actor, cabine, idempotency, *entered, code, ticketId, true);
        if (!*alive || !current(key))
            co_return;
        // Thrown before clear(), so the record stays in the submitted phase and the same payment
        // can be checked again later.
        if (isTrue(answer, u"cash_confirmation_required"))
            throw WalletException(
                QStringLiteral("La remise doit être vérifiée par un responsable avant une nouvelle confirmation."));
        clear(actor, cabine);
        reloadCabine();
        showCompletion(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    // Unlike a claim, no failure here removes the record, not even a 4xx: the cash may already be
    // with the customer. The added text warns against handing it over a second time.
    if (failure && current(key))
        notice_ = errorText(failure) + againText;
    if (heldKey_ && *heldKey_ == key && !completionDialog_)
        busy_ = false;
    Q_EMIT changed();
}
