// Proof images judged by their first bytes and their size, the picker over a
// scripted file dialog and real files, the preview's decoding, and the two
// reference checks.

#include "personal/deposit/funding_proof.h"
#include "personal/deposit/funding_proof_picker_state.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include "support/scripted_platform_services.h"

// Follows a proof image through three stages: FundingProof::read accepts or refuses a name with
// its bytes, FundingProofPickerState reads a chosen file, and FundingProofPreviewState decodes the
// image for display. The helper padded builds inputs that carry a signature but no real picture,
// while encoded builds real pictures, so the tests can tell a check of the first bytes from true
// decoding. In the picker test the test plays the owner: it receives the file by signal and hands
// it back with setFile before trying a removal.
class AuthProvider;

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The eight bytes that open a PNG file. The tests cut them to seven for a start that is just too
// short.
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray jpegStart("\xff\xd8\xff", 3);

// The size counts the head too: padded(pngSignature, 64) adds 56 zero bytes. The result has the
// right first bytes but holds no picture.
QByteArray padded(const QByteArray &head, qint64 size)
{
    QByteArray bytes = head;
    bytes.append(QByteArray(size - head.size(), '\0'));
    return bytes;
}

// The default size matters to preview(), which expects a decoded image of 40 by 30.
QByteArray encoded(const char *format, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes through a pointer into bytes, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestFundingProof : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty refusal means that the row must be accepted; otherwise it is the exact message
    // expected.
    void contentDecides_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString notImage = QStringLiteral("Le justificatif doit être une image JPEG ou PNG.");
        QTest::newRow("png") << encoded("PNG") << "recu.png" << QString();
        QTest::newRow("jpeg named png") << encoded("JPG") << "recu.png" << QString();
        QTest::newRow("png named txt") << encoded("PNG") << "notes.txt" << QString();
        // The length is given because the literal contains zero bytes; without it the array would
        // stop at the first one.
        QTest::newRow("gif named png") << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) << "recu.png" << notImage;
        QTest::newRow("7-byte png start") << pngSignature.first(7) << "recu.png" << notImage;
        // Accepted with nothing after the three bytes, so read does not try to decode the picture.
        QTest::newRow("jpeg start alone") << jpegStart << "recu.jpg" << QString();
        QTest::newRow("two jpeg bytes") << jpegStart.first(2) << "recu.jpg" << notImage;
        QTest::newRow("empty") << QByteArray() << "recu.png" << QStringLiteral("Le justificatif ne peut pas être lu.");
        // The limit is inclusive: 5 x 1024 x 1024 = 5242880 bytes still pass, and one more is
        // refused.
        QTest::newRow("exactly 5 MiB") << padded(pngSignature, 5242880) << "grand.png" << QString();
        QTest::newRow("one byte over") << padded(pngSignature, 5242881) << "grand.png"
                                       << QStringLiteral("Choisissez une image de 5 Mo maximum.");
        // These bytes break both rules, and the size message must win.
        QTest::newRow("over and not an image") << QByteArray(5242881, 'x') << "grand.png"
                                               << QStringLiteral("Choisissez une image de 5 Mo maximum.");
    }
    void contentDecides()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        try {
            // Either outcome can fail a row: a return when a refusal was expected stops at the
            // next check, and an exception when none was expected meets an empty refusal in the
            // handler.
            const FundingProofFile file = FundingProof::read(name, bytes);
            QVERIFY2(refusal.isEmpty(), "accepted a proof that must be refused");
            QCOMPARE(file.name(), name);
            QCOMPARE(file.bytes(), bytes);
        } catch (const FundingProofError &error) {
            QCOMPARE(error.message(), refusal);
        }
    }

    // The picker over real files: a pick reaches the owner, a cancel changes
    // nothing, a refused file shows its message, a removal is only possible
    // while enabled.
    void picker()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString good = dir.filePath(QStringLiteral("ticket.png"));
        const QString gif = dir.filePath(QStringLiteral("faux.png"));
        const QString big = dir.filePath(QStringLiteral("grand.png"));
        for (const auto &[path, bytes] : {std::pair{good, encoded("PNG")},
                                          std::pair{gif, QByteArray("GIF89a\x01\x00\x01\x00", 10)},
                                          std::pair{big, padded(pngSignature, 5242881)}}) {
            // The file is closed at the end of each turn, so its bytes are on disk before the
            // picker reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        ScriptedFileSelector selector;
        // One answer is used per pick, in this order: the empty path is a cancel, and absent.png
        // is never created, so reading it fails. The refusals listed below follow the same order.
        selector.openAnswers = {QString(), gif, big, dir.filePath(QStringLiteral("absent.png")), good};
        FundingProofPickerState picker(&selector);
        QSignalSpy picked(&picker, &FundingProofPickerState::picked);
        QSignalSpy removed(&picker, &FundingProofPickerState::removed);

        picker.pick();
        // A pick may end after pick() returns, so the test runs the event loop until the picker is
        // no longer busy.
        QTRY_VERIFY(!picker.busy());
        QCOMPARE(picked.size(), 0);
        QVERIFY(picker.errorText().isEmpty());
        QVERIFY(selector.openRequests.first().nameFilters.join(u' ').contains(QStringLiteral("*.png")));

        const QStringList refusals = {QStringLiteral("Le justificatif doit être une image JPEG ou PNG."),
                                      QStringLiteral("Choisissez une image de 5 Mo maximum."),
                                      QStringLiteral("Le justificatif ne peut pas être lu.")};
        for (const QString &refusal : refusals) {
            picker.pick();
            QTRY_VERIFY(!picker.busy());
            QCOMPARE(picker.errorText(), refusal);
            QCOMPARE(picked.size(), 0);
        }

        picker.pick();
        QTRY_VERIFY(!picker.busy());
        // A successful pick also clears the message left by the previous refusal.
        QVERIFY(picker.errorText().isEmpty());
        QCOMPARE(picked.size(), 1);
        const FundingProofFile file = picked.first().first().value<FundingProofFile>();
        QCOMPARE(file.name(), QStringLiteral("ticket.png"));
        picker.setFile(file);
        QVERIFY(picker.hasFile());

        picker.setEnabled(false);
        picker.remove();
        picker.pick();
        QCOMPARE(removed.size(), 0);
        // Still the five dialogs from before: one cancel, three refusals and one good file. The
        // disabled picker opened no sixth.
        QCOMPARE(selector.openRequests.size(), 5);
        picker.setEnabled(true);
        picker.remove();
        QCOMPARE(removed.size(), 1);
    }

    // No file picker at all: the pick fails with the general message.
    void pickerWithoutSelector()
    {
        FundingProofPickerState picker(static_cast<FileSelector *>(nullptr));
        picker.pick();
        QTRY_VERIFY(!picker.busy());
        QCOMPARE(picker.errorText(), QStringLiteral("Impossible de choisir ce justificatif. Réessayez."));
    }

    void preview()
    {
        FundingProofPreviewState preview(static_cast<AuthProvider *>(nullptr));
        QVERIFY(!FundingProofPreviewState::decode(encoded("JPG")).isNull());
        // The signature followed by 56 zeros gets past a look at the first bytes, but decoding
        // throws.
        QVERIFY_THROWS_EXCEPTION(FundingProofError, FundingProofPreviewState::decode(padded(pngSignature, 64)));
        // The callbacks capture this flag by reference, so changing it later changes what the
        // preview is told about the session.
        bool current = false;
        try {
            preview.open(encoded("PNG"), [&current] { return current; });
            // Reached only if open() did not throw, which makes the missing exception a failure.
            QFAIL("opened for a session that is no longer current");
        } catch (const FundingProofError &error) {
            QCOMPARE(error.message(), QStringLiteral("Session modifiée."));
        }
        QVERIFY(!preview.isOpen());
        current = true;
        preview.open(encoded("PNG"), [&current] { return current; });
        QVERIFY(preview.isOpen());
        QVERIFY(preview.sessionCurrent());
        QCOMPARE(preview.image().size(), QSize(40, 30));
        current = false;
        // The session is asked about again after opening, so the answer changes while the image is
        // still held.
        QVERIFY(!preview.sessionCurrent());
        preview.close();
        QVERIFY(preview.image().isNull());
        // Unlike open() and decode(), openBytes() reports bad bytes through its result and
        // errorText() instead of an exception.
        QVERIFY(!preview.openBytes(QByteArray("not an image")));
        QCOMPARE(preview.errorText(), QStringLiteral("Le justificatif ne peut pas être décodé."));
    }

    void fundingReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("FT-2024/118") << "FT-2024/118" << true;
        QTest::newRow("trimmed") << "  FT-2024/118  " << true;
        // Refused although letters, digits and dashes all appear in the accepted last row, so the
        // allowed signs alone do not make a reference valid.
        QTest::newRow("AB-12-34") << "AB-12-34" << false;
        QTest::newRow("starts with a dash") << "-FT2024118" << false;
        // The length limit includes 160 and is tested on both sides.
        QTest::newRow("160 characters") << QString(160, u'A') << true;
        QTest::newRow("161 characters") << QString(161, u'A') << false;
        QTest::newRow("accented letter") << "RÉF-20240118" << false;
        QTest::newRow("all allowed signs") << "A1 B2.C3_D4:E5/F6#G7-H8" << true;
    }
    void fundingReference()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(FundingProof::fundingReferenceIsValid(text), valid);
    }

    void bankTicketReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A bare generic word is no reference, and the spaces around it do not hide it.
        QTest::newRow("Receipt in spaces") << "  Receipt  " << false;
        QTest::newRow("three dashes") << "---" << false;
        // Two digits are enough here, so this check has no longer minimum length.
        QTest::newRow("12") << "12" << true;
        QTest::newRow("tab between words") << "BQ\t118" << false;
        QTest::newRow("placeholder accented") << "Sans Référence" << false;
        QTest::newRow("N/A") << "N/A" << false;
        // Three spaces, not an empty string: blank text counts as no reference.
        QTest::newRow("empty") << "   " << false;
        QTest::newRow("160") << QString(160, u'7') << true;
        QTest::newRow("161") << QString(161, u'7') << false;
        QTest::newRow("real reference") << "BCDC 2024-118 Limete" << true;
    }
    void bankTicketReference()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(FundingProof::bankTicketReferenceIsValid(text), valid);
    }
};

QTEST_MAIN(TestFundingProof)
#include "tst_funding_proof.moc"
