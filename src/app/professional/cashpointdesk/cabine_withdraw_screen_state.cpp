#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"
#include "client/wallet/write_door.h"

#include "foundation/auth/auth_provider.h"
#include "personal/payments/payment_step_checks.h"
#include "personal/withdrawal/cash_ticket_service.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/wallet_exception.h"
#include "client/records/cabine_dashboard.h"
#include "platform/preferences_store.h"
#include "foundation/shell/dialog_wait.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QPointer>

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

using outcome_members::textOf;

// Whom a ticket pays: the relative who collects it, or the client, with the
// client's account number when the ticket gives it.
QString ticketClientText(const OrderedJson &ticket)
{
    QString who = textOf(ticket, u"payout_kind") == beneficiaryKind ? textOf(ticket, u"beneficiary_name")
                                                                     : textOf(ticket, u"customer_name");
    const QString account = ZorvaneAccountNumber::format(textOf(ticket, u"customer_account_number"));
    if (!account.isEmpty())
        who = who.isEmpty() ? account : who + QStringLiteral(" · ") + account;
    return who;
}

bool isTrue(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->toBool(false);
}

QString errorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return serviceMessageMoney(error.message());
    } catch (...) {
    }
    return unknownText;
}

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
    connect(outcome_, &MoneyStepOutcome::changed, this, &CabineWithdrawScreenState::changed);
    refreshTimer_.setInterval(15000);
    connect(&refreshTimer_, &QTimer::timeout, this, &CabineWithdrawScreenState::refreshTick);
    refreshTimer_.start();
    holders_.listen(this, [this] { followContext(); });
    followContext();
}

CabineWithdrawScreenState::~CabineWithdrawScreenState()
{
    *alive_ = false;
}

CashTicketService &CabineWithdrawScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<CashTicketService>(*holders_.client);
    return *service_;
}

QString CabineWithdrawScreenState::recordKey(const QString &actorId, const QString &cabineId)
{
    return recordPrefix + actorId + u':' + cabineId;
}

namespace {

// The handover of one ticket by this cashier at this cash point, as the
// write door keeps its one key ("cash-…") for the claim and every retry.
WriteRequest handoverIntent(const QString &actor, const QString &cabine, const QString &code)
{
    WriteRequest request;
    request.intent = QStringLiteral("cash-withdrawal-handover:") + actor + u':' + cabine + u':'
        + code.trimmed().toUpper();
    // "cash-", the time in microseconds, "-" and a 32-bit number in hexadecimal.
    request.keyForm = KeyForm::stampedHexNumber(QStringLiteral("cash-"));
    return request;
}

} // namespace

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
    return heldKey_ && *heldKey_ == key && key == contextKey() && holders_.session().usable();
}

void CabineWithdrawScreenState::followContext()
{
    const QString key = contextKey();
    if (heldKey_ && *heldKey_ == key) {
        Q_EMIT changed();
        return;
    }
    heldKey_ = key;
    const PaymentSession session = holders_.session();
    actorId_ = session.usable() ? session.userId : QString();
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
    const bool waiting = !dialog_.isEmpty();
    dialog_.clear();
    restore();
    Q_EMIT changed();
    Q_EMIT pendingChanged();
    // An operation waiting for a dialog ends: its context is gone.
    if (waiting)
        Q_EMIT dialogAnswered(false);
    // The list of the new context once its record is read.
    QTimer::singleShot(0, this, [this, key] {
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
    if (textOf(*parsed, u"actor_id") != actorId_ || textOf(*parsed, u"agency_id") != cabineId_)
        return;
    record_ = *parsed;
    code_ = textOf(*parsed, u"ticket_code");
    cashHanded_ = textOf(*parsed, u"phase") == submittedPhase;
}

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
    if (actor == actorId_ && cabine == cabineId_)
        record_ = std::move(record);
    Q_EMIT changed();
    return true;
}

bool CabineWithdrawScreenState::clear(const QString &actor, const QString &cabine)
{
    // Its outcome is known: the next handover of the same ticket is another.
    if (preferences_ && holders_.client) {
        const std::optional<OrderedJson> kept =
            OrderedJson::parse(preferences_->stringValue(recordKey(actor, cabine)).value_or(QString()).toUtf8());
        const QString code = kept ? textOf(*kept, u"ticket_code") : QString();
        if (!code.isEmpty())
            WriteDoor::settle(*holders_.client, handoverIntent(actor, cabine, code));
    }
    const bool removed = preferences_ && preferences_->remove(recordKey(actor, cabine));
    if (actor == actorId_ && cabine == cabineId_)
        record_.reset();
    Q_EMIT changed();
    return removed;
}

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
    if (completion_)
        return QStringLiteral("completion");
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
    if (code_ == text || busy_)
        return;
    code_ = text;
    codeError_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
}

