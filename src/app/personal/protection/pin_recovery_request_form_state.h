#pragma once

// The assisted PIN request: the account's e-mail, its current password and
// a photo or scan of the front of the identity card, sent to support. The
// image is chosen with the platform's file picker and read in chunks with
// an 8 MiB bound; the password and the image are dropped after every
// attempt, when the application goes to the background (unless the picker
// or the sending runs) and when the form goes.

#include "personal/protection/protection_page_base.h"

#include <QByteArray>
#include <QPointer>

#include "platform/file_selector.h"

class PinRecoveryRequestFormState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    // The recovery page whose client the form uses.
    Q_PROPERTY(ProtectionPageBase *owner READ owner WRITE setOwner NOTIFY ownerChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY stateChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY stateChanged)
    Q_PROPERTY(bool hasScan READ hasScan NOTIFY stateChanged)
    Q_PROPERTY(QString scanFileName READ scanFileName NOTIFY stateChanged)
    Q_PROPERTY(QString pickLabel READ pickLabel NOTIFY stateChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString scanError READ scanError NOTIFY fieldErrorsChanged)

public:
    static constexpr qint64 maxScanBytes = 8 * 1024 * 1024;

    explicit PinRecoveryRequestFormState(QObject *parent = nullptr);
    ~PinRecoveryRequestFormState() override;

    ProtectionPageBase *owner() const { return owner_.data(); }
    void setOwner(ProtectionPageBase *owner);
    // The picker to use instead of the application's.
    void setFileSelector(FileSelector *selector) { selector_ = selector; }
    // The bytes read at each step (tests use small chunks).
    void setChunkSize(qint64 bytes) { chunkSize_ = bytes; }

    bool busy() const { return picking_ || sending_; }
    bool picking() const { return picking_; }
    bool sending() const { return sending_; }
    bool sent() const { return sent_; }
    bool hasScan() const { return !scanFileName_.isEmpty(); }
    QString scanFileName() const { return scanFileName_; }
    QString pickLabel() const;
    QString submitLabel() const;
    QString errorText() const { return errorText_; }
    QString emailError() const { return emailError_; }
    QString passwordError() const { return passwordError_; }
    QString scanError() const { return scanError_; }
    const QByteArray &scanBytes() const { return scan_; }

    // "Joindre le recto" / "Remplacer le recto".
    Q_INVOKABLE void pickScan();
    // "Retirer le recto joint".
    Q_INVOKABLE void removeScan();
    // "Demander une réinitialisation", with the two fields as typed.
    Q_INVOKABLE void submit(const QString &email, const QString &password);

    QCoro::Task<> handlePick();
    QCoro::Task<> handleSubmit(QString email, QString password);

    // Reads the chosen file: the extension, then at most 8 MiB in chunks.
    // Returns the error text, empty when `bytes` holds the image.
    static QString readScan(const QString &path, QByteArray &bytes, qint64 chunkSize, qint64 announcedSize = -1);

Q_SIGNALS:
    void ownerChanged();
    void stateChanged();
    void fieldErrorsChanged();
    // The page empties its password field (and the e-mail when `all`).
    void fieldsCleared(bool all);

protected:
    void onBackground() override;

private:
    void dropScan();
    bool validate(const QString &email, const QString &password);

    QPointer<ProtectionPageBase> owner_;
    QPointer<FileSelector> selector_;
    qint64 chunkSize_ = 64 * 1024;
    QByteArray scan_;
    QString scanFileName_;
    bool picking_ = false;
    bool sending_ = false;
    bool sent_ = false;
    QString errorText_;
    QString emailError_;
    QString passwordError_;
    QString scanError_;
};
