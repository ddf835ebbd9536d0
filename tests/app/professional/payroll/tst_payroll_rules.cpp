// The payroll file's outer form read from real files (size bounds, strict
// UTF-8, byte-order mark, a read stopped by a session change), the
// template's exact bytes, the answers' envelope and the labels of batch
// and quote lines.

#include "client/json/ordered_json.h"
#include "professional/payroll/payroll_rules.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace PayrollRules;
using Outcome = FileRead::Outcome;

// Checks the payroll rules as plain functions, without a session or a page. Bytes go through
// readFile, which ends as Read with a text, Failed with an error, or Stopped when its callback
// says no. Parsed JSON goes through payload, which accepts or refuses a whole answer, and through
// the label functions, which turn one line's map into French text. The tests share no state, and
// the data tables hold the edge cases.
class TestPayrollRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "result" column has two meanings: the decoded text when the outcome is Read, the error
    // message otherwise.
    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("result");

        const QByteArray header = "mode;beneficiaire;montant;compte;cabine\n";
        QByteArray full = header;
        // Pads the 40-byte header up to the limit exactly, so this row and the next show that the
        // bound is inclusive: the limit is read, one byte more is refused.
        full.append(QByteArray(maxFileBytes - full.size(), 'x'));
        QTest::newRow("exactly 64 KiB") << full << int(Outcome::Read) << QString::fromUtf8(full);
        QTest::newRow("one byte more") << (full + "y") << int(Outcome::Failed) << badFileText;
        QTest::newRow("empty") << QByteArray() << int(Outcome::Failed) << badFileText;
        // The literal is split because a hex escape takes every hex digit after it, and the "c"
        // and "e" of "ces" would be swallowed. Byte E8 opens a three-byte UTF-8 sequence, but "c"
        // can't continue it, so the file is refused instead of being read with replacement
        // characters.
        QTest::newRow("latin-1") << QByteArray("esp\xe8" "ces;Jos\xe9;5000;;CAB\n") << int(Outcome::Failed) << notUtf8Text;
        // C3 announces one more byte and the file ends there; an incomplete last character is an
        // error, not something to drop.
        QTest::newRow("truncated sequence") << QByteArray("esp\xc3") << int(Outcome::Failed) << notUtf8Text;
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBF" "espèces;Nom;50000;;CAB-1\n") << int(Outcome::Read)
            << QStringLiteral("espèces;Nom;50000;;CAB-1\n");
        // Three bytes pass the size check and decode to an empty text, so this is a successful
        // read, unlike the file of zero bytes above.
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << int(Outcome::Read) << QString();
        // Only the leading mark is removed; a second one is content and stays as U+FEFF.
        QTest::newRow("second mark kept")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << int(Outcome::Read) << (QString(QChar(0xFEFF)) + u'a');
    }
    void readsFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(QString, result);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("paie.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Confirms that the whole row reached the file, so a short write can't pass for a result
        // of readFile.
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        int asked = 0;
        // The callback stands for the session check and always agrees here; counting its calls
        // shows whether reading began at all.
        const FileRead read = readFile(file, file.size(), [&asked] { ++asked; return true; });
        QCOMPARE(int(read.outcome), outcome);
        QCOMPARE(outcome == int(Outcome::Read) ? read.text : read.error, result);
        // Refused by its size before anything is read.
        if (bytes.isEmpty() || bytes.size() > maxFileBytes)
            QCOMPARE(asked, 0);
    }

    // A device that announces less than it holds is stopped at 64 KiB, and
    // a session that moves stops the read silently, chunk by chunk.
    void streamBounds()
    {
        QByteArray big(maxFileBytes + 10, 'a');
        QBuffer lying(&big);
        QVERIFY(lying.open(QIODevice::ReadOnly));
        // The announced 100 bytes pass the check made up front, so only the count kept while
        // reading can catch the excess. The error differs too: tooLongText, not badFileText.
        const FileRead tooLong = readFile(lying, 100, [] { return true; });
        QCOMPARE(int(tooLong.outcome), int(Outcome::Failed));
        QCOMPARE(tooLong.error, tooLongText);

        QByteArray some(3 * readChunkBytes, 'a');
        QBuffer buffer(&some);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        int chunks = 0;
        // The first call gives 1 < 2 and lets the read go on, the second gives 2 < 2 and stops it.
        // With three chunks of data, a count of exactly 2 proves that nothing is asked after a
        // refusal, and the empty text that the part already read is not handed over.
        const FileRead stopped = readFile(buffer, some.size(), [&chunks] { return ++chunks < 2; });
        QCOMPARE(int(stopped.outcome), int(Outcome::Stopped));
        QCOMPARE(chunks, 2);
        QVERIFY(stopped.text.isEmpty());
    }

    // The 44 bytes are 3 for the byte-order mark, 39 for the header and 2 for CR LF. Any change to
    // a column name has to change this count.
    void templateIsExact()
    {
        const QByteArray bytes = templateBytes();
        QCOMPARE(bytes.size(), 44);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("cabine\r\n"));
        // The expected text has no mark: the strict decoder used for imports strips it, so the
        // template reads back as a clean header.
        QCOMPARE(decodeStrictUtf8(bytes).value(), QStringLiteral("mode;beneficiaire;montant;compte;cabine\r\n"));
    }

    // Only a JSON object whose success is the boolean true is accepted; the text "true" is not
    // converted, and a list is refused even when its element would pass.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("success") << QByteArray(R"({"success":true,"batches":[]})") << true;
        QTest::newRow("success false") << QByteArray(R"({"success":false,"batches":[]})") << false;
        QTest::newRow("success as text") << QByteArray(R"({"success":"true"})") << false;
        QTest::newRow("no success") << QByteArray(R"({"batches":[]})") << false;
        QTest::newRow("a list") << QByteArray(R"([{"success":true}])") << false;
    }
    void envelope()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // The array case needs its own branch: QJsonDocument::object() gives an empty object for
        // an array, which would turn the list row into a repeat of "no success".
        const OrderedJson answer = OrderedJson::fromQJson(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
        QCOMPARE(payload(answer).has_value(), accepted);
    }

    // The rows fix the precedence. A claimed ticket outranks a completed operation, and delivery
    // matters once the operation is completed: cash gives "Espèces remises", wallet gives
    // "Portefeuille crédité".
    void lineLabels_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("label");
        QTest::newRow("claimed wins") << QByteArray(R"({"operation_status":"completed","delivery":"cash","ticket":{"payout_state":"claimed"}})")
                                      << QStringLiteral("Pris en charge par la cabine");
        QTest::newRow("cash handed") << QByteArray(R"({"operation_status":"completed","delivery":"cash","ticket":{"payout_state":"paid"}})")
                                     << QStringLiteral("Espèces remises");
        QTest::newRow("wallet") << QByteArray(R"({"operation_status":"completed","delivery":"wallet"})")
                                << QStringLiteral("Portefeuille crédité");
        QTest::newRow("cancelled") << QByteArray(R"({"operation_status":"cancelled","delivery":"cash"})")
                                   << QStringLiteral("Fonds restitués");
        QTest::newRow("pending") << QByteArray(R"({"operation_status":"pending","delivery":"cash"})")
                                 << QStringLiteral("En attente de retrait");
        // A status outside the known words gets a label asking for a check, rather than being
        // shown as paid or pending.
        QTest::newRow("other word") << QByteArray(R"({"operation_status":"processing"})") << QStringLiteral("État à vérifier");
        // A ticket that is text instead of an object is ignored, so the label falls back to the
        // operation's status.
        QTest::newRow("claimed text ticket") << QByteArray(R"({"operation_status":"pending","ticket":"claimed"})")
                                             << QStringLiteral("En attente de retrait");
    }
    void lineLabels()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, label);
        QCOMPARE(lineStatus(QJsonDocument::fromJson(line).object().toVariantMap()), label);
    }

    void quoteLines()
    {
        const QVariantMap cash = QJsonDocument::fromJson(R"({"line_no":2,"beneficiary_name":"Bintou","csv_line":3,"delivery":"cash","agency_id":"CAB-1","amount":"10"})")
                                     .object().toVariantMap();
        QCOMPARE(quoteLineTitle(cash), QStringLiteral("2. Bintou"));
        // The CSV part appears because this line has csv_line; the wallet line below has none, and
        // its subtitle starts directly with the account.
        QCOMPARE(quoteLineSubtitle(cash), QStringLiteral("CSV ligne 3 · Espèces · CAB-1"));
        const QVariantMap wallet = QJsonDocument::fromJson(R"({"line_no":1,"beneficiary_name":"Amani","delivery":"wallet","recipient_number":"001000000001001"})")
                                       .object().toVariantMap();
        // The account as the banner writes it.
        QCOMPARE(quoteLineSubtitle(wallet), QStringLiteral("Compte 001 000000001001"));
        // Compares just the first 17 characters, enough to show that the limit passed in is
        // written into the sentence while leaving its remainder free.
        QCOMPARE(formatText(50).left(17), QStringLiteral("CSV UTF-8 de 50 v"));
    }
};

QTEST_MAIN(TestPayrollRules)
#include "tst_payroll_rules.moc"
