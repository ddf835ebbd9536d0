#include "profile_avatar_menu_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QRegularExpression>

namespace {

QVariantMap entry(const char *value, const QString &label, const char *route, bool danger = false)
{
    return {{QStringLiteral("value"), QLatin1String(value)},
            {QStringLiteral("label"), label},
            {QStringLiteral("route"), QLatin1String(route)},
            {QStringLiteral("danger"), danger},
            {QStringLiteral("divider"), false}};
}

QVariantMap divider()
{
    return {{QStringLiteral("value"), QString()}, {QStringLiteral("divider"), true}};
}

} // namespace

ProfileAvatarMenuState::ProfileAvatarMenuState(QObject *parent)
    : ProfileAvatarMenuState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

ProfileAvatarMenuState::ProfileAvatarMenuState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ProfileAvatarMenuState::changed);
}

bool ProfileAvatarMenuState::available() const
{
    return auth_ && auth_->isInitialized() && auth_->isAuthenticated() && auth_->userId().has_value()
        && !auth_->isLocked();
}

QString ProfileAvatarMenuState::displayName() const
{
    return auth_ ? auth_->displayNameText() : QString();
}

QString ProfileAvatarMenuState::initials() const
{
    // No name known yet reads as the generic user.
    const std::optional<QString> name = auth_ ? auth_->displayName() : std::nullopt;
    return initialsOf(name.value_or(QStringLiteral("Utilisateur")));
}

QString ProfileAvatarMenuState::initialsOf(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    auto first = [](const QString &word) { return word.left(word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1); };
    QString result = first(words.at(0));
    if (words.size() > 1)
        result += first(words.at(1));
    return result.toUpper();
}

QVariantList ProfileAvatarMenuState::entries() const
{
    if (!available())
        return {};
    const bool root = auth_->role() == AppRole::root;
    const bool agent = !root && auth_->isProfessionalAgent();
    const bool exactRoot = auth_->userTypeText() == u"root";
    QVariantList rows;
    rows.append(entry("profile", agent ? QStringLiteral("Profil d’agent") : QStringLiteral("Mon profil"), "/profile"));
    rows.append(entry("settings", QStringLiteral("Réglages"), "/settings"));
    rows.append(entry("security", QStringLiteral("Sécurité"), "/settings/security"));
    if (!agent) {
        rows.append(entry("billing", QStringLiteral("Abonnements et factures"), "/billing"));
        // A merchant already holds its commerce.
        if (auth_->userTypeText() != u"merchant")
            rows.append(entry("merchant-register", QStringLiteral("Créer un commerce"), "/merchant/register"));
    }
    rows.append(entry("help", QStringLiteral("Aide"), "/help-manual"));
    rows.append(entry("release-notes", QStringLiteral("Nouveautés par version"), "/release-notes"));
    if (exactRoot) {
        rows.append(entry("root-revenue-management", QStringLiteral("Gestion des comptes recettes"),
                          "/root/revenue-account-management"));
        rows.append(entry("root-revenue-accounts", QStringLiteral("Comptes de recettes Zorvane"), "/root/revenue-accounts"));
        rows.append(entry("enterprise", QStringLiteral("Configuration des recettes"), "/root/enterprise-accounts"));
        rows.append(entry("root-guide", QStringLiteral("Guide de l’espace root"), "/root/guide"));
    }
    rows.append(divider());
    rows.append(entry("about", QStringLiteral("À propos de l’application"), "/about"));
    rows.append(entry("logout", QStringLiteral("Déconnexion"), "", true));
    return rows;
}

void ProfileAvatarMenuState::signOut()
{
    runSignOut();
}

QCoro::Task<void> ProfileAvatarMenuState::runSignOut()
{
    QPointer<AuthProvider> auth = auth_;
    if (!auth || signingOut_)
        co_return;
    signingOut_ = true;
    Q_EMIT changed();
    QPointer<ProfileAvatarMenuState> self(this);
    try {
        QCoro::Task<void> leaving = auth->logout();
        co_await std::move(leaving);
    } catch (...) {
        // The holder clears the local session whatever the service answered.
    }
    if (!self)
        co_return;
    signingOut_ = false;
    Q_EMIT changed();
}
