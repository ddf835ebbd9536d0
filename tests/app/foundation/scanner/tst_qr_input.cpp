// The desktop QR input without a window: the image decoder (inverted codes,
// several codes, huge pictures), the pasted-text and image-file rules, and
// the live scanner over a file-backed camera (one capture at a time, every
// still deleted, stopped when hidden or in the background, no webcam).

#include "file_camera.h"

#include "foundation/scanner/desktop_qr_input_state.h"
#include "foundation/scanner/multimedia_qr_camera_backend.h"
#include "foundation/scanner/qr_image_decoder.h"
#include "foundation/scanner/qr_live_scanner.h"
#include "foundation/shell/app_lifecycle.h"
#include "personal/transfers/qr_code_image.h"
#include "support/mapped_libraries.h"

#include <QCoroTask>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

namespace {

const QString reference = QStringLiteral("ZORVANE:CABINE:7f1c2d3e-0000-4000-8000-00000000abcd");

// Two codes side by side (or the same twice).
QImage twoCodes(const QString &left, const QString &right)
{
    // A code 420 pixels wide drawn at x 10 ends before x 430 and the next starts at 470, so a
    // white band separates the two and the decoder can tell them apart.
    QImage image(900, 440, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(10, 10, QrCodeImage::render(left, 420));
    painter.drawImage(470, 10, QrCodeImage::render(right, 420));
    return image;
}

QImage inverted(const QString &text)
{
    // In RGB32 the inversion acts on colour values, whatever pixel format the renderer returned.
    QImage image = QrCodeImage::render(text, 400).convertToFormat(QImage::Format_RGB32);
    image.invertPixels();
    return image;
}

// Returns the full path, or an empty string when the picture could not be written, which makes the
// caller's later check fail instead of reading an old file.
QString saved(QTemporaryDir &dir, const QImage &image, const QString &name, const char *format = "PNG")
{
    const QString path = dir.filePath(name);
    if (!image.save(path, format))
        return {};
    return path;
}

// The order of the members matters: the scanner is declared last and so destroyed first, while the
// camera its backend refers to and the lifecycle it points to are still alive.
struct Scanner {
    FileCamera camera;
    AppLifecycle lifecycle;
    std::unique_ptr<QrLiveScanner> scanner;

    Scanner()
    {
        lifecycle.setState(AppLifecycle::State::Resumed);
        camera.listed = {fileCameraDevice(0, QStringLiteral("Intégrée"))};
    }
    QrLiveScanner &make()
    {
        // The backend keeps a reference to the camera, so a test may go on changing stills, errors
        // and the device list after this call. Calling it again replaces the scanner.
        scanner = std::make_unique<QrLiveScanner>(std::make_unique<FileCameraBackend>(camera), &lifecycle,
                                                  [](const QString &path) { return QrImageDecoder::decodeFile(path); });
        return *scanner;
    }
};

// ZXing and QtMultimedia, and the program's libraries that hold what it
// needs of them.
const QStringList qrLibraries{QStringLiteral("libzorvane_qr_codec.so"), QStringLiteral("libZXing.so"),
                              QStringLiteral("libzorvane_qr_camera.so"), QStringLiteral("libQt6Multimedia.so")};

} // namespace

// Slots run in the order they are declared, in one process, and a slot ending in _data supplies
// the rows for the one that shares its name. Scanner and import work advances only while the event
// loop turns, hence the many QTRY checks and waits.
class TestQrInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // (First: nothing before it has drawn a code.) ZXing and QtMultimedia
    // are loaded when first used, each with the library of the program that
    // holds what it needs of them: a code drawn and read back maps the codec
    // and ZXing, not QtMultimedia; listing the webcams maps the camera
    // library and QtMultimedia.
    void theQrLibrariesLoadWhenFirstUsed()
    {
        // A library mapped by an earlier test would still be mapped here, so this slot has to stay
        // ahead of every other one.
        QCOMPARE(test_support::mappedLibraries(qrLibraries), QStringList{});
        QCOMPARE(QrImageDecoder::decodeImage(QrCodeImage::render(reference, 400)), QStringList{reference});
        // mid(0, 2) keeps the codec and ZXing, the first two entries, so the check depends on the
        // order of qrLibraries.
        QCOMPARE(test_support::mappedLibraries(qrLibraries), qrLibraries.mid(0, 2));
        MultimediaQrCameraBackend backend;
        const QList<QrCameraDevice> devices = QCoro::waitFor(backend.devices());
        // Holds only on a machine without a webcam, as does the last test of this class.
        QCOMPARE(devices.size(), 0);
        QCOMPARE(test_support::mappedLibraries(qrLibraries), qrLibraries);
    }