QString CabineWithdrawScreenState::noticePlace() const
{
    if (noticePlace_ != u"row")
        return noticePlace_;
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
    if (!outcome_->busy())
        outcome_->dismiss();
}

void CabineWithdrawScreenState::press(const QString &place, const QString &ticket)
{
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
    OrderedJson ticket = record_->value(u"ticket");
    if (!ticket.isObject())
        return {};
    ticket.set(QStringLiteral("channel"), QStringLiteral("cabine"));
    ticket.set(QStringLiteral("fee_snapshot"), ticket.value(u"fee_allocation"));
    // The customer receives the cash; the cashier hands it out.
    QVariantList rows = Withdrawal::amountRowList(ticket);
    for (QVariant &row : rows) {
        QVariantMap line = row.toMap();
        if (line.value(QStringLiteral("label")).toString() == u"Espèces à recevoir") {
            line.insert(QStringLiteral("label"), QStringLiteral("Espèces à remettre"));
            row = line;
        }
    }
    return rows;
}

QString CabineWithdrawScreenState::completionTitle() const
{
    return completion_ && isTrue(*completion_, u"already_completed") ? QStringLiteral("Ce ticket était déjà payé")
                                                                      : QStringLiteral("Remise enregistrée");
}

QString CabineWithdrawScreenState::completionAmount() const
{
    if (!completion_ || !completion_->contains(u"amount"))
        return QString();
    // In the page's money form ("10,00 USD"), never as the service wrote it.
    return financialMoneyText(textOf(*completion_, u"amount"), textOf(*completion_, u"currency"));
}

bool CabineWithdrawScreenState::completionCurrent() const
{
    return completion_ && current(completionKey_);
}

bool CabineWithdrawScreenState::dialogCurrent() const
{
    return !dialog_.isEmpty() && current(dialogKey_);
}

void CabineWithdrawScreenState::setPageActive(bool active)
{
    if (pageActive_ == active)
        return;
    pageActive_ = active;
    Q_EMIT changed();
    // Back in front: the list as it is now rather than at the next tick.
    if (active)
        refreshTick();
}

QVariantList CabineWithdrawScreenState::pendingRows() const
{
    QVariantList rows;
    for (const OrderedJson &row : pending_) {
        const bool beneficiary = textOf(row, u"payout_kind") == beneficiaryKind;
        QString who;
        if (beneficiary)
            who = QStringLiteral("Retrait par un proche · ") + textOf(row, u"beneficiary_name");
        else
            who = textOf(row, u"customer_name");
        if (who.isEmpty())
            who = QStringLiteral("Client Zorvane");
        const QString account = ZorvaneAccountNumber::format(textOf(row, u"customer_account_number"));
        const QString payout = textOf(row, u"payout_state");
        QString action = QStringLiteral("claim");
        if (isTrue(row, u"can_approve_cash_review"))
            action = QStringLiteral("review");
        else if (payout == u"claimed" || payout == u"uncertain")
            action = QStringLiteral("blocked");
        rows.append(QVariantMap{
            {QStringLiteral("amountText"), QStringLiteral("Espèces à remettre : ")
                                               + financialMoneyText(textOf(row, u"amount"), textOf(row, u"currency"))},
            {QStringLiteral("whoText"), who},
            {QStringLiteral("accountText"),
             !beneficiary && !account.isEmpty() ? QStringLiteral("Compte : ") + account : QString()},
            {QStringLiteral("codeText"), QStringLiteral("Ticket : ") + textOf(row, u"ticket_code")},
            {QStringLiteral("ticketCode"), textOf(row, u"ticket_code")},
            {QStringLiteral("action"), action}});
    }
    return rows;
}

void CabineWithdrawScreenState::takeScan(const ZorvaneQrPayload &payload)
{
    if (busy_ || record_)
        return;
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
    if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        say(QStringLiteral("Définissez votre PIN personnel de caissier avant de poursuivre."), pressed_, pressedTicket_);
        Q_EMIT changed();
        co_return std::nullopt;
    }
    std::optional<QString> entered = co_await askPin_(std::move(title), std::move(subtitle));
    co_return entered;
}

