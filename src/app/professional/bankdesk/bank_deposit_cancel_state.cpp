/*
 * Runs one confirmation from begin() to finished(). The setters collect the reason and the no-cash
 * statement, then proceedTask() asks for the PIN, sends the request and closes the flow. While
 * busy_ is set, those inputs are frozen and abandon() does nothing. The session can change and the
 * object can be destroyed during either wait, so the coroutine tests its QPointer and guard_ again
 * after each one.
 */
#include "professional/bankdesk/bank_deposit_cancel_state.h"

#include "personal/withdrawal/cash_ticket_service.h"
#include "client/core/wallet_exception.h"
#include "professional/bankdesk/bank_app_access.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonObject>

namespace {

using BankAppAccess::appAuth;

using BankAppAccess::appClient;

} // namespace

// The PIN callback captures this but runs only when proceedTask() asks for the PIN, after
// construction is complete.
BankDepositCancelState::BankDepositCancelState(QObject *parent)
    : BankDepositCancelState(
          appAuth(), appClient(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          parent)
{
}

BankDepositCancelState::BankDepositCancelState(AuthProvider *auth, HttpClient *client, PinAsk askPin,
                                               QObject *parent)
    : QObject(parent), client_(client), askPin_(std::move(askPin))
{
    guard_.auth = auth;
    if (auth)
        connect(auth, &AuthProvider::changed, this, &BankDepositCancelState::changed);
}

void BankDepositCancelState::setTicket(const BankTicket &ticket)
{
    ticket_ = ticket;
    Q_EMIT changed();
}

void BankDepositCancelState::setTicketData(const QVariantMap &data)
{
    ticketData_ = data;
    try {
        setTicket(BankTicket::fromJson(OrderedJson::fromQJson(QJsonObject::fromVariantMap(data))));
    } catch (...) {
        // A map that cannot be read replaces the ticket with an empty one, so the previous ticket
        // does not stay behind as the one to cancel.
        setTicket(BankTicket());
    }
}

void BankDepositCancelState::setValidityCheck(std::function<bool()> check)
{
    guard_.check = std::move(check);
    Q_EMIT changed();
}

bool BankDepositCancelState::begin()
{
    reason_.clear();
    noCash_ = false;
    busy_ = false;
    open_ = ticket_.canCancelDeposit() && guard_.holds();
    Q_EMIT changed();
    return open_;
}

void BankDepositCancelState::abandon()
{
    // Once the PIN or the request is pending, proceedTask() ends the flow itself; closing here too
    // would report the end twice.
    if (!open_ || busy_)
        return;
    open_ = false;
    reason_.clear();
    noCash_ = false;
    Q_EMIT changed();
    Q_EMIT finished(false);
}

void BankDepositCancelState::setActorId(const QString &value)
{
    if (actorId_ == value)
        return;
    actorId_ = value;
    Q_EMIT changed();
}

void BankDepositCancelState::setCurrent(bool value)
{
    if (guard_.current == value)
        return;
    guard_.current = value;
    Q_EMIT changed();
}

void BankDepositCancelState::setReason(const QString &value)
{
    // Cut before the comparison, so text typed past the limit changes nothing and sends no signal.
    const QString cut = value.left(reasonLimit);
    if (busy_ || reason_ == cut)
        return;
    reason_ = cut;
    Q_EMIT changed();
}

void BankDepositCancelState::setNoCashConfirmed(bool value)
{
    if (busy_ || noCash_ == value)
        return;
    noCash_ = value;
    Q_EMIT changed();
}

bool BankDepositCancelState::canContinue() const
{
    // The trimmed length counts: "  erreur  " has 6 characters, below the minimum of 8.
    return open_ && !busy_ && noCash_ && reason_.trimmed().size() >= reasonMinimum && guard_.holds();
}

void BankDepositCancelState::proceed()
{
    // The task starts at the call and goes on after its handle is dropped; dropping it does not
    // cancel the work.
    QCoro::Task<void> running = proceedTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankDepositCancelState::proceedTask()
{
    if (!canContinue())
        co_return;
    QPointer<BankDepositCancelState> self(this);
    // Copied before the first wait, so the request carries what was confirmed even if the ticket
    // or actor is set anew while the PIN is being asked.
    const QString reason = reason_.trimmed();
    const QString actor = actorId_;
    const QString cashTicketId = ticket_.cashTicketIdText();
    busy_ = true;
    Q_EMIT changed();

    auto end = [self](bool cancelled) {
        if (!self)
            return;
        // The state is reset before the signals, so listeners find the flow already closed.
        self->busy_ = false;
        self->open_ = false;
        self->reason_.clear();
        self->noCash_ = false;
        Q_EMIT self->changed();
        Q_EMIT self->finished(cancelled);
    };

    std::optional<QString> pin;
    try {
        QCoro::Task<std::optional<QString>> asking =
            askPin_(QStringLiteral("PIN du responsable"), QStringLiteral("Confirmer l’annulation de ce dépôt."));
        pin = co_await std::move(asking);
    } catch (...) {
        pin.reset();
    }
    if (!self)
        co_return;
    // Nothing has been sent at this point, so the flow ends as not cancelled and without a failure
    // message.
    if (!pin || pin->size() != 4 || !guard_.holds() || !client_) {
        end(false);
        co_return;
    }
    QString message;
    bool sent = false;
    try {
        CashTicketService service(*client_);
        QCoro::Task<void> cancelling = service.cancelBankDeposit(actor, cashTicketId, *pin, reason);
        co_await std::move(cancelling);
        sent = true;
    } catch (const WalletException &error) {
        message = error.message();
    } catch (...) {
        message = QStringLiteral("Annulation non confirmée. Actualisez les tickets pour vérifier son état.");
    }
    // Done before the test of self, so the PIN held here is overwritten even when the object is
    // gone.
    pin->fill(u'0');
    if (!self)
        co_return;
    if (!sent) {
        // Read before end(), whose listeners may change the guard or delete this object. The
        // message follows finished(false), and only for a session that still holds.
        const bool stillCurrent = guard_.holds();
        end(false);
        if (stillCurrent && self)
            Q_EMIT self->failed(message);
        co_return;
    }
    // The request succeeded, but a guard that no longer holds still gives finished(false); false
    // alone does not prove that the ticket was left untouched.
    end(guard_.holds());
}