    void decoderReadsWhatZxingAloneMisses_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("plain") << QrCodeImage::render(reference, 400) << QStringList{reference};
        QTest::newRow("light on dark") << inverted(reference) << QStringList{reference};
        // The picture holds two symbols but one text: distinctTexts() folds the repeat, so a
        // single entry is expected.
        QTest::newRow("the same code twice") << twoCodes(reference, reference) << QStringList{reference};
        QTest::newRow("two codes") << twoCodes(reference, QStringLiteral("123456"))
                                   << QStringList{reference, QStringLiteral("123456")};
        QImage blank(300, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("no code") << blank << QStringList{};
    }

    void decoderReadsWhatZxingAloneMisses()
    {
        QFETCH(QImage, image);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        const QString path = saved(dir, image, QStringLiteral("code.png"));
        QStringList read = QrImageDecoder::distinctTexts(QrImageDecoder::decodeFile(path));
        // The order in which codes are found in a picture is not under test, so both lists are
        // sorted; "123456" then comes before the reference on each side.
        std::sort(read.begin(), read.end());
        std::sort(texts.begin(), texts.end());
        QCOMPARE(read, texts);
    }

    // A picture far larger than the decoding size is read scaled down; a
    // header announcing a gigantic picture is not inflated at all.
    void largePicturesAreDecodedScaled()
    {
        QTemporaryDir dir;
        const QImage big = QrCodeImage::render(reference, 5000);
        const QString path = saved(dir, big, QStringLiteral("big.png"));
        QCOMPARE(QrImageDecoder::decodeFile(path), QStringList{reference});

        // A PNG header that claims 100000 × 100000 pixels.
        QByteArray png = QFile::exists(path) ? QByteArray() : QByteArray();
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::white);
        QByteArray bytes;
        {
            QFile file(saved(dir, small, QStringLiteral("small.png")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        // Writes the value with its highest byte first, as PNG stores numbers: 100000 is
        // 0x000186A0 and becomes the bytes 00 01 86 A0.
        auto put32 = [&bytes](int offset, quint32 value) {
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = char((value >> (24 - 8 * i)) & 0xff);
        };
        // A PNG starts with an 8-byte signature, then a 4-byte length and the 4-byte name of the
        // header chunk, so the width sits at offset 16 and the height at 20. At four bytes a pixel
        // the claimed picture would take 40 GB.
        put32(16, 100000);
        put32(20, 100000);
        QFile forged(dir.filePath(QStringLiteral("forged.png")));
        QVERIFY(forged.open(QIODevice::WriteOnly));
        forged.write(bytes);
        forged.close();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QrImageDecoder::decodeFile(forged.fileName()), QStringList{});
        // An empty answer could also come after a long and costly attempt, so the time is bounded
        // as well.
        QVERIFY(clock.elapsed() < zorvane::testing::waitBudget(5000));
    }

    void pastedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delivered"); // empty: refused
        // Blanks and line breaks are dropped at both ends only; the next two rows show that one
        // left inside the text refuses the whole of it.
        QTest::newRow("blanks and a final line break") << "  " + reference + " \n" << reference;
        QTest::newRow("line break inside") << "ZORVANE:CABINE:\nabc" << QString();
        QTest::newRow("tab inside") << "ZORVANE:CABINE:\tabc" << QString();
        QTest::newRow("delete character") << QStringLiteral("abc\u007fdef") << QString();
        QTest::newRow("blank") << "   " << QString();
        // The limit is inclusive: 4296 characters are delivered unchanged, and one more is refused
        // rather than cut.
        QTest::newRow("4296 characters") << QString(4296, u'a') << QString(4296, u'a');
        QTest::newRow("4297 characters") << QString(4297, u'a') << QString();
    }

