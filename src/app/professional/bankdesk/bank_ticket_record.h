#pragma once

// A ticket of the wallet holder's list written back as the service sends
// it, for the dialogs and the ticket handling that read it again through
// BankTicket::fromJson (the desk's list and the bank tickets screen).

#include <QVariantMap>

class BankTicket;

namespace BankTicketRecord {

QVariantMap of(const BankTicket &ticket);

} // namespace BankTicketRecord
