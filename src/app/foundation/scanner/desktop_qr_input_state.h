#pragma once

// The desktop QR input: the live webcam scanner, an image file of the code
// or the code's content pasted as text. Whichever way is used, exactly one
// capture of one code goes to the owner (`captured`), then every input is
// disabled until "Scanner un autre QR". The file dialog belongs to the view:
// it calls `beginImport()` before it opens, then `importImage(url)` with the
// chosen file or `cancelImport()`. The image is read and decoded on a pool
// thread (a large photo takes most of a second); the answer of an import
// that was cancelled, replaced or whose input is gone is dropped.

#include "foundation/scanner/zorvane_qr_capture.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorofwd.h>

class DesktopQrInputState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool delivered READ delivered NOTIFY changed)
    // What was delivered is the text pasted in its field (not a picture or
    // the webcam's): a refusal of it is said at that field.
    Q_PROPERTY(bool textDelivered READ textDelivered NOTIFY changed)
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY changed)
    Q_PROPERTY(int scannerGeneration READ scannerGeneration NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString importLabel READ importLabel NOTIFY changed)
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)
    Q_PROPERTY(int maxTextLength READ maxTextLength CONSTANT)

public:
    static constexpr int maxText = 4296;
    static constexpr qint64 maxImageBytes = qint64(20) * 1024 * 1024;

    explicit DesktopQrInputState(QObject *parent = nullptr);

    bool busy() const { return busy_; }
    bool delivered() const { return delivered_; }
    bool textDelivered() const { return delivered_ && textDelivered_; }
    bool inputsEnabled() const { return !busy_ && !delivered_; }
    int scannerGeneration() const { return scannerGeneration_; }
    const QString &errorMessage() const { return errorMessage_; }
    QString importLabel() const;
    QStringList imageFilters() const;
    int maxTextLength() const { return maxText; }

    // 1 to 4296 characters, no control character.
    static bool acceptable(const QString &text);

    // The pasted content, trimmed.
    Q_INVOKABLE void submitText(const QString &text);
    // A text the live scanner read.
    Q_INVOKABLE void scannerFound(const QString &text);
    // Before the file dialog opens; false when no import may start.
    Q_INVOKABLE bool beginImport();
    Q_INVOKABLE void cancelImport();
    // The chosen file (a local file URL or a path).
    Q_INVOKABLE void importImage(const QUrl &file);
    Q_INVOKABLE void importImagePath(const QString &path);
    // "Scanner un autre QR".
    Q_INVOKABLE void scanAnother();

    // What reading one image file gives: the distinct texts of its codes,
    // or the message to show. Runs on any thread.
    struct ImageReading {
        QStringList texts;
        QString message;
    };
    static ImageReading readImage(const QString &path);

Q_SIGNALS:
    void changed();
    void captured(const ZorvaneQrCapture &capture);

private:
    void deliver(const QString &text);
    void setError(const QString &message);
    // Awaits the reading of import `generation` and finishes it, unless the
    // input is gone or that import was cancelled or replaced meanwhile.
    static QCoro::Task<void> awaitImport(QPointer<DesktopQrInputState> self, QString path, quint64 generation);
    void finishImport(const ImageReading &reading);

    quint64 importGeneration_ = 0;
    bool busy_ = false;
    bool delivered_ = false;
    bool textDelivered_ = false;
    int scannerGeneration_ = 0;
    QString errorMessage_;
};