    void pastedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, delivered);
        DesktopQrInputState input;
        QSignalSpy captured(&input, &DesktopQrInputState::captured);
        input.submitText(text);
        if (delivered.isEmpty()) {
            QCOMPARE(captured.size(), 0);
            QCOMPARE(input.errorMessage(), QStringLiteral("Collez le contenu complet d’un seul code QR."));
            // A refusal does not lock the input, so the user can paste again at once.
            QVERIFY(input.inputsEnabled());
            return;
        }
        QCOMPARE(captured.size(), 1);
        const auto capture = captured.at(0).at(0).value<ZorvaneQrCapture>();
        QCOMPARE(capture.count(), 1);
        QCOMPARE(capture.codes().first().text().value_or(QString()), delivered);
        // Delivered once: every input waits for "Scanner un autre QR".
        QVERIFY(!input.inputsEnabled());
        // Paste, camera and image file are each tried while the input is locked; none may add a
        // second capture, which the count after them confirms.
        input.submitText(reference);
        input.scannerFound(reference);
        QVERIFY(!input.beginImport());
        QCOMPARE(captured.size(), 1);
        input.scanAnother();
        QVERIFY(input.inputsEnabled());
        // One call to scanAnother() moves the generation from 0 to 1.
        QCOMPARE(input.scannerGeneration(), 1);
        // The same text is accepted again, so the lock is what stops repeats, not a memory of the
        // last code.
        input.submitText(reference);
        QCOMPARE(captured.size(), 2);
    }

    void imageFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error"); // empty: the reference is delivered
        QTest::newRow("one code") << "one" << QString();
        QTest::newRow("inverted code") << "inverted" << QString();
        QTest::newRow("same code twice") << "twice" << QString();
        QTest::newRow("two codes") << "two" << "Choisissez une image contenant un seul code QR.";
        QTest::newRow("no code") << "blank" << "Aucun QR lisible dans cette image.";
        QTest::newRow("not an image") << "text" << "Aucun QR lisible dans cette image.";
        QTest::newRow("missing file") << "missing" << "Cette image ne peut pas être ouverte.";
        QTest::newRow("exactly 20 MiB") << "limit" << QString();
        QTest::newRow("one byte more") << "over" << "Choisissez une image de 20 Mo maximum.";
        // Digits pack more tightly than letters in a QR code, so 4297 of them still fit in one
        // symbol. The picture reads well, but its text then meets the same length limit as pasted
        // text and gets the same message.
        QTest::newRow("code of 4297 characters") << "long" << "Collez le contenu complet d’un seul code QR.";
    }

    void imageFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString path;
        if (kind == u"one" || kind == u"limit" || kind == u"over")
            path = saved(dir, QrCodeImage::render(reference, 400), QStringLiteral("code.png"));
        else if (kind == u"inverted")
            path = saved(dir, inverted(reference), QStringLiteral("code.png"));
        else if (kind == u"twice")
            path = saved(dir, twoCodes(reference, reference), QStringLiteral("code.jpg"), "JPG");
        else if (kind == u"two")
            path = saved(dir, twoCodes(reference, QStringLiteral("123456")), QStringLiteral("code.png"));
        else if (kind == u"long")
            path = saved(dir, QrCodeImage::render(QString(4297, u'7'), 1900), QStringLiteral("code.png"));
        else if (kind == u"blank") {
            QImage blank(200, 200, QImage::Format_RGB32);
            blank.fill(Qt::white);
            path = saved(dir, blank, QStringLiteral("blank.png"));
        } else if (kind == u"text") {
            path = dir.filePath(QStringLiteral("note.png"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is closed by its destructor at the end of this branch, so the text is on
            // disk before the import reads it.
            file.write("ceci n'est pas une image");
        } else {
            path = dir.filePath(QStringLiteral("absent.png"));
        }
        if (kind == u"limit" || kind == u"over") {
            // PNG readers ignore bytes after the end chunk.
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            // The target is the largest size accepted, or one byte above it. The zeros added below
            // make up the difference from the real PNG, so both rows hold a readable code and only
            // the size decides.
            const qint64 target = DesktopQrInputState::maxImageBytes + (kind == u"over" ? 1 : 0);
            file.write(QByteArray(int(target - file.size()), '\0'));
            // Closing flushes the buffered bytes; the size read next through QFileInfo would
            // otherwise be able to fall short.
            file.close();
            QCOMPARE(QFileInfo(path).size(), target);
        }
        DesktopQrInputState input;
        QSignalSpy captured(&input, &DesktopQrInputState::captured);
        // The input turns busy here, before a file is named, as it would while a file dialog is
        // open; importImage() then carries on the import already begun.
        QVERIFY(input.beginImport());
        QVERIFY(input.busy());
        QCOMPARE(input.importLabel(), QStringLiteral("Lecture du QR…"));
        input.importImage(QUrl::fromLocalFile(path));
        QTRY_VERIFY(!input.busy());
        QCOMPARE(input.errorMessage(), error);
        // A failed import shows its message and delivers nothing; a successful one leaves the
        // message empty and delivers once.
        QCOMPARE(captured.size(), error.isEmpty() ? 1 : 0);
        if (error.isEmpty())
            QCOMPARE(captured.at(0).at(0).value<ZorvaneQrCapture>().codes().first().text().value_or(QString()), reference);
    }

    // The picture is decoded off the user-interface thread: the call returns
    // at once, busy, and the event loop keeps turning until the code is read.
    void decodingLeavesTheInterfaceAnswering()
    {
        QTemporaryDir dir;
        const QString path = saved(dir, QrCodeImage::render(reference, 6000), QStringLiteral("photo.png"));
        QVERIFY(!path.isEmpty());
        DesktopQrInputState input;
        QSignalSpy captured(&input, &DesktopQrInputState::captured);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        input.importImagePath(path);
        // Taken before the event loop runs again, so it measures only what the call itself costs
        // the interface.
        const qint64 callTime = clock.elapsed();
        QVERIFY(input.busy());
        QCOMPARE(captured.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(captured.size(), 1, 20000);
        const qint64 decodeTime = clock.elapsed();
        // Both times start from the same clock. A call of 10 ms with an answer after 200 ms
        // passes, as 40 is below 200; decoding inside the call would make the two nearly equal and
        // fail.
        QVERIFY2(callTime * 4 < decodeTime, qPrintable(QStringLiteral("call %1 ms, decode %2 ms").arg(callTime).arg(decodeTime)));
        // The 5 ms timer can fire only when the event loop turns, so three ticks show that the
        // interface thread was not held during the decoding.
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY(!input.busy());
        QCOMPARE(captured.at(0).at(0).value<ZorvaneQrCapture>().codes().first().text().value_or(QString()), reference);
    }

    // Only the latest import's answer counts: one cancelled or replaced
    // meanwhile, or one whose input is gone, is dropped.
    void staleImportsAreDropped_data()
    {
        QTest::addColumn<QString>("after"); // what happens while the first picture is read
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("replaced by another picture") << "replace";
        QTest::newRow("input gone") << "delete";
    }
    void staleImportsAreDropped()
    {
        QFETCH(QString, after);
        QTemporaryDir dir;
        // The stale picture is large (read last), the fresh one small.
        const QString stale = saved(dir, QrCodeImage::render(QStringLiteral("ANCIEN-CODE"), 5000), QStringLiteral("old.png"));
        const QString fresh = saved(dir, QrCodeImage::render(reference, 400), QStringLiteral("new.png"));
        auto input = std::make_unique<DesktopQrInputState>();
        QSignalSpy captured(input.get(), &DesktopQrInputState::captured);
        input->importImagePath(stale);
        QVERIFY(input->busy());
        if (after == u"delete") {
            // The input goes away while its picture is being read; the late answer must neither
            // reach it nor crash. The spy outlives its sender and can still be asked for its
            // count.
            input.reset();
        } else {
            input->cancelImport();
            // Cancelling frees the input at once, without waiting for the reading thread, which is
            // why a new import can begin straight away.
            QVERIFY(!input->busy());
            if (after == u"replace") {
                QVERIFY(input->beginImport());
                input->importImage(QUrl::fromLocalFile(fresh));
            }
        }
        // Every reading under way ends, then its answers have been handled.
        QThreadPool::globalInstance()->waitForDone();
        // waitForDone() blocks without turning the event loop, so answers queued for this thread
        // are handled only during this wait.
        QTest::qWait(50);
        if (after == u"replace") {
            QCOMPARE(captured.size(), 1);
            QCOMPARE(captured.at(0).at(0).value<ZorvaneQrCapture>().codes().first().text().value_or(QString()), reference);
            QVERIFY(!input->busy());
            return;
        }
        QCOMPARE(captured.size(), 0);
        // The pointer is null in the "input gone" row, where only the absence of a capture can be
        // checked.
        if (input) {
            QVERIFY(input->inputsEnabled());
            QVERIFY(input->errorMessage().isEmpty());
        }
    }

    void cancellingTheDialogLeavesTheInputReady()
    {
        DesktopQrInputState input;
        QVERIFY(input.beginImport());
        // A second import is refused while the first is open, so two dialogs cannot compete for
        // the same input.
        QVERIFY(!input.beginImport());
        input.cancelImport();
        QVERIFY(input.inputsEnabled());
        QVERIFY(input.errorMessage().isEmpty());
    }

    // One code: reported once, the camera stopped and every still gone;
    // captures never overlap.
    void liveScannerReportsOneCode()
    {
        Scanner fixture;
        QImage blank(320, 240, QImage::Format_RGB32);
        blank.fill(Qt::white);
        fixture.camera.stills = {blank, blank, QrCodeImage::render(reference, 300)};
        QrLiveScanner &scanner = fixture.make();
        scanner.setInterval(50);
        QSignalSpy found(&scanner, &QrLiveScanner::codeFound);
        // wait() sees only signals sent after it is called. None can be missed here, since a
        // capture waits on a timer and cannot finish before the event loop turns.
        QVERIFY(found.wait(zorvane::testing::waitBudget(5000)));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).at(0).toString(), reference);
        QCOMPARE(fixture.camera.maxInFlight, 1);
        // Two blank stills, then the code: the third capture is the last, so the scanner stops at
        // the first hit.
        QCOMPARE(fixture.camera.captures, 3);
        QVERIFY(scanner.found());
        QCOMPARE(scanner.statusText(), QStringLiteral("QR reconnu."));
        // Closing the session is asynchronous, so it may end a little after the signal.
        QTRY_COMPARE(fixture.camera.openSessions, 0);
        QCOMPARE(fixture.camera.filesLeft(), 0);
        // Four intervals of 50 ms go by, enough for a scanner that had not stopped to report the
        // code again.
        QTest::qWait(200);
        QCOMPARE(found.size(), 1);
        // Turned off and on by its owner, it scans again.
        scanner.setActive(false);
        // Three captures have been made, so the last still, the one with the code, is served from
        // now on and the first new capture finds it.
        scanner.setActive(true);
        QVERIFY(found.wait(zorvane::testing::waitBudget(5000)));
        QCOMPARE(fixture.camera.filesLeft(), 0);
    }

    void liveScannerAsksForOneCode()
    {
        Scanner fixture;
        fixture.camera.stills = {twoCodes(reference, QStringLiteral("123456"))};
        QrLiveScanner &scanner = fixture.make();
        scanner.setInterval(50);
        QSignalSpy found(&scanner, &QrLiveScanner::codeFound);
        // Several captures must pass: a picture with two codes asks the user for one and scanning
        // goes on, unlike a hit, which stops it.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.camera.captures >= 3, 5000);
        QCOMPARE(scanner.statusText(), QStringLiteral("Présentez un seul code QR à la caméra."));
        QCOMPARE(found.size(), 0);
        QVERIFY(scanner.running());
        // The scanner is still running, so the still being read at this moment may exist; more
        // than one would mean that earlier ones were not released.
        QVERIFY(fixture.camera.filesLeft() <= 1);
        QCOMPARE(fixture.camera.maxInFlight, 1);
    }

    // Hidden or in the background: the camera is released, and a code whose
    // still was being taken is never reported; back in view it starts again.
    void liveScannerStops_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("page hidden") << false;
        QTest::newRow("application in the background") << true;
    }

    void liveScannerStops()
    {
        QFETCH(bool, background);
        Scanner fixture;
        // A long capture leaves time to stop the scanner while one is in flight.
        fixture.camera.captureMs = 150;
        fixture.camera.stills = {QrCodeImage::render(reference, 300)};
        QrLiveScanner &scanner = fixture.make();
        scanner.setInterval(20);
        QSignalSpy found(&scanner, &QrLiveScanner::codeFound);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.camera.inFlight == 1, 5000);
        if (background)
            fixture.lifecycle.setState(AppLifecycle::State::Inactive);
        else
            scanner.setPageVisible(false);
        QVERIFY(!scanner.running());
        QTRY_COMPARE(fixture.camera.openSessions, 0);
        // Longer than the 150 ms capture, so the interrupted one has run out by now. It finds its
        // session closed and throws before writing a file, which is why no still may be left
        // below.
        QTest::qWait(300);
        QCOMPARE(found.size(), 0);
        QCOMPARE(fixture.camera.filesLeft(), 0);
        QCOMPARE(scanner.statusText(), QStringLiteral("Caméra en pause."));
        if (background)
            fixture.lifecycle.setState(AppLifecycle::State::Resumed);
        else
            scanner.setPageVisible(true);
        QVERIFY(found.wait(zorvane::testing::waitBudget(5000)));
        // Coming back opens a second session instead of reviving the closed one.
        QCOMPARE(fixture.camera.opened, 2);
        QCOMPARE(fixture.camera.maxInFlight, 1);
    }

    void liveScannerFailures_data()
    {
        QTest::addColumn<QString>("openError");
        QTest::addColumn<QString>("captureError");
        QTest::addColumn<bool>("noWebcam");
        QTest::addColumn<QString>("shown");
        const QString refused = QStringLiteral("Accès à la caméra refusé. Dans les paramètres Windows, autorisez la "
                                               "caméra pour les applications de bureau.");
        const QString busy = QStringLiteral("La webcam est indisponible. Fermez les autres applications qui "
                                            "l’utilisent, puis réessayez.");
        QTest::newRow("no webcam") << QString() << QString() << true
                                   << "Aucune webcam détectée. Connectez une caméra puis réessayez.";
        // The failure is told apart by its text: this code and "Permission denied" lead to the
        // advice on settings, while the other errors lead to the advice to close other programs.
        QTest::newRow("access code") << "MF error 0x80070005" << QString() << false << refused;
        QTest::newRow("permission") << "Permission denied" << QString() << false << refused;
        QTest::newRow("busy") << "Device busy" << QString() << false << busy;
        QTest::newRow("capture failure") << QString() << "Capture failed" << false << busy;
    }

    void liveScannerFailures()
    {
        QFETCH(QString, openError);
        QFETCH(QString, captureError);
        QFETCH(bool, noWebcam);
        QFETCH(QString, shown);
        Scanner fixture;
        fixture.camera.openError = openError;
        fixture.camera.captureError = captureError;
        if (noWebcam)
            fixture.camera.listed.clear();
        QrLiveScanner &scanner = fixture.make();
        scanner.setInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(scanner.errorMessage(), shown, 5000);
        QCOMPARE(scanner.statusText(), shown);
        QCOMPARE(scanner.buttonText(), QStringLiteral("Réessayer la caméra"));
        // A failure also withdraws the wish for a camera, so nothing restarts the scanner until
        // the user presses the button.
        QVERIFY(!scanner.cameraWanted());
        QTRY_COMPARE(fixture.camera.openSessions, 0);
        const int captures = fixture.camera.captures;
        // More than seven intervals of 20 ms, time enough for an unwanted restart to show.
        QTest::qWait(150);
        // No restart by itself.
        QCOMPARE(fixture.camera.captures, captures);
        QCOMPARE(fixture.camera.filesLeft(), 0);
        // "Réessayer la caméra" starts again from the listing.
        fixture.camera.openError.clear();
        fixture.camera.captureError.clear();
        fixture.camera.listed = {fileCameraDevice(0, QStringLiteral("Intégrée"))};
        // The failure left the camera unwanted, so one toggle turns it on.
        scanner.toggleCamera();
        QTRY_VERIFY_WITH_TIMEOUT(scanner.running(), 5000);
        QVERIFY(scanner.errorMessage().isEmpty());
    }

    void cameraChoice()
    {
        Scanner fixture;
        fixture.camera.listed = {fileCameraDevice(0, QStringLiteral("Intégrée")),
                                 fileCameraDevice(1, QStringLiteral("USB"))};
        QrLiveScanner &scanner = fixture.make();
        // No stills are given in this test, so no code is found and the scanner keeps its session
        // open.
        QTRY_VERIFY_WITH_TIMEOUT(scanner.running(), 5000);
        QCOMPARE(scanner.deviceLabels(),
                 (QStringList{QStringLiteral("Caméra 1 · Intégrée"), QStringLiteral("Caméra 2 · USB")}));
        QCOMPARE(scanner.deviceIndex(), 0);
        scanner.chooseDevice(1);
        // The scanner may still be running on the first camera just after the choice, so the
        // second opening is awaited before running() is asked.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.camera.openedIds.size(), 2, 5000);
        QTRY_VERIFY(scanner.running());
        QCOMPARE(fixture.camera.openedIds.last(), QStringLiteral("1:USB"));
        // The session of the first camera was closed: a change of camera never leaves two open.
        QCOMPARE(fixture.camera.openSessions, 1);
        // The remembered camera is gone: the first one is taken.
        fixture.camera.listed = {fileCameraDevice(0, QStringLiteral("Intégrée"))};
        scanner.toggleCamera();
        // The first toggle turns the camera off; its session must be gone before the second
        // toggle, so that the devices are listed afresh.
        QTRY_VERIFY(!scanner.hasSession());
        scanner.toggleCamera();
        QTRY_VERIFY_WITH_TIMEOUT(scanner.running(), 5000);
        QCOMPARE(fixture.camera.openedIds.last(), QStringLiteral("0:Intégrée"));
        QCOMPARE(fixture.camera.openSessions, 1);
    }

    // This machine has no webcam: the QtMultimedia back end lists none and
    // the scanner says so.
    void realBackEndWithoutWebcam()
    {
        // Declared before the scanner, which holds a pointer to it, and so destroyed after it.
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        QrLiveScanner scanner(std::make_unique<MultimediaQrCameraBackend>(), &lifecycle,
                              [](const QString &path) { return QrImageDecoder::decodeFile(path); });
        QTRY_COMPARE_WITH_TIMEOUT(scanner.errorMessage(),
                                  QStringLiteral("Aucune webcam détectée. Connectez une caméra puis réessayez."), 10000);
        QCOMPARE(scanner.buttonText(), QStringLiteral("Réessayer la caméra"));
    }
};

// Supplies main() with the application object that the timers and the event loop need. The
// generated moc file is included below because the Q_OBJECT class is defined in this source file,
// not in a header.
QTEST_MAIN(TestQrInput)
#include "tst_qr_input.moc"
