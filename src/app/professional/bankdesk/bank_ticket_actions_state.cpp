/*
 * Holds one ticket for a dialog and reports the staff member's choice through `chosen`. The detail
 * rows and the receipt are computed once, when the ticket is set, while the title, the note and
 * the process label are worked out at each read. The setters share the one `changed` signal, so a
 * new ticket, actor or right makes the page read everything again.
 */
#include "professional/bankdesk/bank_ticket_actions_state.h"

#include "professional/bankdesk/bank_ticket_text.h"
#include "professional/bankdesk/bank_app_access.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonObject>

namespace {

using BankAppAccess::appAuth;

} // namespace

BankTicketActionsState::BankTicketActionsState(QObject *parent)
    : BankTicketActionsState(appAuth(), parent)
{
}

BankTicketActionsState::BankTicketActionsState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
{
    guard_.auth = auth;
    // A change in the auth holder also refreshes the page, since `sessionChanged` and the title
    // can turn without any setter being called.
    if (auth)
        connect(auth, &AuthProvider::changed, this, &BankTicketActionsState::changed);
}

void BankTicketActionsState::setTicket(const BankTicket &ticket)
{
    ticket_ = ticket;
    rows_ = BankTicketText::detailRows(ticket_);
    // Cleared first, so that an unpaid ticket, or a paid one without a receipt, does not show the
    // receipt of the ticket before it.
    receipt_.reset();
    if (ticket_.isPaid() && ticket_.receipt())
        receipt_ = CashOperationReceipt::bankCashReceipt(*ticket_.receipt(), ticket_.operationType());
    Q_EMIT changed();
}

void BankTicketActionsState::setTicketData(const QVariantMap &data)
{
    ticketData_ = data;
    try {
        setTicket(BankTicket::fromJson(OrderedJson::fromQJson(QJsonObject::fromVariantMap(data))));
    } catch (...) {
        // A record that cannot be read shows as a blank ticket, while `ticketData_` still returns
        // the map as it was given.
        setTicket(BankTicket());
    }
}

void BankTicketActionsState::setValidityCheck(std::function<bool()> check)
{
    guard_.check = std::move(check);
    Q_EMIT changed();
}

void BankTicketActionsState::setActorId(const QString &value)
{
    if (actorId_ == value)
        return;
    actorId_ = value;
    Q_EMIT changed();
}

void BankTicketActionsState::setCanProcess(bool value)
{
    if (canProcess_ == value)
        return;
    canProcess_ = value;
    Q_EMIT changed();
}

void BankTicketActionsState::setCurrent(bool value)
{
    if (guard_.current == value)
        return;
    guard_.current = value;
    Q_EMIT changed();
}

QString BankTicketActionsState::title() const
{
    if (sessionChanged())
        return QStringLiteral("Session modifiée");
    return ticket_.isDeposit() ? QStringLiteral("Ticket de dépôt") : QStringLiteral("Ticket de retrait");
}

QString BankTicketActionsState::note() const
{
    return BankTicketText::closingNote(ticket_, actorId_, canProcess_);
}

QString BankTicketActionsState::processLabel() const
{
    return BankTicketText::processLabel(ticket_);
}

bool BankTicketActionsState::process()
{
    // The guard is asked again at the press, because it can fail after the button was drawn.
    if (!canProcess_ || !guard_.holds())
        return false;
    Q_EMIT chosen(Action::Process);
    return true;
}

bool BankTicketActionsState::cancelDeposit()
{
    if (!ticket_.canCancelDeposit() || !guard_.holds())
        return false;
    Q_EMIT chosen(Action::CancelDeposit);
    return true;
}