void CabineWithdrawScreenState::showCompletion(const OrderedJson &answer, bool dialog)
{
    completion_ = answer;
    completionKey_ = heldKey_.value_or(QString());
    receipt_.reset();
    const OrderedJson receipt = answer.value(u"receipt");
    if (receipt.isObject() && textOf(receipt, u"operation_id") == textOf(answer, u"ticket_id"))
        receipt_ = CashOperationReceipt::fromJson(receipt, CashReceiptKind::Withdrawal, CashReceiptLocation::Cabine);
    // Busy stays on while the receipt dialog is open.
    completionDialog_ = dialog;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::completionClosed()
{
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
    busy_ = false;
    Q_EMIT changed();
}

void CabineWithdrawScreenState::reloadCabine()
{
    if (!holders_.wallet)
        return;
    [](QPointer<WalletProvider> wallet) -> QCoro::Task<void> {
        try {
            if (wallet)
                co_await wallet->desk()->loadCabineDashboard(true);
        } catch (...) {
        }
    }(holders_.wallet);
}

void CabineWithdrawScreenState::start(QCoro::Task<void> task)
{
    // The tasks catch everything themselves; the handle only needs to live
    // as long as the call.
    Q_UNUSED(task);
}

void CabineWithdrawScreenState::claim()
{
    press(QStringLiteral("action"));
    start(claimTask());
}

void CabineWithdrawScreenState::claimRow(int index)
{
    if (busy_ || listLoading_ || index < 0 || index >= int(pending_.size()))
        return;
    const OrderedJson row = pending_.at(std::size_t(index));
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
    start(reviewTask(row, true));
}

void CabineWithdrawScreenState::submitReview()
{
    if (!record_)
        return;
    const OrderedJson ticket = record_->value(u"ticket");
    press(QStringLiteral("action"));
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
    QPointer<CabineWithdrawScreenState> self(this);
    const bool answered = co_await qCoro(this, &CabineWithdrawScreenState::dialogAnswered);
    if (self) {
        if (self->dialog_ == dialog)
            self->dialog_.clear();
        Q_EMIT self->changed();
    }
    co_return answered;
}

void CabineWithdrawScreenState::answerBeneficiary(const QString &code, const QString &documentType,
                                                  const QString &last4)
{
    if (dialog_ != u"beneficiary")
        return;
    beneficiaryCheck_.reset();
    if (dialogCurrent())
        beneficiaryCheck_ = BeneficiaryCheck{code, documentType, last4};
    dialog_.clear();
    Q_EMIT dialogAnswered(beneficiaryCheck_.has_value());
}

void CabineWithdrawScreenState::answerRelease(const QString &reason)
{
    if (dialog_ != u"release")
        return;
    const bool answered = dialogCurrent() && !reason.trimmed().isEmpty();
    releaseReason_ = answered ? reason.trimmed() : QString();
    dialog_.clear();
    Q_EMIT dialogAnswered(answered);
}

void CabineWithdrawScreenState::answerReview(const QString &action, const QString &note)
{
    if (dialog_ != u"review")
        return;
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
    endDialogWaitAfterClose(this, &dialog_, &dialogSequence_, [this] { Q_EMIT dialogAnswered(false); });
}

void CabineWithdrawScreenState::beginHandover()
{
    press(QStringLiteral("action"));
    QCoro::Task<void> running = beginHandoverTask();
    Q_UNUSED(running);
}

void CabineWithdrawScreenState::finish()
{
    press(QStringLiteral("action"));
    QCoro::Task<void> running = finishTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabineWithdrawScreenState::claimTask(std::optional<OrderedJson> beneficiaryTicket)
{
    if (busy_ || cabineId_.isEmpty() || actorId_.isEmpty())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    // A beneficiary ticket is taken over from the list, where the name to
    // check comes from; a record of one keeps that name for every retry.
    const bool beneficiary =
        beneficiaryTicket.has_value() || (record_ && textOf(*record_, u"payout_kind") == beneficiaryKind);
    QString name;
    if (beneficiaryTicket)
        name = textOf(*beneficiaryTicket, u"beneficiary_name");
    else if (record_)
        name = textOf(*record_, u"beneficiary_name");
    const QString code = ticketCode();
    if (code.isEmpty()) {
        codeError_ = QStringLiteral("Scannez ou saisissez le code du ticket autorisé par le client.");
        Q_EMIT changed();
        co_return;
    }
    busy_ = true;
    checkingBeneficiary_ = beneficiary;
    clearNotice();
    Q_EMIT changed();
    // The claim's refusal is said here, once: not by the shell's notice.
    const QString shown = PageToldOutcome::newKey(u"cabine-withdraw-claim");
    std::exception_ptr failure;
    try {
        co_await claimSteps(key, actor, cabine, code, beneficiary, name, shown);
    } catch (...) {
        failure = std::current_exception();
    }
    PageToldOutcome::toldByPage(shown);
    if (!*alive)
        co_return;
    if (failure) {
        const std::optional<int> status = statusOf(failure);
        // The service refused the claim: a later attempt makes a new record
        // and key. A time-out or a rate limit is temporary and keeps both.
        const bool refused = status && *status >= 400 && *status <= 499 && *status != 408 && *status != 429;
        // A late answer for a cash point left meanwhile touches neither its
        // record nor the one now shown.
        if (refused && current(key) && phase() == claimPhase)
            clear(actor, cabine);
        if (current(key)) {
            const QString text = !beneficiary && beneficiaryRefusal(failure)
                ? QStringLiteral("Choisissez ce retrait dans la liste pour vérifier l’identité du bénéficiaire et son "
                                 "code secret.")
                : errorText(failure);
            // A refusal of the code goes to the code's field while it is
            // the one shown; pressed on a listed withdrawal, it stays there.
            if (pressed_ != u"row" && PageToldOutcome::placeOf(failure) == PageToldOutcome::Place::Code && !record_
                && !scanned_)
                codeError_ = text;
            else
                say(text, pressed_, pressedTicket_);
        }
    }
    if (heldKey_ && *heldKey_ == key) {
        if (!completionDialog_)
            busy_ = false;
        checkingBeneficiary_ = false;
    }
    Q_EMIT changed();
}

// Whether `code` is among the tickets the cash point lists as payable (its
// pages read in turn); true when the list cannot say (more tickets than it
// reads, an answer of another shape, no answer): the service then decides.
QCoro::Task<bool> CabineWithdrawScreenState::knownTicketCode(QString key, QString actor, QString cabine, QString code)
{
    const std::shared_ptr<bool> alive = alive_;
    int offset = 0;
    for (int page = 0; page < 5; ++page) {
        OrderedJson answer;
        try {
            answer = co_await service().cabineTickets(actor, cabine, offset);
        } catch (...) {
            // Unread: the service decides.
            co_return true;
        }
        if (!*alive || !current(key))
            co_return true;
        const OrderedJson tickets = answer.value(u"tickets");
        if (!tickets.isArray())
            co_return true;
        const std::vector<OrderedJson> rows = tickets.elements();
        for (const OrderedJson &row : rows) {
            if (textOf(row, u"ticket_code").trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
                co_return true;
        }
        offset += int(rows.size());
        bool whole = false;
        const int total = textOf(answer, u"total").toInt(&whole);
        if (rows.empty() || (whole && offset >= total))
            co_return false;
        if (!whole)
            co_return true;
    }
    co_return true;
}

// The steps of a claim after its preconditions; returns early, without a
// notice, when a dialog is closed or the context moved.
QCoro::Task<void> CabineWithdrawScreenState::claimSteps(QString key, QString actor, QString cabine, QString code,
                                                       bool beneficiary, QString name, QString shown)
{
    const std::shared_ptr<bool> alive = alive_;
    std::optional<BeneficiaryCheck> check;
    if (beneficiary) {
        if (name.trimmed().isEmpty())
            throw WalletException(QStringLiteral("Le nom du bénéficiaire est indisponible. Actualisez les tickets."));
        beneficiaryName_ = name;
        beneficiaryCheck_.reset();
        const bool answered = co_await ask(QStringLiteral("beneficiary"));
        if (!*alive || !answered || !beneficiaryCheck_)
            co_return;
        // The code, the document type and its last characters go only into
        // the request below.
        check = std::move(beneficiaryCheck_);
        beneficiaryCheck_.reset();
    }
    if (!current(key))
        co_return;
    checkingBeneficiary_ = false;
    Q_EMIT changed();
    // A code typed for a new claim is read first: one this cash point has
    // no payable ticket for is refused at the code, before any PIN.
    if (!beneficiary && !record_) {
        const bool payable = co_await knownTicketCode(key, actor, cabine, code);
        if (!*alive || !current(key))
            co_return;
        if (!payable) {
            // The withdrawal's own refusal: said once, at the code typed
            // (under the buttons for a scanned ticket), and no PIN asked.
            const bool typed = pressed_ != u"row" && !scanned_;
            outcome_->refuse(MoneyStepNames::cashWithdrawal,
                             typed ? PageToldOutcome::Place::Code : PageToldOutcome::Place::Action,
                             QStringLiteral("Ticket introuvable pour cette cabine."));
            co_return;
        }
    }
    std::optional<QString> entered = co_await pin(QStringLiteral("Prendre en charge le ticket"), pinSubtitle);
    if (!*alive || !entered || !current(key))
        co_return;
    OrderedJson record = record_.value_or(OrderedJson());
    if (!record_) {
        record = OrderedJson::object();
        record.set(QStringLiteral("actor_id"), actor);
        record.set(QStringLiteral("agency_id"), cabine);
        record.set(QStringLiteral("ticket_code"), code);
        record.set(QStringLiteral("phase"), claimPhase);
        QCoro::Task<QString> keying = WriteDoor::keyFor(*holders_.client, handoverIntent(actor, cabine, code));
        const QString drawn = co_await std::move(keying);
        if (!*alive || !current(key))
            co_return;
        record.set(QStringLiteral("key"), drawn);
        if (beneficiary) {
            record.set(QStringLiteral("payout_kind"), beneficiaryKind);
            record.set(QStringLiteral("beneficiary_name"), name);
        }
    }
    if (!save(record))
        throw WalletException(unknownText);
    if (!current(key))
        co_return;
    const QString idempotency = textOf(record, u"key");
    QCoro::Task<OrderedJson> claiming = PageToldOutcome::under(shown, [&] {
        return check ? service().claimBeneficiary(actor, cabine, check->code, check->last4, check->documentType,
                                                  idempotency, *entered, code)
                     : service().cabine(actor, cabine, idempotency, *entered, code, std::nullopt, false);
    });
    const OrderedJson answer = co_await std::move(claiming);
    if (!*alive || !current(key))
        co_return;
    if (isTrue(answer, u"already_completed")) {
        clear(actor, cabine);
        showCompletion(answer);
        co_return;
    }
    const QString review = textOf(answer, u"cash_review_status");
    const bool accepted =
        (review == u"pending" || review == u"rejected" || isTrue(answer, u"cash_confirmation_required"))
        && !textOf(answer, u"ticket_id").isEmpty() && (!beneficiary || textOf(answer, u"payout_kind") == beneficiaryKind);
    if (!accepted)
        throw WalletException(notConfirmedText);
    record.set(QStringLiteral("phase"), claimedPhase);
    record.set(QStringLiteral("ticket"), answer);
    record.set(QStringLiteral("ticket_id"), textOf(answer, u"ticket_id"));
    if (!save(record))
        throw WalletException(unknownText);
}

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
        say(QStringLiteral("Le début de remise ne peut pas être conservé. Ne remettez pas encore les espèces."),
            QStringLiteral("action"));
    if (heldKey_ && *heldKey_ == key)
        busy_ = false;
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> CabineWithdrawScreenState::finishTask()
{
    if (busy_ || !record_ || outcome_->busy())
        co_return;
    const bool resend = phase() == submittedPhase;
    if (!cashHanded_ && !resend)
        co_return;
    if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        outcome_->refuse(MoneyStepNames::cashWithdrawal, PageToldOutcome::Place::Action,
                         QStringLiteral("Définissez votre PIN personnel de caissier avant de poursuivre."));
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    busy_ = true;
    clearNotice();
    Q_EMIT changed();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, handoverStep(key, resend));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    Q_UNUSED(result)
    if (!*alive)
        co_return;
    if (heldKey_ && *heldKey_ == key && !completionDialog_)
        busy_ = false;
    Q_EMIT changed();
}

MoneyStep CabineWithdrawScreenState::handoverStep(const QString &key, bool resend)
{
    const OrderedJson ticket = record_->value(u"ticket");
    const QString currency = textOf(ticket, u"currency");
    const bool relative = textOf(*record_, u"payout_kind") == beneficiaryKind;
    // Who takes the cash, and the client whose account the ticket debits.
    const QString code = textOf(*record_, u"ticket_code");
    QString client = textOf(ticket, u"customer_name");
    QString account = textOf(ticket, u"customer_account_number");
    // An answer that does not name him: as the cash point's list does.
    for (const OrderedJson &row : pending_) {
        if (!client.isEmpty())
            break;
        if (textOf(row, u"ticket_code").compare(code, Qt::CaseInsensitive) == 0) {
            client = textOf(row, u"customer_name");
            account = textOf(row, u"customer_account_number");
        }
    }
    const QString taker = relative ? textOf(ticket, u"beneficiary_name") : client;

    MoneyStep step(MoneyStepNames::cashWithdrawal);
    const QString title =
        resend ? QStringLiteral("Vérifier ce même règlement") : QStringLiteral("Confirmer les espèces remises");
    step.review = MoneyStepReview(title)
                      .amount(textOf(ticket, u"amount"), currency, QStringLiteral("Espèces remises"))
                      .fee(textOf(ticket, u"fee_amount"))
                      .total(textOf(ticket, u"total_debited"))
                      .recipient(taker, QStringLiteral("Remises à"))
                      .payer(client, QStringLiteral("Client"))
                      .debited(account.isEmpty() ? QString() : QStringLiteral("Compte Zorvane · ") + ZorvaneAccountNumber::format(account))
                      .line(QStringLiteral("Ticket"), code)
                      .closing(QStringLiteral("Confirmez seulement le montant exact remis une seule fois en espèces."));
    step.pinTitle = title;
    step.pinNote = pinSubtitle;
    step.receiptTitle = QStringLiteral("Retrait en cabine");
    QPointer<CabineWithdrawScreenState> self(this);
    step.current = [self, key] { return self && self->current(key); };
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    step.send = [self, key, actor, cabine, resend, relative](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->record_ || !self->current(key)) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(unknownText);
        }
        // The phase is kept before the request: a lost answer leaves the
        // same confirmation to repeat under the same key.
        OrderedJson record = *self->record_;
        record.set(QStringLiteral("phase"), submittedPhase);
        if (!self->save(record)) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(unknownText + againText);
        }
        const QString idempotency = textOf(record, u"key");
        const QString code = textOf(record, u"ticket_code");
        const QString ticketId = textOf(record, u"ticket_id");
        CashTicketService &service = self->service();
        QCoro::Task<OrderedJson> paying =
            relative ? service.confirmBeneficiaryHandover(actor, cabine, idempotency, pin, code, ticketId)
                     : service.cabine(actor, cabine, idempotency, pin, code, ticketId, true);
        pin.fill(u'0');
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(paying));
        const WriteOutcome outcome = co_await std::move(reading);
        if (!self || !self->current(key))
            co_return outcome;
        if (outcome.isRefused()) {
            // Refused by the service: nothing was recorded this time. A
            // first confirmation goes back to the cash handed, ticked, for
            // the same confirmation; one that repeats an unsettled one stays
            // to verify.
            if (!resend && self->record_) {
                OrderedJson back = *self->record_;
                back.set(QStringLiteral("phase"), startedPhase);
                self->save(back);
            }
            const WriteOutcome told = outcome.toldAs(outcome.text() + againText);
            co_return told;
        }
        if (!outcome.isApplied()) {
            const QString said = outcome.text().isEmpty() ? unknownText : outcome.text();
            const WriteOutcome told = outcome.toldAs(said + againText);
            co_return told;
        }
        const OrderedJson answer = outcome.answer();
        if (isTrue(answer, u"cash_confirmation_required")) {
            const WriteOutcome unsettled = WriteOutcome::notConfirmed(
                QStringLiteral("La remise doit être vérifiée par un responsable avant une nouvelle confirmation.")
                + againText);
            co_return unsettled;
        }
        self->clear(actor, cabine);
        self->reloadCabine();
        self->showCompletion(answer, false);
        // The receipt names the ticket paid, at the time the service paid it.
        OrderedJson told = answer;
        if (const OrderedJson *receipt = answer.find(u"receipt"); receipt && receipt->isObject()) {
            for (QStringView member : {u"operation_id", u"completed_at", u"fee_amount"}) {
                if (told.find(member) == nullptr && receipt->find(member) != nullptr)
                    told.set(member.toString(), receipt->value(member));
            }
        }
        if (told.find(u"operation_id") == nullptr)
            told.set(QStringLiteral("operation_id"), answer.value(u"ticket_id"));
        const WriteOutcome done = WriteOutcome::applied(told, self->completionTitle());
        co_return done;
    };
    step.clear = [self] {
        if (!self)
            return;
        self->scanned_.reset();
        self->code_.clear();
        self->cashHanded_ = false;
        Q_EMIT self->changed();
    };
    // A test confirms the review as shown and types the PIN through its
    // script.
    if (scripted_)
        scriptPaymentStep(step, askPin_);
    return step;
}

