#include "personal/identity/kyc_insufficient_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QJSValue>

#include <algorithm>
#include <cmath>

KycInsufficientSheetState::KycInsufficientSheetState(QObject *parent)
    : KycInsufficientSheetState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

KycInsufficientSheetState::KycInsufficientSheetState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
}

void KycInsufficientSheetState::setKycData(const QVariantMap &data)
{
    if (data_ == data && present_)
        return;
    data_ = data;
    present_ = true;
    Q_EMIT changed();
}

bool KycInsufficientSheetState::take(const QVariant &data)
{
    if (data.typeId() == QMetaType::QVariantMap) {
        setKycData(data.toMap());
        return true;
    }
    // A JavaScript object may arrive as a QJSValue.
    if (data.typeId() == qMetaTypeId<QJSValue>()) {
        const QJSValue value = data.value<QJSValue>();
        if (value.isObject() && !value.isArray() && !value.isNull()) {
            setKycData(value.toVariant().toMap());
            return true;
        }
    }
    const bool changedData = present_ || !data_.isEmpty();
    data_.clear();
    present_ = false;
    if (changedData)
        Q_EMIT changed();
    return false;
}

bool KycInsufficientSheetState::flag(const char *key) const
{
    const QVariant value = data_.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString KycInsufficientSheetState::text(const char *key, const QString &fallback) const
{
    const QVariant value = data_.value(QString::fromLatin1(key));
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return fallback;
}

// A level sent as a whole number counts, as a text or a fraction it is 0.
int KycInsufficientSheetState::level(const char *key) const
{
    const QVariant value = data_.value(QString::fromLatin1(key));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return int(std::clamp<qint64>(value.toLongLong(), -1000, 1000));
    case QMetaType::Double: {
        const double d = value.toDouble();
        return std::isfinite(d) && d == std::floor(d) ? int(qBound(-1000.0, d, 1000.0)) : 0;
    }
    default:
        return 0;
    }
}

QString KycInsufficientSheetState::title() const
{
    if (rejected())
        return QStringLiteral("KYC à corriger");
    if (pending())
        return QStringLiteral("KYC en attente");
    return QStringLiteral("Vérification KYC requise");
}

QString KycInsufficientSheetState::subtitle() const
{
    return pending() ? QStringLiteral("Dossier soumis pour validation") : QStringLiteral("Niveau requis pour cette opération");
}

QString KycInsufficientSheetState::actionText() const
{
    if (pending())
        return QStringLiteral("Votre dossier de vérification est en cours d’examen.");
    if (low())
        return text("action_required", QStringLiteral("Compléter la vérification."));
    return QStringLiteral("Soumettez les justificatifs de vérification renforcée avant de reprendre le transfert.");
}

QString KycInsufficientSheetState::mainButtonText() const
{
    if (pending())
        return QStringLiteral("Voir mon dossier KYC");
    if (rejected())
        return QStringLiteral("Corriger les documents KYC");
    if (low())
        return QStringLiteral("Soumettre les documents KYC");
    return QStringLiteral("Soumettre la vérification renforcée");
}

QString KycInsufficientSheetState::kycRoute() const
{
    QStringList query;
    if (!low())
        query.append(QStringLiteral("level=3"));
    if (pending())
        query.append(QStringLiteral("pending=1"));
    return query.isEmpty() ? QStringLiteral("/kyc") : QStringLiteral("/kyc?") + query.join(QLatin1Char('&'));
}

QString KycInsufficientSheetState::statusLabel(const QString &value)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("aucune"), QStringLiteral("Aucune")},
        {QStringLiteral("basic"), QStringLiteral("Basique")},
        {QStringLiteral("soumis"), QStringLiteral("Soumis")},
        {QStringLiteral("en_attente"), QStringLiteral("En attente")},
        {QStringLiteral("en_revision"), QStringLiteral("En revision")},
        {QStringLiteral("en_attente_identite"), QStringLiteral("Identite en attente")},
        {QStringLiteral("en_attente_renforcee"), QStringLiteral("Renforce en attente")},
        {QStringLiteral("rejete"), QStringLiteral("Rejete")},
        {QStringLiteral("identity_verified"), QStringLiteral("Identite verifiee")},
        {QStringLiteral("approved"), QStringLiteral("Approuve")},
        {QStringLiteral("enhanced_verified"), QStringLiteral("Verifie renforce")},
    };
    return labels.value(value, value);
}

QString KycInsufficientSheetState::tierLabel(const QString &code)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("basic"), QStringLiteral("Basic")},       {QStringLiteral("silver"), QStringLiteral("Silver")},
        {QStringLiteral("gold"), QStringLiteral("Gold")},         {QStringLiteral("diamond"), QStringLiteral("Diamant")},
        {QStringLiteral("diamant"), QStringLiteral("Diamant")},   {QStringLiteral("divin"), QStringLiteral("Divin")},
        {QStringLiteral("platinum"), QStringLiteral("Platinum")},
    };
    return labels.value(code, code);
}

QString KycInsufficientSheetState::tierHeading() const
{
    return QStringLiteral("Compte ") + tierLabel(text("tier_code", QString()));
}

int KycInsufficientSheetState::currentLevel() const
{
    return level("kyc_level");
}

int KycInsufficientSheetState::requiredLevel() const
{
    return level("required_level");
}

QString KycInsufficientSheetState::currentLabel() const
{
    return statusLabel(text("kyc_status_label", QStringLiteral("aucune")));
}

QString KycInsufficientSheetState::requiredLabel() const
{
    return statusLabel(text("required_status_label", QStringLiteral("unknown")));
}

QStringList KycInsufficientSheetState::shownMissingFields() const
{
    if (flag("profile_complete") || !low())
        return {};
    const QVariant value = data_.value(QStringLiteral("missing_fields"));
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList fields;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QString)
            fields.append(item.toString());
    }
    return fields;
}

bool KycInsufficientSheetState::showCompleteProfile() const
{
    return !flag("profile_complete") && low();
}

void KycInsufficientSheetState::capture()
{
    captured_ = true;
    signedIn_ = auth_ && auth_->isAuthenticated() && !auth_->isLocked();
    userId_ = auth_ ? auth_->userIdText() : QString();
    userType_ = auth_ ? auth_->userTypeText() : QString();
}

QString KycInsufficientSheetState::routeToOpen(const QString &route) const
{
    if (route.isEmpty() || !captured_)
        return {};
    if (!auth_)
        return route;
    const bool securityPending = auth_->twoFactorRequired() || auth_->sessionValidationPending();
    if (!signedIn_ || !auth_->isAuthenticated() || auth_->isLocked() || securityPending
        || auth_->userIdText() != userId_ || auth_->userTypeText() != userType_)
        return {};
    return route;
}
