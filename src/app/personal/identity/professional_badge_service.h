#pragma once

// The two calls of the temporary professional badge: the signed-in
// professional's own badge, and the resolution of a scanned one by root or
// a superadmin. Only answers with `success` exactly true are read; every
// failure is a WalletException with its French text.

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class HttpClient;

struct IssuedProfessionalBadge {
    QDateTime expiresAt;
    QString qr;
};

struct ProfessionalBadgeAssignment {
    std::optional<QString> label;
    QString role;
    QString scope;
    QString status;
};

struct ProfessionalBadgeVerification {
    QList<ProfessionalBadgeAssignment> assignments;
    QString role;
    QString status;
    qint64 userNumber = 0;
};

namespace ProfessionalBadgeService {

// GET /v1/professional-badge for `actorId`.
QCoro::Task<IssuedProfessionalBadge> issue(HttpClient &client, QString actorId);
// POST /v1/professional-badge/resolve {qr_string}; nothing is sent for a
// text that is not a badge.
QCoro::Task<ProfessionalBadgeVerification> verify(HttpClient &client, QString actorId, QString qr);

// "Le service de badge est indisponible. Réessayez."
QString unavailableRetryText();

// The French labels of the resolution.
QString roleLabel(const QString &role);
QString statusLabel(const QString &status);
QString scopeLabel(const QString &scope);

} // namespace ProfessionalBadgeService
