#pragma once

// The professional badge sheet: in issue mode the signed-in professional's
// own short-lived badge, gone at its `expires_at` exactly; in verification
// mode the resolution of a scanned badge. Everything that comes back is
// shown only while the scope it was asked for (user, role, session epoch)
// still holds. ProfessionalBadgeActionsState says which buttons show.

#include "foundation/auth/app_permissions.h"
#include "personal/identity/professional_badge_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class HttpClient;
class QTimer;

struct ProfessionalBadgeScope {
    QString userId;
    AppRole role = AppRole::individual;
    qint64 epoch = 0;
    bool operator==(const ProfessionalBadgeScope &) const = default;
};

// None without a signed-in, unlocked user.
std::optional<ProfessionalBadgeScope> professionalBadgeScope(const AuthProvider *auth, const HttpClient *client);

class ProfessionalBadgeActionsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The role has a badge: root, superadmin, admin, bank and agency staff.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    // Root and superadmin verify scanned badges.
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
    // The scope the buttons were drawn for, as a text.
    Q_PROPERTY(QString scopeKey READ scopeKey NOTIFY changed)

public:
    explicit ProfessionalBadgeActionsState(QObject *parent = nullptr);
    ProfessionalBadgeActionsState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);

    bool available() const;
    bool canVerify() const;
    QString scopeKey() const;
    // A scanned text is taken only when the scope is still the one given
    // and the text is a badge.
    Q_INVOKABLE bool acceptsScan(const QString &scopeKey, const QString &raw) const;

Q_SIGNALS:
    void changed();

private:
    void bind();
    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
};

class ProfessionalBadgeSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scannedQr READ scannedQr WRITE setScannedQr NOTIFY changed)
    Q_PROPERTY(bool verification READ verification NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool sessionChanged READ sessionChanged NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canRegenerate READ canRegenerate NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    // "Identité professionnelle n° …", "Rôle : …", "Statut : …".
    Q_PROPERTY(QStringList resultLines READ resultLines NOTIFY changed)
    // "Aucune affectation." or one line per assignment.
    Q_PROPERTY(QStringList assignmentLines READ assignmentLines NOTIFY changed)

public:
    explicit ProfessionalBadgeSheetState(QObject *parent = nullptr);
    ProfessionalBadgeSheetState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~ProfessionalBadgeSheetState() override;

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    const QString &scannedQr() const { return scannedQr_; }
    void setScannedQr(const QString &value);
    bool verification() const { return !scannedQr_.isEmpty(); }
    QString title() const;
    bool sessionChanged() const;
    bool loading() const { return loading_; }
    const QString &errorText() const { return error_; }
    bool canRegenerate() const { return !error_.isEmpty() && !verification() && !loading_; }
    QString badgeText() const;
    bool hasResult() const { return result_.has_value(); }
    QStringList resultLines() const;
    QStringList assignmentLines() const;

    // Takes the scope of the opening and loads once.
    Q_INVOKABLE void open();
    // Asks for a new badge (issue mode).
    Q_INVOKABLE void load();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    bool current() const;
    QDateTime now() const;
    void armExpiry();
    void expire();
    QCoro::Task<> run(ProfessionalBadgeScope scope, quint64 generation);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    std::function<QDateTime()> now_;
    QString scannedQr_;
    std::optional<ProfessionalBadgeScope> scope_;
    bool shown_ = false;
    bool loading_ = true;
    QString error_;
    std::optional<IssuedProfessionalBadge> badge_;
    std::optional<ProfessionalBadgeVerification> result_;
    QTimer *expiry_ = nullptr;
    quint64 generation_ = 0;
};