// ---- authorised withdrawals --------------------------------------------------------------

namespace {

bool validRow(const OrderedJson &row)
{
    if (!row.isObject())
        return false;
    for (const auto key : {u"amount", u"ticket_id", u"ticket_code"}) {
        const OrderedJson *value = row.find(key);
        if (!value || !value->isString())
            return false;
    }
    const OrderedJson *currency = row.find(u"currency");
    return currency && currency->isString() && (currency->toString() == u"USD" || currency->toString() == u"CDF");
}

} // namespace

QCoro::Task<void> CabineWithdrawScreenState::loadPendingTask(bool more)
{
    if (listLoading_ || cabineId_.isEmpty() || actorId_.isEmpty() || busy_)
        co_return;
    const QString key = contextKey();
    if (!current(key))
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const quint64 generation = ++listGeneration_;
    const int offset = more ? int(pending_.size()) : 0;
    listLoading_ = true;
    listError_.clear();
    Q_EMIT changed();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    std::optional<QString> failure;
    try {
        const OrderedJson answer = co_await service().cabineTickets(actor, cabine, offset);
        if (*alive && current(key) && generation == listGeneration_) {
            const OrderedJson tickets = answer.value(u"tickets");
            bool valid = tickets.isArray();
            if (valid) {
                for (const OrderedJson &row : tickets.elements())
                    valid = valid && validRow(row);
            }
            if (!valid)
                throw WalletException(QStringLiteral("La liste des retraits ne peut pas être vérifiée."));
            std::vector<OrderedJson> merged;
            if (more)
                merged = pending_;
            for (const OrderedJson &row : tickets.elements()) {
                const QString id = textOf(row, u"ticket_id");
                auto held = std::find_if(merged.begin(), merged.end(),
                                         [&id](const OrderedJson &m) { return textOf(m, u"ticket_id") == id; });
                if (held != merged.end())
                    *held = row;
                else
                    merged.push_back(row);
            }
            pending_ = std::move(merged);
            bool whole = false;
            const int total = textOf(answer, u"total").toInt(&whole);
            total_ = whole && total >= 0 ? total : int(pending_.size());
        }
    } catch (const WalletException &error) {
        failure = serviceMessageMoney(error.message());
    } catch (...) {
        failure = unknownText;
    }
    if (!*alive)
        co_return;
    if (failure && current(key) && generation == listGeneration_) {
        pending_.clear();
        total_ = 0;
        listError_ = *failure;
    }
    if (heldKey_ && *heldKey_ == key && generation == listGeneration_)
        listLoading_ = false;
    Q_EMIT changed();
    Q_EMIT pendingChanged();
}

