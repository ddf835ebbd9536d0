/*
 * Turns a ticket into the French texts a screen shows: its status, amounts, detail rows, closing
 * note and action label. The functions keep no state of the ticket and read it through its
 * accessors, falling back from the preferred field to a second source when the first is absent or
 * blank. The deposit control is read by key, since it is a JSON object whose members may be
 * missing or of another type.
 */
#include "professional/bankdesk/bank_ticket_text.h"

#include "client/records/bank_ticket.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include <QVariantMap>

QString BankTicketText::statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("initiated"), QStringLiteral("Émis")},   {QStringLiteral("issued"), QStringLiteral("Émis")},
        {QStringLiteral("printed"), QStringLiteral("Imprimé")},  {QStringLiteral("presented"), QStringLiteral("Présenté")},
        {QStringLiteral("validated"), QStringLiteral("Validé")}, {QStringLiteral("paid"), QStringLiteral("Terminé")},
        {QStringLiteral("completed"), QStringLiteral("Terminé")}, {QStringLiteral("expired"), QStringLiteral("Expiré")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé")}, {QStringLiteral("rejected"), QStringLiteral("Rejeté")},
    };
    // The match is exact, so a status with capitals or surrounding spaces misses this table and
    // goes on to the shared labels.
    const auto known = labels.constFind(status);
    if (known != labels.constEnd())
        return *known;
    // A word the shared labels name reads in French; any other is shown as
    // the service wrote it, never reshaped.
    const QString shared = DisplayLabels::status(status);
    // When the shared label equals the merely readable form, no real translation was found, and
    // the service's own word is returned, trimmed.
    return shared == DisplayLabels::readable(status) ? status.trimmed() : shared;
}

QString BankTicketText::amountText(const std::optional<QString> &exact, double amount, const QString &currency)
{
    // The exact text wins because a double may not hold a decimal amount precisely. Without it,
    // the double is written with four decimals: 12.5 becomes "12.5000" before the currency
    // formatting.
    const QString value = exact && !exact->trimmed().isEmpty() ? *exact : QString::number(amount, 'f', 4);
    return financialMoneyText(value, currency);
}

namespace {

// Drops a row whose value is absent or blank, so callers can pass optional fields without testing
// them first. A kept value is shown untrimmed.
void addRow(QVariantList &rows, const QString &label, const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return;
    rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), *value}});
}

// Gives a member of the deposit control as text when it is a string or a number. A ticket without
// control, a missing key, or a null, boolean, object or array gives nullopt.
std::optional<QString> controlText(const BankTicket &ticket, QStringView key)
{
    if (!ticket.depositControl())
        return std::nullopt;
    const OrderedJson *value = ticket.depositControl()->find(key);
    if (!value || !(value->isString() || value->isNumber()))
        return std::nullopt;
    return value->scalarText();
}

// "0", "0.0000", "-0.00", or a text that is no number at all.
bool isZeroText(const QString &text)
{
    // Looks at digits alone, so sign, separator and spaces don't matter: "-0.00" has no digit but
    // 0 and is zero, while "0.05" stops at the 5.
    for (const QChar c : text)
        if (c.isDigit() && c != u'0')
            return false;
    return true;
}

} // namespace

QVariantList BankTicketText::detailRows(const BankTicket &ticket)
{
    QVariantList rows;
    addRow(rows, QStringLiteral("État"), statusLabel(ticket.status()));
    addRow(rows, QStringLiteral("Banque"), ticket.bankName());
    addRow(rows, QStringLiteral("Guichet"), ticket.branchName());
    std::optional<QString> customer = ticket.customerLabel();
    if ((!customer || customer->trimmed().isEmpty()) && ticket.user())
        customer = ticket.user()->fullName();
    addRow(rows, QStringLiteral("Client"), customer);
    addRow(rows, QStringLiteral("Compte bénéficiaire"), ticket.targetAccountNumber());
    addRow(rows, QStringLiteral("Montant"), amountText(ticket.exactAmount(), ticket.amount(), ticket.currency()));
    // Either form of the fee can bring the row: a double of 0 with the exact text "0.0000" shows
    // none, but 0 with "0.25" does, so a fee carried only by the exact text isn't hidden.
    const bool hasFee = ticket.fee() != 0.0 || (ticket.exactFee() && !isZeroText(*ticket.exactFee()));
    if (hasFee)
        addRow(rows, QStringLiteral("Frais"), amountText(ticket.exactFee(), ticket.fee(), ticket.currency()));
    const std::optional<QString> created = ticket.createdAt();
    // Tested here, ahead of `addRow`, because the optional must hold a value before it is
    // dereferenced for formatting.
    if (created && !created->trimmed().isEmpty())
        addRow(rows, QStringLiteral("Créé le"), Formatter::formatServiceTime(*created));
    if (ticket.isDeposit()) {
        addRow(rows, QStringLiteral("Créé par"), ticket.depositCreator());
        addRow(rows, QStringLiteral("Validé par"), ticket.depositReviewer());
    }
    // The ticket's own bank reference comes first; a blank one counts as missing and gives way to
    // the reference noted in the deposit control.
    std::optional<QString> reference = ticket.bankReference();
    if (!reference || reference->trimmed().isEmpty())
        reference = controlText(ticket, u"source_reference");
    addRow(rows, QStringLiteral("Référence bancaire"), reference);
    addRow(rows, QStringLiteral("Motif d’annulation"), ticket.cancellationReason());
    return rows;
}

// Explains why a pending ticket can't be processed by this reader; empty when it is no longer
// pending or he can process it. The order of the tests decides which reason is told.
QString BankTicketText::closingNote(const BankTicket &ticket, const QString &actorId, bool canProcess)
{
    if (!ticket.isPending() || canProcess)
        return QString();
    if (!ticket.isDeposit())
        return QStringLiteral("La vérification et la remise relèvent du personnel affecté au guichet.");
    const std::optional<QString> approver = controlText(ticket, u"approval_actor_id");
    // Tested before the block reason: with approver "A7" and reader "A2", the note asks for a
    // refresh even if a reason is present. An approver equal to the reader falls through to that
    // reason.
    if (approver && !approver->isEmpty() && *approver != actorId)
        return QStringLiteral("Actualisez les tickets pour vérifier vos droits sur ce dépôt.");
    const std::optional<QString> reason = controlText(ticket, u"approval_block_reason");
    if (reason && !reason->trimmed().isEmpty())
        return *reason;
    return QStringLiteral("Ce dépôt attend le contrôle d’un gérant affecté ou d’un Root indépendant.");
}

QString BankTicketText::processLabel(const BankTicket &ticket)
{
    return ticket.isDeposit() ? QStringLiteral("Contrôler le dépôt") : QStringLiteral("Vérifier le retrait");
}
