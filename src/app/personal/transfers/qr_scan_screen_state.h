#pragma once

// The general "Scanner un QR" page: any code of the system is classified on
// the device; service points, private tickets, boarding codes and gift cards
// are settled here, every other code goes to the service's QR check, and one
// "Continuer" leads to the page of its kind. The page never moves money.
// Every answer is applied only while the same unlocked user is signed in,
// the page is shown and no reset happened since the check began.

#include "foundation/scanner/zorvane_qr_capture.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthProvider;
class HttpClient;
class OrderedJson;
class WalletService;

class QRScanScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The page is shown and its route is the current one.
    Q_PROPERTY(bool pageVisible READ pageVisible WRITE setPageVisible NOTIFY pageVisibleChanged)
    // The router's location ("/scan" or "/qr/scan" while the page is current).
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(bool actorKnown READ actorKnown NOTIFY changed)
    Q_PROPERTY(bool scanned READ scanned NOTIFY changed)
    Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
    Q_PROPERTY(int cameraGeneration READ cameraGeneration NOTIFY changed)
    Q_PROPERTY(QString destination READ destination NOTIFY changed)
    Q_PROPERTY(QString transferTarget READ transferTarget NOTIFY changed)
    Q_PROPERTY(QString confirmedName READ confirmedName NOTIFY changed)
    Q_PROPERTY(bool hasIdentity READ hasIdentity NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity identity READ identityOrEmpty NOTIFY changed)
    Q_PROPERTY(bool hasServicePoint READ hasServicePoint NOTIFY changed)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QString secondaryText READ secondaryText NOTIFY changed)

public:
    explicit QRScanScreenState(QObject *parent = nullptr);
    QRScanScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~QRScanScreenState() override;

    bool pageVisible() const { return visible_; }
    void setPageVisible(bool visible);
    const QString &location() const { return location_; }
    void setLocation(const QString &location);
    bool actorKnown() const { return !actorId_.isEmpty(); }
    bool scanned() const { return scanned_; }
    bool verifying() const { return verifying_; }
    bool failed() const { return failed_; }
    bool confirmed() const { return confirmed_; }
    const QString &statusTitle() const { return statusTitle_; }
    const QString &statusMessage() const { return statusMessage_; }
    int cameraGeneration() const { return cameraGeneration_; }
    const QString &destination() const { return destination_; }
    const QString &transferTarget() const { return transferTarget_; }
    const QString &confirmedName() const { return confirmedName_; }
    bool hasIdentity() const { return identity_.has_value(); }
    ZorvaneQrIdentity identityOrEmpty() const { return identity_.value_or(ZorvaneQrIdentity()); }
    bool hasServicePoint() const { return servicePoint_.has_value(); }
    QString primaryText() const;
    QString secondaryText() const;

    Q_INVOKABLE void detect(const ZorvaneQrCapture &capture);
    Q_INVOKABLE void reset();
    // "Continuer", or "Scanner à nouveau" / "Relancer le scanner".
    Q_INVOKABLE void primaryAction();
    // "Scanner à nouveau" after confirmation, else "Afficher mon QR".
    Q_INVOKABLE void secondaryAction();
    // "Déposer" (true) or "Retirer" (false) for a scanned service point.
    Q_INVOKABLE void openCashPoint(bool deposit);
    // A typed merchant code: the checkout route, or an empty text when the
    // code is not one ("Vérifiez le code fourni par le marchand.").
    Q_INVOKABLE QString paymentCodeRoute(const QString &text) const;
    Q_INVOKABLE void enterPaymentCode(const QString &text);

Q_SIGNALS:
    void pageVisibleChanged();
    void locationChanged();
    void changed();
    // Leave the page for `route`, in its place unless `push`; `extra` is the
    // transfer target or the service-point payload handed to the next page.
    void leave(const QString &route, const QVariant &extra, bool push);

private:
    void dependenciesChanged();
    bool isScannerLocation() const;
    bool isCurrent(const QString &actor, quint64 generation) const;
    void setNotice(const QString &title, const QString &message);
    void succeed();
    void failWith(const QString &title, const QString &message);
    QCoro::Task<> check(QString text, QString actor, quint64 generation);
    // Applies the QR check's answer; throws WalletException for a refusal.
    void applyAnswer(const QString &text, const OrderedJson &answer, const QString &actor);
    WalletService &wallet();

    QPointer<AuthProvider> auth_;
    HttpClient *client_ = nullptr;
    std::unique_ptr<WalletService> wallet_;
    bool keyed_ = false;
    QString actorId_;
    bool visible_ = false;
    QString location_ = QStringLiteral("/scan");
    bool scanned_ = false;
    bool verifying_ = false;
    bool failed_ = false;
    bool confirmed_ = false;
    QString statusTitle_;
    QString statusMessage_;
    int cameraGeneration_ = 0;
    quint64 requestGeneration_ = 0;
    QString destination_;
    QString transferTarget_;
    QString confirmedName_;
    std::optional<ZorvaneQrIdentity> identity_;
    std::optional<ZorvaneQrPayload> servicePoint_;
};
