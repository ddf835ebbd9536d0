// Cash receipts, the receipt layout and printing: which answers give a cash
// receipt, the rows each receipt prints, the layout's geometry on several
// page formats, the PDF read back with poppler (one page, the texts, every
// font embedded), and the print job's still-current checks with a scripted
// print dialog.

#include "foundation/receipts/cash_operation_receipt.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/receipts/receipt_platform.h"
#include "foundation/receipts/receipt_printer.h"
#include "foundation/printdialog/system_print.h"
#include "support/mapped_libraries.h"
#include "support/task_runner.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

namespace {

// Confirmed receipts print this reference in full, while cash receipts without a reference of
// their own print its first eight characters, 11111111.
const QString uuid = QStringLiteral("11111111-2222-4333-8444-555555555555");
// Differs from uuid so that a test can tell which of two ids in an answer became the reference.
const QString uuid2 = QStringLiteral("aaaaaaaa-bbbb-4ccc-9ddd-eeeeeeeeeeee");

// The parse result is dereferenced unchecked, so the text must be valid JSON. Answers that are
// valid JSON but give no receipt are fine here.
OrderedJson json(const QByteArray &value)
{
    return *OrderedJson::parse(value);
}

// For answers that are expected to give a receipt. It returns a value, so it cannot use QVERIFY,
// which returns from a void function; qFatal ends the whole run instead.
CashOperationReceipt cashReceipt(const QByteArray &object, CashReceiptLocation location = CashReceiptLocation::Cabine,
                                 CashReceiptKind kind = CashReceiptKind::Withdrawal)
{
    const auto receipt = CashOperationReceipt::fromJson(json(object), kind, location);
    if (!receipt)
        qFatal("no receipt");
    return *receipt;
}

// The values are chosen for what they show later: the net equals the amount in another spelling,
// the total is 1500 plus the fee of 15, the time crosses midnight in Kinshasa, and \t is a JSON
// escape, so the branch name holds a real tab.
const QByteArray fullCash = R"({"status":"paid","operation_id":"11111111-2222-4333-8444-555555555555",)"
                            R"("currency":"CDF","amount":"1500","fee_amount":"15.0000","net_amount":"1500.0000",)"
                            R"("total_amount":"1515","completed_at":"2024-03-05T23:30:00Z",)"
                            R"("venue_name":"Cabine Gombe","branch_name":"Guichet\t 2"})";

// Without an amount, create gets an empty OrderedJson and still gives a receipt, which the PDF
// test uses to check that no amount is printed.
ConfirmedReceipt confirmed(bool withAmount = true)
{
    ConfirmedReceiptExtras extras;
    extras.fee = OrderedJson(QStringLiteral("0.5000"));
    extras.totalDebited = OrderedJson(QStringLiteral("10.5"));
    extras.direction = QStringLiteral("Débit");
    // 23:30 at one hour ahead of UTC, so the printed UTC date must read 22:30. A receipt that
    // printed the local time would be caught.
    const QDateTime date(QDate(2024, 3, 5), QTime(23, 30), QTimeZone(3600));
    const std::vector<OrderedJson> references{OrderedJson(uuid)};
    const OrderedJson amount = withAmount ? OrderedJson(QStringLiteral("10.0000")) : OrderedJson();
    return *ConfirmedReceipt::create(amount, true, OrderedJson(QStringLiteral("USD")), date, references,
                                     QStringLiteral("Transfert envoyé"), extras);
}

// The printed rows as "label=value" lines.
QStringList rowsOf(const ReceiptContent &content)
{
    QStringList rows;
    // An entry may have a label without a value. Such entries are left out, so the expected lists
    // hold just the rows that have something to print.
    for (const auto &[label, value] : content.rows)
        if (value)
            rows << label + QLatin1Char('=') + *value;
    return rows;
}

// The folder comes from the environment, or is the temporary folder when the variable is not set.
// mkpath also succeeds if the folder exists, and the PDFs stay there after the run for inspection.
QString outputFolder()
{
    const QString root = qEnvironmentVariable("ZORVANE_TEST_OUTPUT", QDir::tempPath());
    const QString folder = root + QStringLiteral("/receipts");
    QDir().mkpath(folder);
    return folder;
}

// A failure is returned as text, for example "<pdfinfo failed: ...>". The callers' checks then
// fail on it and show the reason.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished is false both when the tool could not be started and when it ran out of
    // time; a non-zero exit code is the third way to fail.
    if (!process.waitForFinished(zorvane::testing::waitBudget(20000)) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A print dialog that "prints" with the page format it is given, and keeps
// what it was asked.
class ScriptedPrintDialog : public ReceiptPrintDialog
{
public:
    enum class Answer { Print, Cancel };
    Answer answer = Answer::Print;
    ReceiptPageFormat format;
    // Runs after the dialog has opened and before the layout is asked for, the moment when a
    // session can end behind an open dialog.
    std::function<void()> beforeLayout;
    QStringList jobs;
    std::vector<ReceiptLayout> layouts;

    QCoro::Task<bool> print(QString jobName, LayoutFunction layout) override
    {
        // Noted before the answer is looked at, so a cancelled print counts as a job but adds no
        // layout.
        jobs << jobName;
        // Cancelling is an ordinary false result, not an exception, so callers can tell it from a
        // failing printer.
        if (answer == Answer::Cancel)
            co_return false;
        if (beforeLayout)
            beforeLayout();
        // If layout throws, nothing is added to layouts and the exception passes through the task
        // to whoever awaits it.
        layouts.push_back(layout(format));
        co_return true;
    }
};

} // namespace

// The tests go from JSON answer to receipt, to printed rows, to layout, to PDF bytes and finally
// to the print job, so the first failing step points to the stage that broke.
class TestReceiptPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, also when a check has failed and returned early. printJob installs a
    // dialog that lives on its own stack, so the pointer must not outlast it.
    void cleanup() { ReceiptPlatform::setPrintDialog(nullptr); }

