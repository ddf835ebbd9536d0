#pragma once

// The explanation of a refusal for a too low identity level: what the
// service's `kyc_data` says (levels, statuses, tier, missing fields) as the
// sheet's texts, and the route it leads to. The signed-in identity is kept
// when the sheet opens; a route chosen after a change of user, user type,
// sign-in or security check is dropped.

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

class KycInsufficientSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap kycData READ kycData WRITE setKycData NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY changed)
    Q_PROPERTY(QString kycRoute READ kycRoute NOTIFY changed)
    Q_PROPERTY(QString tierHeading READ tierHeading NOTIFY changed)
    Q_PROPERTY(int currentLevel READ currentLevel NOTIFY changed)
    Q_PROPERTY(int requiredLevel READ requiredLevel NOTIFY changed)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    Q_PROPERTY(QString requiredLabel READ requiredLabel NOTIFY changed)
    Q_PROPERTY(QStringList missingFields READ shownMissingFields NOTIFY changed)
    Q_PROPERTY(bool showCompleteProfile READ showCompleteProfile NOTIFY changed)

public:
    explicit KycInsufficientSheetState(QObject *parent = nullptr);
    explicit KycInsufficientSheetState(AuthProvider *auth, QObject *parent = nullptr);

    QVariantMap kycData() const { return data_; }
    void setKycData(const QVariantMap &data);
    // Whether a refusal's data was given, an empty object included.
    bool hasData() const { return present_; }
    QString title() const;
    QString subtitle() const;
    QString actionText() const;
    QString mainButtonText() const;
    QString kycRoute() const;
    QString tierHeading() const;
    int currentLevel() const;
    int requiredLevel() const;
    QString currentLabel() const;
    QString requiredLabel() const;
    QStringList shownMissingFields() const;
    bool showCompleteProfile() const;

    static QString statusLabel(const QString &value);
    static QString tierLabel(const QString &code);

    // Takes what a refusal carried under `kyc_data`: an object, even an
    // empty one, opens the sheet with its defaults; nothing (undefined,
    // null, no object) shows nothing. Returns whether there is data.
    Q_INVOKABLE bool take(const QVariant &data);

    // Keeps the signed-in identity; the sheet calls it as it opens.
    Q_INVOKABLE void capture();
    // The route to open for the user's choice, or empty when the identity
    // kept at opening no longer holds.
    Q_INVOKABLE QString routeToOpen(const QString &route) const;

Q_SIGNALS:
    void changed();

private:
    bool flag(const char *key) const;
    QString text(const char *key, const QString &fallback) const;
    int level(const char *key) const;
    bool pending() const { return flag("is_pending_review"); }
    bool rejected() const { return flag("is_rejected"); }
    bool low() const { return requiredLevel() < 3; }

    QPointer<AuthProvider> auth_;
    QVariantMap data_;
    bool present_ = false;
    bool captured_ = false;
    bool signedIn_ = false;
    QString userId_;
    QString userType_;
};
