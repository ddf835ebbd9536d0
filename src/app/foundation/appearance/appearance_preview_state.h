#pragma once

// The profile the live preview draws under the edited appearance: the
// signed-in user's own profile, loaded from the service for the session it
// was asked in. A load counts only while that session (user, HTTP session
// epoch, money-account binding, active account and its version) is still
// the current one, and only for a profile of that same user.

#include "foundation/appearance/appearance_page_base.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppearancePreviewState : public AppearancePageBase
{
    Q_OBJECT
    QML_ELEMENT
    // "signedOut", "loading", "ready" or "unavailable".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY changed)
    Q_PROPERTY(QString tierLabel READ tierLabel NOTIFY changed)
    Q_PROPERTY(bool showQrAction READ showQrAction NOTIFY changed)
    // Every required identity item done and approved by root.
    Q_PROPERTY(bool identityVerified READ identityVerified NOTIFY changed)
    // The loaded profile record as the service gave it; empty without one.
    Q_PROPERTY(QVariantMap record READ record NOTIFY changed)
    // The profile's own header that the preview draws the record with, by
    // the address of its QML file: the profile module (on the floor above)
    // gives it when its holders are provided; empty, the preview draws none.
    Q_PROPERTY(QUrl profileHeader READ profileHeader CONSTANT)

public:
    struct Scope {
        std::optional<qint64> accountGeneration;
        std::optional<QString> accountId;
        std::optional<qint64> accountVersion;
        const void *accounts = nullptr;
        const void *auth = nullptr;
        qint64 session = 0;
        QString userId;
        bool operator==(const Scope &) const = default;
    };

    static const QString unavailableText;

    explicit AppearancePreviewState(QObject *parent = nullptr);
    ~AppearancePreviewState() override;

    QString status() const;
    QString displayName() const;
    QString initials() const;
    QString accountNumber() const;
    QString tierLabel() const;
    bool showQrAction() const;
    bool identityVerified() const;
    QVariantMap record() const;
    static QUrl profileHeader();
    static void setProfileHeader(const QUrl &url);

    // "Réessayer".
    Q_INVOKABLE void retry();

    QCoro::Task<> load(Scope scope, quint64 generation);

protected:
    void holdersChanged() override;

private:
    std::optional<Scope> currentScope() const;
    void start(const Scope &scope);
    QString textOf(const char *key) const;

    std::optional<Scope> scope_;
    quint64 generation_ = 0;
    bool loading_ = false;
    std::optional<QJsonObject> profile_;
};
