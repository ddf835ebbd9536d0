#pragma once

// The shared scanner sheet: any screen asks for one QR code and gets back one
// classified payload, or nothing when the user closes the sheet.
//
//     ZorvaneQrScannerSheet {
//         id: scanner
//         title: "Scanner le destinataire"
//         instruction: "Le destinataire affiche son QR Zorvane"
//         onPayloadChosen: (payload) => screenState.takeRecipient(payload)
//     }
//     ... scanner.open()
//
// The first code of a capture that classifies decides. A professional badge
// is refused on every other sheet; a badge sheet takes only complete badges.
// Transfer targets and cash or withdrawal tickets are confirmed with the
// service (unless `resolveIdentity` is off) and come back with the holder
// bound to the signed-in user; every other kind comes back as classified.

#include "foundation/scanner/zorvane_qr_payload.h"
#include "foundation/scanner/zorvane_qr_capture.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthProvider;
class HttpClient;
class WalletService;

class QrScannerSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY settingsChanged)
    // What the person presenting the code should do; kept, not displayed.
    Q_PROPERTY(QString instruction READ instruction WRITE setInstruction NOTIFY settingsChanged)
    Q_PROPERTY(QString footerText READ footerText WRITE setFooterText NOTIFY settingsChanged)
    // The cash point on whose behalf the check is made (sent as agency_id).
    Q_PROPERTY(QString cabineId READ cabineId WRITE setCabineId NOTIFY settingsChanged)
    Q_PROPERTY(bool resolveIdentity READ resolveIdentity WRITE setResolveIdentity NOTIFY settingsChanged)
    Q_PROPERTY(bool professionalBadgeOnly READ professionalBadgeOnly WRITE setProfessionalBadgeOnly
                   NOTIFY settingsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int cameraGeneration READ cameraGeneration NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    explicit QrScannerSheetState(QObject *parent = nullptr);
    QrScannerSheetState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~QrScannerSheetState() override;

    static QString defaultFooter();

    const QString &title() const { return title_; }
    void setTitle(const QString &value);
    const QString &instruction() const { return instruction_; }
    void setInstruction(const QString &value);
    const QString &footerText() const { return footerText_; }
    void setFooterText(const QString &value);
    const QString &cabineId() const { return cabineId_; }
    void setCabineId(const QString &value);
    bool resolveIdentity() const { return resolveIdentity_; }
    void setResolveIdentity(bool value);
    bool professionalBadgeOnly() const { return badgeOnly_; }
    void setProfessionalBadgeOnly(bool value);

    bool busy() const { return busy_; }
    int cameraGeneration() const { return cameraGeneration_; }
    const QString &errorMessage() const { return errorMessage_; }

    // Starts a fresh sheet (called when it opens).
    Q_INVOKABLE void reset();
    // A capture from the camera component.
    Q_INVOKABLE void detect(const ZorvaneQrCapture &capture);
    // "Scanner à nouveau".
    Q_INVOKABLE void retry();
    // The sheet closed without a payload: answers still on their way are dropped.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void settingsChanged();
    void changed();
    // The sheet closes with this payload.
    void payloadChosen(const ZorvaneQrPayload &payload);

private:
    void finish(const ZorvaneQrPayload &payload);
    void failCheck(quint64 generation, const QString &actor);
    QCoro::Task<> confirmHolder(ZorvaneQrPayload payload, quint64 generation, QString actor);
    WalletService &wallet();

    QPointer<AuthProvider> auth_;
    HttpClient *client_ = nullptr;
    std::unique_ptr<WalletService> wallet_;
    QString title_;
    QString instruction_;
    QString footerText_;
    QString cabineId_;
    bool resolveIdentity_ = true;
    bool badgeOnly_ = false;
    bool busy_ = false;
    bool open_ = true;
    int cameraGeneration_ = 0;
    quint64 requestCounter_ = 0;
    QString errorMessage_;
};
