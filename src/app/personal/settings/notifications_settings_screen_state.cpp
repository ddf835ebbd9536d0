#include "personal/settings/notifications_settings_screen_state.h"

#include "foundation/auth/account_settings_service.h"
#include "client/core/wallet_exception.h"

#include <QPointer>

namespace {

struct Kind {
    const char *key;
    const char16_t *title;
    const char16_t *subtitle;
};

const Kind kinds[] = {
    {"transaction", u"Opérations", u"Dépôts, retraits et transferts"},
    {"securite", u"Sécurité", u"Événements liés à la protection de votre compte"},
    {"message", u"Messages", u"Nouveaux échanges dans Zorvane"},
    {"rappel", u"Rappels", u"Échéances et actions à retrouver"},
    {"administratif", u"Informations du compte", u"Suivi administratif de votre compte"},
    {"systeme", u"Services Zorvane", u"Informations de fonctionnement"},
    {"promotionnel", u"Offres et nouveautés", u"Communications promotionnelles"},
};

const Kind *kindOf(const QString &key)
{
    for (const Kind &kind : kinds) {
        if (key == QLatin1String(kind.key))
            return &kind;
    }
    return nullptr;
}

// An answer without a usable channel reads as a connection failure.
QString readFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WalletException &e) {
        if (e.message() == u"Préférences incomplètes")
            return QStringLiteral("Connexion impossible. Vérifiez votre réseau et réessayez.");
    } catch (...) {
    }
    return SettingsPageBase::failureText(error);
}

} // namespace

NotificationsSettingsScreenState::NotificationsSettingsScreenState(QObject *parent)
    : SettingsPageBase(parent)
{
}

NotificationsSettingsScreenState::~NotificationsSettingsScreenState() = default;

QList<QPair<QString, bool>> NotificationsSettingsScreenState::decode(const QJsonObject &answer)
{
    const QJsonValue preferences = answer.value(QLatin1String("preferences"));
    QJsonValue channel;
    if (preferences.isObject()) {
        channel = preferences.toObject().value(QLatin1String("in_app"));
        if (channel.isNull() || channel.isUndefined())
            channel = preferences.toObject().value(QLatin1String("push"));
    }
    if (!channel.isObject())
        throw WalletException(QStringLiteral("Préférences incomplètes"));
    const QJsonObject flags = channel.toObject();
    QList<QPair<QString, bool>> result;
    for (const Kind &kind : kinds) {
        const QString key = QLatin1String(kind.key);
        result.append({key, !flags.contains(key) || settingEnabled(flags.value(key))});
    }
    return result;
}

QVariantList NotificationsSettingsScreenState::rows() const
{
    QVariantList list;
    if (!preferences_)
        return list;
    for (const auto &[key, enabled] : *preferences_) {
        const Kind *kind = kindOf(key);
        list.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("title"), QString::fromUtf16(kind->title)},
                                {QStringLiteral("subtitle"), QString::fromUtf16(kind->subtitle)},
                                {QStringLiteral("enabled"), enabled}});
    }
    return list;
}

void NotificationsSettingsScreenState::load()
{
    if (reading_)
        return;
    doLoad();
}

QCoro::Task<> NotificationsSettingsScreenState::doLoad()
{
    reading_ = true;
    loading_ = true;
    setErrorText(QString());
    Q_EMIT changed();
    const qint64 epoch = sessionEpoch();
    QPointer<NotificationsSettingsScreenState> self(this);
    std::shared_ptr<AccountSettingsService> api = service();
    std::optional<QList<QPair<QString, bool>>> read;
    QString failure;
    try {
        const QJsonObject answer = co_await api->notificationPreferences();
        read = decode(answer);
    } catch (...) {
        failure = readFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    reading_ = false;
    loading_ = false;
    // An answer read for another session is not shown.
    if (sessionEpoch() == epoch) {
        if (read)
            preferences_ = read;
        setErrorText(failure);
    }
    Q_EMIT changed();
}

void NotificationsSettingsScreenState::change(const QString &key, bool enabled)
{
    if (savingKey_ || !preferences_ || !kindOf(key))
        return;
    doChange(key, enabled);
}

QCoro::Task<> NotificationsSettingsScreenState::doChange(QString key, bool enabled)
{
    savingKey_ = key;
    setErrorText(QString());
    Q_EMIT changed();
    const qint64 epoch = sessionEpoch();
    QPointer<NotificationsSettingsScreenState> self(this);
    std::shared_ptr<AccountSettingsService> api = service();
    QJsonObject inApp;
    inApp.insert(key, enabled);
    std::optional<QList<QPair<QString, bool>>> saved;
    QString failure;
    try {
        const QJsonObject answer = co_await api->saveNotificationPreferences(inApp);
        saved = decode(answer);
    } catch (...) {
        failure = readFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    savingKey_.reset();
    if (sessionEpoch() == epoch) {
        if (saved) {
            // What the service now holds, not what was asked.
            preferences_ = saved;
            showNotice(QStringLiteral("Préférence de notification enregistrée."));
        }
        setErrorText(failure);
    }
    Q_EMIT changed();
}