    void cashReceiptNeedsAProvenOperation_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("amount"); // empty: no receipt
        QTest::addColumn<QString>("reference");
        // A JSON fragment without braces; the rows below add the braces and the fields that they
        // vary.
        const QByteArray id = R"("operation_id":"11111111-2222-4333-8444-555555555555")";
        QTest::newRow("paid, CDF 1500") << QByteArray("{" + id + R"(,"status":"paid","currency":"CDF","amount":"1500"})")
                                        << QStringLiteral("1 500,00 CDF") << uuid;
        QTest::newRow("completed, USD") << QByteArray("{" + id + R"(,"status":"completed","currency":"USD","amount":"12.5000"})")
                                        << QStringLiteral("12,50 USD") << uuid;
        // The id, currency and amount would do for a receipt, so the status alone refuses it:
        // "paid" and "completed" pass above, "pending" does not.
        QTest::newRow("pending") << QByteArray("{" + id + R"(,"status":"pending","currency":"USD","amount":"1"})")
                                 << QString() << QString();
        // OP-1 is no UUID and is passed over, and the receipt id takes its place as the reference.
        // The next row has no second id and gives no receipt.
        QTest::newRow("receipt id when the operation id is no UUID")
            << QByteArray(R"({"operation_id":"OP-1","receipt_id":"aaaaaaaa-bbbb-4ccc-9ddd-eeeeeeeeeeee",)"
                          R"("status":"paid","currency":"USD","amount":"1"})")
            << QStringLiteral("1,00 USD") << uuid2;
        QTest::newRow("no uuid") << QByteArray(R"({"operation_id":"OP-1","status":"paid","currency":"USD","amount":"1"})")
                                 << QString() << QString();
        // The currency must match exactly: "USD" passes and "usd" does not, so nothing is put into
        // upper case on the way.
        QTest::newRow("usd in lower case") << QByteArray("{" + id + R"(,"status":"paid","currency":"usd","amount":"1"})")
                                           << QString() << QString();
        QTest::newRow("EUR") << QByteArray("{" + id + R"(,"status":"paid","currency":"EUR","amount":"1"})") << QString()
                             << QString();
        // The amount must be a JSON string: "1" is accepted above with the same digits, the number
        // 1 is not.
        QTest::newRow("amount as number") << QByteArray("{" + id + R"(,"status":"paid","currency":"USD","amount":1})")
                                          << QString() << QString();
        // Together with the next row this pins the limit on whole digits: 16 pass, 17 do not.
        QTest::newRow("17-digit amount")
            << QByteArray("{" + id + R"(,"status":"paid","currency":"USD","amount":"12345678901234567"})") << QString()
            << QString();
        QTest::newRow("16-digit amount")
            << QByteArray("{" + id + R"(,"status":"paid","currency":"CDF","amount":"1234567890123456"})")
            << QStringLiteral("1 234 567 890 123 456,00 CDF") << uuid;
        QTest::newRow("zero amount") << QByteArray("{" + id + R"(,"status":"paid","currency":"USD","amount":"0.0000"})")
                                     << QString() << QString();
        // One decimal beyond what passes: "12.5000" has four and is accepted, "1.00001" has five
        // and is refused rather than rounded.
        QTest::newRow("five decimals") << QByteArray("{" + id + R"(,"status":"paid","currency":"USD","amount":"1.00001"})")
                                       << QString() << QString();
        QTest::newRow("status as number") << QByteArray("{" + id + R"(,"status":1,"currency":"USD","amount":"1"})")
                                          << QString() << QString();
    }
    void cashReceiptNeedsAProvenOperation()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, amount);
        QFETCH(QString, reference);
        const auto receipt =
            CashOperationReceipt::fromJson(json(object), CashReceiptKind::Deposit, CashReceiptLocation::Cabine);
        // An empty expected amount stands for "no receipt", so this one line covers both the
        // accepted and the refused rows.
        QCOMPARE(receipt.has_value(), !amount.isEmpty());
        if (receipt) {
            QCOMPARE(receipt->amount(), amount);
            QCOMPARE(receipt->reference(), reference);
        }
    }

    void cashReceiptOptionalFields()
    {
        const CashOperationReceipt full = cashReceipt(fullCash);
        QCOMPARE(full.fee(), std::optional<QString>(QStringLiteral("15,00 CDF")));
        // 23:30 UTC on 5 March is 00:30 on 6 March in Kinshasa, one hour ahead, so the day changes
        // along with the hour.
        QCOMPARE(full.dateLabel(), std::optional<QString>(QStringLiteral("06/03/2024 00:30 (Kinshasa)")));
        // The tab and the space after it in the answer come out as one space.
        QCOMPARE(full.branchName(), std::optional<QString>(QStringLiteral("Guichet 2")));

        // The optional fields are spoiled in different ways: a net that is a number, a total with
        // a comma, a date that is a word, a blank venue and a branch name of 121 characters. They
        // are dropped one by one, and the receipt itself still stands.
        const CashOperationReceipt bare = cashReceipt(
            R"({"status":"paid","operation_id":"11111111-2222-4333-8444-555555555555","currency":"USD",)"
            R"("amount":"3","fee_amount":"0.0000","net_amount":3,"total_amount":"1,5","completed_at":"hier",)"
            R"("venue_name":"   ","branch_name":")"
            + QByteArray(121, 'x') + R"("})");
        // A fee of zero is kept and shown, whereas an amount of zero gives no receipt at all.
        QCOMPARE(bare.fee(), std::optional<QString>(QStringLiteral("0,00 USD")));
        QCOMPARE(bare.netAmount(), std::optional<QString>());
        QCOMPARE(bare.total(), std::optional<QString>());
        QCOMPARE(bare.dateLabel(), std::optional<QString>());
        QCOMPARE(bare.venueName(), std::optional<QString>());
        QCOMPARE(bare.branchName(), std::optional<QString>());

        // The operation is named by text here: "deposit" and "withdrawal" give a receipt,
        // "transfer" does not, even with the same valid answer.
        QVERIFY(CashOperationReceipt::bankCashReceipt(json(fullCash), QStringLiteral("deposit")));
        QCOMPARE(CashOperationReceipt::bankCashReceipt(json(fullCash), QStringLiteral("withdrawal"))->location(),
                 CashReceiptLocation::Bank);
        QVERIFY(!CashOperationReceipt::bankCashReceipt(json(fullCash), QStringLiteral("transfer")));
        // Valid JSON, but an array instead of an object, must give no receipt rather than fail.
        QVERIFY(!CashOperationReceipt::bankCashReceipt(json("[1]"), QStringLiteral("deposit")));
    }

    void printedRows_data()
    {
        // Selects which receipt printedRows builds: 0 the cash point withdrawal, 1 the bank
        // deposit, anything else the confirmed receipt.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("amountLine");
        QTest::addColumn<QStringList>("rows");
        // There is no net row, because 1500.0000 equals the amount of 1500 although it is spelled
        // differently. The total of 1515 differs and is printed.
        QTest::newRow("cash point withdrawal, net equal to the amount")
            << 0 << QStringLiteral("Reçu de retrait") << QStringLiteral("Cabine Zorvane")
            << QStringLiteral("1 500,00 CDF")
            << QStringList{QStringLiteral("Référence Zorvane=11111111"),
                           QStringLiteral("Date de confirmation=06/03/2024 00:30 (Kinshasa)"),
                           QStringLiteral("Cabine=Cabine Gombe"), QStringLiteral("Guichet=Guichet 2"),
                           QStringLiteral("Frais=15,00 CDF"), QStringLiteral("Total=1 515,00 CDF")};
        // The answer's own reference replaces the shortened id, and the venue is printed under
        // "Banque" because of the location. Net and total both equal the amount of 2, so neither
        // has a row, and without completed_at there is no date.
        QTest::newRow("bank deposit, with its reference, depositor and account") << 1 << QStringLiteral("Reçu de dépôt") << QStringLiteral("Guichet bancaire")
                                            << QStringLiteral("2,00 USD")
                                            << QStringList{QStringLiteral("Référence Zorvane=DEP-2024-0042"),
                                                           QStringLiteral("Déposant=Bintou Kalala"),
                                                           QStringLiteral("Compte crédité=243000000000025"),
                                                           QStringLiteral("Banque=BCDC")};
        // The fee of 0.50 and the amount of 10.00 add up to the total of 10.50. The date was given
        // as 23:30 one hour ahead of UTC.
        QTest::newRow("confirmed, date in UTC")
            << 2 << QStringLiteral("Reçu de transaction") << QStringLiteral("Transfert envoyé")
            << QStringLiteral("10,00 USD")
            << QStringList{QStringLiteral("Référence Zorvane=") + uuid, QStringLiteral("Date UTC=05/03/2024 22:30"),
                           QStringLiteral("Mouvement=Débit"), QStringLiteral("Frais=0,50 USD"),
                           QStringLiteral("Total débité=10,50 USD")};
    }
    void printedRows()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, amountLine);
        QFETCH(QStringList, rows);
        ReceiptContent content;
        if (which == 0)
            content = ReceiptPrinter::cashContent(cashReceipt(fullCash));
        else if (which == 1)
            content = ReceiptPrinter::cashContent(cashReceipt(
                R"({"status":"completed","operation_id":"11111111-2222-4333-8444-555555555555","currency":"USD",)"
                R"("amount":"2","net_amount":"2.0000","total_amount":"2","venue_name":"BCDC","reference":"DEP-2024-0042",)"
                R"("customer_name":"Bintou Kalala","account_number":"243000000000025"})",
                CashReceiptLocation::Bank, CashReceiptKind::Deposit));
        else
            content = ReceiptPrinter::confirmedContent(confirmed());
        QCOMPARE(content.title, title);
        QCOMPARE(content.subtitle, subtitle);
        QCOMPARE(content.amountLine.value_or(QString()), amountLine);
        // Compares the whole list, so a missing row, an extra one or a changed order fails.
        QCOMPARE(rowsOf(content), rows);
    }

    // Lengths are in points, 72 to the inch: 4 mm is 4 / 25.4 * 72 = 11.3386, the smallest margin
    // that the layout uses, and the column is never wider than 204.09, about 72 mm.
    void layoutGeometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("laidMargin");
        QTest::addColumn<double>("columnWidth");
        QTest::newRow("A4, 2 cm") << 595.28 << 56.69 << 56.69 << 204.09;
        QTest::newRow("A4, 1 mm margins grow to 4 mm") << 595.28 << 2.83 << 11.3386 << 204.09;
        // The roll leaves 226.77 - 2 * 11.3386 = 204.0928 points, just above the column's limit,
        // so the limit still decides the width.
        QTest::newRow("80 mm roll, no margins") << 226.77 << 0.0 << 11.3386 << 204.09;
        // Here the printable width is 164.41 - 22.6772 = 141.7328, below the limit, so the column
        // shrinks to it.
        QTest::newRow("58 mm roll: the column fills the printable width") << 164.41 << 0.0 << 11.3386
                                                                         << 164.41 - 2 * 11.3386;
    }
    void layoutGeometry()
    {
        QFETCH(double, width);
        QFETCH(double, margin);
        QFETCH(double, laidMargin);
        QFETCH(double, columnWidth);
        ReceiptPageFormat format;
        // The height is left at the default of ReceiptPageFormat; the check further down that the
        // items stay on the page uses that same height.
        format.width = width;
        format.margins = QMarginsF(margin, margin, margin, margin);
        const ReceiptLayout layout = ReceiptLayouts::layout(format, ReceiptPrinter::cashContent(cashReceipt(fullCash)));

        // QCOMPARE compares doubles with a relative tolerance, which suits values passed through
        // unchanged. The column's width and centre come out of sums, so they get a fixed tolerance
        // instead.
        QCOMPARE(layout.margins.left(), laidMargin);
        QCOMPARE(layout.margins.top(), laidMargin);
        QVERIFY(qAbs(layout.column.width() - columnWidth) < 1e-6);
        // Centred in the printable area, at its top.
        const double printableCentre = laidMargin + (width - 2 * laidMargin) / 2;
        // For A4 with the 4 mm margins the centre is 11.3386 + 572.6028 / 2 = 297.64, half the
        // page width, since left and right margins are equal.
        QVERIFY(qAbs(layout.column.center().x() - printableCentre) < 1e-6);
        QCOMPARE(layout.column.top(), laidMargin);
        QCOMPARE(layout.documentTitle, QStringLiteral("Zorvane - Reçu de retrait"));

        // Items fill the column's width, follow each other downwards without
        // overlapping, and stay on the one page.
        double bottom = layout.column.top();
        QStringList texts;
        for (const ReceiptLayoutItem &item : layout.items) {
            QCOMPARE(item.rect.left(), layout.column.left());
            QCOMPARE(item.rect.width(), layout.column.width());
            // An item may start exactly where the one above ends; the small tolerance absorbs
            // rounding in the added heights. On failure the item's text is shown.
            QVERIFY2(item.rect.top() >= bottom - 1e-9, qPrintable(item.text));
            QVERIFY(item.rect.height() > 0);
            bottom = item.rect.bottom();
            // Rules are drawn lines, so a dash stands in for them and the order of texts and rules
            // can be compared in one list.
            texts << (item.kind == ReceiptLayoutItem::Kind::Rule ? QStringLiteral("—") : item.text);
        }
        QVERIFY(bottom < format.height - layout.margins.bottom());
        // These seven items come before the rows, so the indexes below depend on them: 7 is the
        // first row's label, 8 its value and 9 the label of the second row.
        QCOMPARE(texts.mid(0, 7), (QStringList{QStringLiteral("ZORVANE"), QStringLiteral("Reçu de retrait"),
                                               QStringLiteral("Cabine Zorvane"), QStringLiteral("—"),
                                               QStringLiteral("1 500,00 CDF"), QStringLiteral("Opération enregistrée"),
                                               QStringLiteral("—")}));
        // The 4-point gap under the brand, and the sizes and faces.
        QVERIFY(qAbs(layout.items[1].rect.top() - layout.items[0].rect.bottom() - 4) < 1e-6);
        QCOMPARE(layout.items[0].pointSize, 17.0);
        QCOMPARE(layout.items[0].face, ReceiptLayoutItem::Face::Heading);
        QVERIFY(layout.items[0].centred);
        QCOMPARE(layout.items[4].pointSize, 15.0);
        // Labels are small and set to the left, unlike the centred heading, so that long values
        // can be read down the column.
        QCOMPARE(layout.items[7].pointSize, 8.0);
        QVERIFY(!layout.items[7].centred);
        QCOMPARE(layout.items[8].face, ReceiptLayoutItem::Face::Body);
        // 6 points between one row's value and the next row's label.
        QVERIFY(qAbs(layout.items[9].rect.top() - layout.items[8].rect.bottom() - 6) < 1e-6);
    }

    // A long reference wraps inside the column instead of leaving it.
    void longValuesWrap()
    {
        ReceiptContent content;
        content.title = QStringLiteral("Reçu de transaction");
        content.subtitle = QStringLiteral("Paiement");
        // Eighty letters without a space, so wrapping at word ends is not enough: the text has to
        // break inside the word.
        content.rows.emplace_back(QStringLiteral("Référence Zorvane"), QString(80, QLatin1Char('A')));
        const ReceiptLayout layout = ReceiptLayouts::layout(ReceiptPageFormat::a4(), content);
        // The single row comes last, its label followed by its value, so the two final items are
        // the pair to compare.
        const ReceiptLayoutItem &value = layout.items.back();
        const ReceiptLayoutItem &label = layout.items[layout.items.size() - 2];
        // More than twice the label's height shows that the value took several lines; the item's
        // height must grow with them, or the next row would overlap it.
        QVERIFY(value.rect.height() > 2 * label.rect.height());
        // No amount line, but the "recorded" line stays.
        QCOMPARE(layout.items[4].text, QStringLiteral("Opération enregistrée"));
    }

    void pdfReadsBack_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // The absent texts show choices made earlier: no net row since it equals the amount, no
        // bank label at a cash point, and not the full reference, just its first eight characters.
        QTest::newRow("cash") << 0
                              << QStringList{QStringLiteral("ZORVANE"), QStringLiteral("Reçu de retrait"),
                                             QStringLiteral("1 500,00 CDF"), QStringLiteral("Opération enregistrée"),
                                             QStringLiteral("Référence Zorvane"), QStringLiteral("11111111"),
                                             QStringLiteral("06/03/2024 00:30 (Kinshasa)"),
                                             QStringLiteral("Guichet 2")}
                              << QStringList{QStringLiteral("Montant net"), QStringLiteral("Banque"), uuid};
        // The amount must not appear anywhere, while the line saying that the operation was
        // recorded stays.
        QTest::newRow("confirmed without amount")
            << 1
            << QStringList{QStringLiteral("Reçu de transaction"), QStringLiteral("Transfert envoyé"),
                           QStringLiteral("Opération enregistrée"), QStringLiteral("Total débité"),
                           QStringLiteral("Date UTC"), QStringLiteral("05/03/2024 22:30")}
            << QStringList{QStringLiteral("10,00 USD")};
    }
    void pdfReadsBack()
    {
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        const QByteArray bytes = which == 0
            ? ReceiptPrinter::buildCashPdf(cashReceipt(fullCash), ReceiptPageFormat::a4())
            : ReceiptPrinter::buildConfirmedPdf(confirmed(false), ReceiptPageFormat::a4());
        QVERIFY(bytes.startsWith("%PDF-"));
        // The name contains the row's tag, which may have spaces. The tools get the path as one
        // separate argument and not through a shell, so that does no harm.
        const QString path = outputFolder() + QStringLiteral("/receipt-%1.pdf").arg(QTest::currentDataTag());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing writes out what is still buffered; the tools below are other processes and read
        // the file from disk.
        file.close();

        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // pdfinfo rounds the A4 size of 595.28 by 841.89 points to whole numbers.
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts")), qPrintable(info));

        // Texts come back as written (accents and the non-breaking parts
        // of the money texts included).
        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                                  path, QStringLiteral("-")})
                                 .replace(QChar(0x00A0), QLatin1Char(' '));
        // Non-breaking spaces in the extracted text were replaced by plain ones, so expected texts
        // must be written with plain spaces.
        for (const QString &line : expected)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing from:\n") + text));
        for (const QString &line : absent)
            QVERIFY2(!text.contains(line), qPrintable(line));

        // Every font is the shipped Lato, embedded.
        const QStringList fonts = runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'),
                                                                                     Qt::SkipEmptyParts);
        // pdffonts prints two heading lines and then one line per font, so fewer than three lines
        // means that no font was found.
        QVERIFY2(fonts.size() >= 3, qPrintable(fonts.join(QLatin1Char('\n'))));
        for (const QString &line : fonts.mid(2)) {
            QVERIFY2(line.contains(QStringLiteral("Lato")), qPrintable(line));
            // The type may be one word or several, so the columns are counted from the end: "emb"
            // is the fifth from last, before sub, uni and the two numbers of the object id.
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // name type [type] encoding emb sub uni object generation
            QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == u"yes", qPrintable(line));
        }
    }

    void printJob()
    {
        ScriptedPrintDialog dialog;
        ReceiptPlatform::setPrintDialog(&dialog);
        // Margins of one point are below the layout's minimum, so the finished layout must show
        // 11.3386 instead: the dialog's format goes through the same rules as in the geometry
        // test.
        dialog.format.margins = QMarginsF(1, 1, 1, 1);
        bool current = true;
        // Captures the variable by reference, so changing current later changes the answer that
        // the printer gets the next time it asks.
        const ReceiptPrinter::StillCurrent test = [&current] { return current; };

        QVERIFY(runTask(ReceiptPrinter::printConfirmed(confirmed(), test)));
        // The job name carries the full reference, which makes the print recognisable in the
        // printer's queue.
        QCOMPARE(dialog.jobs, QStringList{QStringLiteral("Zorvane - ") + uuid});
        QCOMPARE(dialog.layouts.size(), std::size_t(1));
        QCOMPARE(dialog.layouts[0].margins.left(), 11.3386);

        // Cancelled: nothing printed, no failure.
        dialog.answer = ScriptedPrintDialog::Answer::Cancel;
        // False here means that the user cancelled; an error would arrive as an exception instead.
        QVERIFY(!runTask(ReceiptPrinter::printCash(cashReceipt(fullCash), test)));
        QCOMPARE(dialog.jobs.size(), 2);

        // Stale before the dialog: it never opens.
        dialog.answer = ScriptedPrintDialog::Answer::Print;
        current = false;
        QVERIFY(!runTask(ReceiptPrinter::printCash(cashReceipt(fullCash), test)));
        // Still two, the printed job and the cancelled one, so the check made before the dialog
        // stopped this print.
        QCOMPARE(dialog.jobs.size(), 2);

        // Signed out while the dialog was open: the layout refuses and no
        // document is handed to the printer.
        current = true;
        // The session is still current when the print starts, so the dialog opens, and it ends
        // just before the layout is asked for. This reaches the second check, which the case above
        // never gets to.
        dialog.beforeLayout = [&current] { current = false; };
        // Ending inside the dialog is reported by its own exception type, so a caller can tell it
        // from a cancelled print and from a printer error.
        QVERIFY_THROWS_EXCEPTION(ReceiptSessionEnded, runTask(ReceiptPrinter::printCash(cashReceipt(fullCash), test)));
        // The one layout is from the first print; the refused one never came back to the dialog.
        QCOMPARE(dialog.layouts.size(), std::size_t(1));
    }

    // Without a QApplication there is no print dialog: printing fails (and
    // the caller says so) instead of crashing. The dialog is the print
    // library's, which Qt Print Support comes with: loaded by the first
    // print, not before.
    void systemDialogNeedsWidgets()
    {
        const QStringList printLibraries{QStringLiteral("libzorvane_print.so"), QStringLiteral("libQt6PrintSupport.so")};
        // Holds only while nothing earlier in this process has used the system dialog. The other
        // tests keep to that: printJob uses the scripted dialog, and the rest do not print.
        QCOMPARE(test_support::mappedLibraries(printLibraries), QStringList{});
        // The check passed in always says current, so the exception can only come from the dialog
        // and not from an ended session.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 runTask(ReceiptPrinter::printConfirmed(confirmed(), [] { return true; })));
        // Both names are now mapped, in the order asked for: the print library was loaded although
        // the print itself failed.
        QCOMPARE(test_support::mappedLibraries(printLibraries), printLibraries);
        QVERIFY(SystemPrint::library());
        // The library is there but refuses to make a job without a QApplication, and returns null
        // rather than creating widgets, which would end the process.
        QVERIFY(!SystemPrint::library()->newJob(QStringLiteral("Zorvane"), QPageLayout()));
    }
};

// A plain GUI application, as the tests of the receipt dialog need: no
// Qt Widgets, so no system print dialog.
int main(int argc, char **argv)
{
    // Must exist before the tests run, because measuring text and writing the PDF need the fonts
    // that the GUI application sets up. QTEST_MAIN is not used, since it creates a QApplication
    // when Qt Widgets is linked.
    QGuiApplication app(argc, argv);
    TestReceiptPrinter test;
    // qExec returns the number of failed tests, which becomes the exit code, so zero means
    // success.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_receipt_printer.moc"
