#pragma once

// What every place that shows a bank cash ticket writes the same way: the
// French status labels, the detail rows of one ticket and the note shown to
// a staff member who may not process it.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class BankTicket;

namespace BankTicketText {

// "Émis", "Imprimé", ... ; an unknown status is its own label.
QString statusLabel(const QString &status);
// The detail rows of the actions dialog, in their order, each a map
// {label, value}; a row whose value is absent or blank is left out.
QVariantList detailRows(const BankTicket &ticket);
// The note under a pending ticket that the viewer may not process, or the
// empty text.
QString closingNote(const BankTicket &ticket, const QString &actorId, bool canProcess);
// "Contrôler le dépôt" or "Vérifier le retrait".
QString processLabel(const BankTicket &ticket);
// An amount as the ticket gives it: its exact text, else the number with
// two decimals; then a blank and the currency.
QString amountText(const std::optional<QString> &exact, double amount, const QString &currency);

} // namespace BankTicketText

// The status labels for the pages: BankTicketLabels.status(ticket.status).
class BankTicketLabels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString status(const QString &status) { return BankTicketText::statusLabel(status); }
};
