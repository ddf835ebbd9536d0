#pragma once

// The state of the card that shows a confirmed QR holder: whether the
// identity may be shown to the signed-in user, whether its photo has a
// slot, and the width of its row.

#include "foundation/scanner/zorvane_qr_identity.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

class ZorvaneQrIdentityCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ZorvaneQrIdentity identity READ identity WRITE setIdentity NOTIFY changed)
    // The identity is shown; otherwise only the unconfirmed-identity text.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool showPhoto READ showPhoto NOTIFY changed)
    Q_PROPERTY(QString phoneLine READ phoneLine NOTIFY changed)
    // The account number in its display form (three digits, a space, twelve).
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QString unconfirmedText READ unconfirmedText CONSTANT)

public:
    explicit ZorvaneQrIdentityCardState(QObject *parent = nullptr);
    explicit ZorvaneQrIdentityCardState(AuthProvider *auth, QObject *parent = nullptr);

    const ZorvaneQrIdentity &identity() const { return identity_; }
    void setIdentity(const ZorvaneQrIdentity &identity);
    bool shown() const;
    bool showPhoto() const;
    QString phoneLine() const { return identity_.phoneLine(); }
    QString accountLine() const;
    static QString unconfirmedText();

    // The row width from the one-line widths of the account number and of
    // the phone line: the larger plus 2, at least 172, then 124 more with a
    // photo, else at least 296.
    Q_INVOKABLE qreal rowWidth(qreal accountWidth, qreal phoneWidth) const;

Q_SIGNALS:
    void changed();

private:
    QPointer<AuthProvider> auth_;
    ZorvaneQrIdentity identity_;
};
