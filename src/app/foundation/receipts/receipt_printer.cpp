/*
 * Translates two kinds of receipt into the same title, amount and row structure, then sends it to
 * a PDF or to the print dialog. The PDF path runs straight through without a session test. The
 * print path copies what it needs out of the receipt before waiting, and hands the dialog a
 * callback that builds the layout once the page is known.
 */
#include "foundation/receipts/receipt_printer.h"

#include "foundation/receipts/cash_operation_receipt.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/receipts/receipt_platform.h"

#include <QTimeZone>

// Kind and location vary independently. A deposit at a bank gets the depositor and credited
// account rows and shows its venue under "Banque"; a withdrawal at a booth has neither row and
// uses "Cabine". Rows are printed in the order they are added.
ReceiptContent ReceiptPrinter::cashContent(const CashOperationReceipt &receipt)
{
    const bool bank = receipt.location() == CashReceiptLocation::Bank;
    ReceiptContent content;
    content.title = receipt.kind() == CashReceiptKind::Deposit ? QStringLiteral("Reçu de dépôt")
                                                               : QStringLiteral("Reçu de retrait");
    content.subtitle = bank ? QStringLiteral("Guichet bancaire") : QStringLiteral("Cabine Zorvane");
    content.amountLine = receipt.amount();
    content.rows.emplace_back(QStringLiteral("Référence Zorvane"), receipt.shownReference());
    content.rows.emplace_back(QStringLiteral("Date de confirmation"), receipt.dateLabel());
    if (receipt.kind() == CashReceiptKind::Deposit) {
        content.rows.emplace_back(QStringLiteral("Déposant"), receipt.customerName());
        content.rows.emplace_back(QStringLiteral("Compte crédité"), receipt.accountNumber());
    }
    content.rows.emplace_back(bank ? QStringLiteral("Banque") : QStringLiteral("Cabine"), receipt.venueName());
    content.rows.emplace_back(QStringLiteral("Guichet"), receipt.branchName());
    content.rows.emplace_back(QStringLiteral("Frais"), receipt.fee());
    // Drops a figure that merely repeats the amount: with an amount of 5000, a net of 5000 gives
    // no row and a net of 4900 does. The comparison is on the text, so the same sum formatted
    // differently counts as different.
    const auto unlessAmount = [&](const std::optional<QString> &value) {
        return value && *value != receipt.amount() ? value : std::nullopt;
    };
    content.rows.emplace_back(QStringLiteral("Montant net"), unlessAmount(receipt.netAmount()));
    content.rows.emplace_back(QStringLiteral("Total"), unlessAmount(receipt.total()));
    return content;
}

ReceiptContent ReceiptPrinter::confirmedContent(const ConfirmedReceipt &receipt)
{
    ReceiptContent content;
    content.title = QStringLiteral("Reçu de transaction");
    content.subtitle = receipt.title();
    content.amountLine = receipt.amount();
    content.rows.emplace_back(QStringLiteral("Référence Zorvane"), receipt.reference());
    std::optional<QString> date;
    // Converted before formatting so that the figures match the "Date UTC" label: 14:30 at UTC+1
    // prints as 13:30. Without a date the optional stays empty and the layout leaves the row out.
    if (receipt.date())
        date = receipt.date()->toTimeZone(QTimeZone::utc()).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    content.rows.emplace_back(QStringLiteral("Date UTC"), date);
    content.rows.emplace_back(QStringLiteral("Mouvement"), receipt.direction());
    content.rows.emplace_back(QStringLiteral("Frais"), receipt.fee());
    content.rows.emplace_back(QStringLiteral("Total débité"), receipt.totalDebited());
    return content;
}

QByteArray ReceiptPrinter::buildCashPdf(const CashOperationReceipt &receipt, const ReceiptPageFormat &format)
{
    return ReceiptLayouts::pdf(ReceiptLayouts::layout(format, cashContent(receipt)));
}

QByteArray ReceiptPrinter::buildConfirmedPdf(const ConfirmedReceipt &receipt, const ReceiptPageFormat &format)
{
    return ReceiptLayouts::pdf(ReceiptLayouts::layout(format, confirmedContent(receipt)));
}

// The receipt is taken by value, so the caller's own may go away while the dialog is open. The job
// is named after reference(), whereas the printed row uses shownReference().
QCoro::Task<bool> ReceiptPrinter::printCash(CashOperationReceipt receipt, StillCurrent stillCurrent)
{
    const QString reference = receipt.reference();
    ReceiptContent content = cashContent(receipt);
    co_return co_await print(reference, std::move(stillCurrent), std::move(content));
}

QCoro::Task<bool> ReceiptPrinter::printConfirmed(ConfirmedReceipt receipt, StillCurrent stillCurrent)
{
    const QString reference = receipt.reference();
    ReceiptContent content = confirmedContent(receipt);
    co_return co_await print(reference, std::move(stillCurrent), std::move(content));
}

QCoro::Task<bool> ReceiptPrinter::print(QString reference, StillCurrent stillCurrent, ReceiptContent content)
{
    // An empty function counts as a failed test; calling it would throw std::bad_function_call.
    if (!stillCurrent || !stillCurrent())
        co_return false;
    // The callback holds its own copies because the dialog calls it later, after the user has
    // chosen a page. It must return a layout, so it can stop the print only by throwing; with the
    // system dialog that exception passes through print() to the caller here.
    ReceiptPrintDialog::LayoutFunction layout = [stillCurrent, content](const ReceiptPageFormat &format) {
        if (!stillCurrent())
            throw ReceiptSessionEnded();
        ReceiptLayout document = ReceiptLayouts::layout(format, content);
        // Asked again so that a layout finished after the session ended is thrown away, not handed
        // to the printer.
        if (!stillCurrent())
            throw ReceiptSessionEnded();
        return document;
    };
    const QString jobName = QStringLiteral("Zorvane - ") + reference;
    ReceiptPrintDialog &dialog = ReceiptPlatform::printDialog();
    const bool printed = co_await dialog.print(jobName, std::move(layout));
    co_return printed;
}