// ---- release of an abandoned claim -----------------------------------------------------------

QCoro::Task<void> CabineWithdrawScreenState::releaseTask()
{
    if (busy_ || actorId_.isEmpty() || cabineId_.isEmpty())
        co_return;
    const QString code = ticketCode();
    if (code.isEmpty()) {
        codeError_ = QStringLiteral("Saisissez le ticket à contrôler.");
        Q_EMIT changed();
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    try {
        releaseReason_.clear();
        const bool answered = co_await ask(QStringLiteral("release"));
        if (!*alive || !answered || !current(key))
            co_return;
        const QString reason = releaseReason_;
        releaseReason_.clear();
        std::optional<QString> entered = co_await pin(QStringLiteral("Contrôle de non-remise"), pinSubtitle);
        if (!*alive || !entered || !current(key))
            co_return;
        busy_ = true;
        clearNotice();
        Q_EMIT changed();
        const QString shown = PageToldOutcome::newKey(u"cabine-withdraw-release");
            std::optional<QString> failure;
        try {
            QCoro::Task<OrderedJson> releasing =
                PageToldOutcome::under(shown, [&] { return service().release(actor, cabine, *entered, reason, code); });
            co_await std::move(releasing);
            if (*alive && current(key)) {
                clear(actor, cabine);
                if (current(key))
                    say(QStringLiteral("La prise en charge est libérée après contrôle. Le titulaire peut "
                                       "annuler le ticket sur son téléphone."),
                        QStringLiteral("release"), QString(), true);
            }
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        PageToldOutcome::toldByPage(shown);
        if (!*alive)
            co_return;
        if (failure && current(key))
            say(*failure, QStringLiteral("release"));
        if (heldKey_ && *heldKey_ == key)
            busy_ = false;
        Q_EMIT changed();
    } catch (...) {
        // Only the dialogs can fail before the request: nothing was sent.
    }
}

// ---- reviews by the cashier and the manager ------------------------------------------------------

QCoro::Task<void> CabineWithdrawScreenState::reviewTask(OrderedJson ticket, bool manager)
{
    const QString ticketId = textOf(ticket, u"ticket_id");
    if (busy_ || actorId_.isEmpty() || cabineId_.isEmpty() || ticketId.isEmpty())
        co_return;
    if (!manager && phase() != claimedPhase)
        co_return;
    const QString key = contextKey();
    if (!current(key))
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    busy_ = true;
    clearNotice();
    Q_EMIT changed();
    const QString shown = PageToldOutcome::newKey(u"cabine-withdraw-review");
    std::exception_ptr failure;
    try {
        co_await reviewSteps(key, ticket, manager, shown);
    } catch (...) {
        failure = std::current_exception();
    }
    PageToldOutcome::toldByPage(shown);
    if (!*alive)
        co_return;
    if (failure && current(key))
        say(errorText(failure), pressed_, pressedTicket_);
    if (!heldKey_ || *heldKey_ != key) {
        Q_EMIT changed();
        co_return;
    }
    busy_ = false;
    Q_EMIT changed();
    if (manager && current(key))
        co_await loadPendingTask(false);
}

QCoro::Task<void> CabineWithdrawScreenState::reviewSteps(QString key, OrderedJson ticket, bool manager,
                                                        QString shown)
{
    const std::shared_ptr<bool> alive = alive_;
    const QString ticketId = textOf(ticket, u"ticket_id");
    QString code = textOf(ticket, u"ticket_code");
    if (code.isEmpty() && record_)
        code = textOf(*record_, u"ticket_code");
    if (code.isEmpty())
        code = ticketId;
    const QString amount = textOf(ticket, u"amount");
    reviewManager_ = manager;
    reviewTicketCode_ = code;
    reviewAmount_ = amount.isEmpty() ? QString() : financialMoneyText(amount, textOf(ticket, u"currency"));
    reviewNote_ = textOf(ticket, u"cash_review_note");
    reviewAction_.clear();
    reviewDecisionNote_.reset();
    const bool answered = co_await ask(QStringLiteral("review"));
    if (!*alive || !answered || !current(key))
        co_return;
    const QString action = reviewAction_;
    const std::optional<QString> note = reviewDecisionNote_;
    const QString title = manager ? QStringLiteral("PIN du gérant") : QStringLiteral("PIN du guichetier");
    // The PIN names the ticket it decides on: its amount and its client.
    QString subtitle = QStringLiteral("Ticket ") + code;
    if (!reviewAmount_.isEmpty())
        subtitle += QStringLiteral(" · ") + reviewAmount_;
    const QString client = ticketClientText(ticket);
    if (!client.isEmpty())
        subtitle += QStringLiteral(" · ") + client;
    subtitle += QStringLiteral(". ") + pinSubtitle;
    std::optional<QString> entered = co_await pin(title, subtitle);
    if (!*alive || !entered || !current(key))
        co_return;
    QCoro::Task<OrderedJson> deciding = PageToldOutcome::under(
        shown, [&] { return service().reviewWithdrawal(action, actorId_, note, *entered, ticketId, cabineId_); });
    const OrderedJson reviewed = co_await std::move(deciding);
    if (!*alive || !current(key))
        co_return;
    if (manager) {
        Q_EMIT snack(action == u"approve_review" ? QStringLiteral("Complément approuvé. Le guichetier peut reprendre le retrait.")
                                                 : QStringLiteral("Complément renvoyé au guichetier."));
        co_return;
    }
    if (!record_)
        co_return;
    OrderedJson copy = ticket;
    copy.set(QStringLiteral("cash_review_status"), reviewed.value(u"cash_review_status"));
    OrderedJson record = *record_;
    record.set(QStringLiteral("ticket"), copy);
    if (!save(record))
        throw WalletException(unknownText);
}
