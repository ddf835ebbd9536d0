/*
 * Fetches the signed-in user's profile and turns its JSON into the texts and flags the preview
 * shows. Each holder notification builds a new `Scope`; when it differs from the stored one, the
 * old profile is dropped and a load starts if somebody is signed in. The load is a coroutine that
 * checks its generation and `Scope` after the answer, before it changes any state. The getters
 * work from the stored profile on each call and cache nothing.
 */
#include "foundation/appearance/appearance_preview_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/identity_review.h"
#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "foundation/shell/holder_interfaces.h"

#include <QPointer>

const QString AppearancePreviewState::unavailableText = QStringLiteral("Votre profil est momentanément indisponible.");

namespace {

// One address for all instances, built on first use, so a caller does not depend on the
// initialisation order of source files.
QUrl &profileHeaderUrl()
{
    static QUrl url;
    return url;
}

} // namespace

QUrl AppearancePreviewState::profileHeader()
{
    return profileHeaderUrl();
}

// Call this before a page reads `profileHeader`: the property is CONSTANT, so no signal tells a
// QML binding of a later value.
void AppearancePreviewState::setProfileHeader(const QUrl &url)
{
    profileHeaderUrl() = url;
}

AppearancePreviewState::AppearancePreviewState(QObject *parent)
    : AppearancePageBase(parent)
{
    holdersChanged();
}

AppearancePreviewState::~AppearancePreviewState() = default;

// Empty while signed out or locked, and two empty results compare equal. The pointers are identity
// marks: compared or tested for null, not followed.
std::optional<AppearancePreviewState::Scope> AppearancePreviewState::currentScope() const
{
    const std::optional<QString> userId = unlockedUserId();
    if (!userId)
        return std::nullopt;
    Scope scope;
    scope.auth = auth();
    scope.session = client().sessionEpoch();
    scope.userId = *userId;
    if (MoneyAccountsHolder *holder = accounts()) {
        scope.accounts = holder;
        scope.accountGeneration = holder->generation();
        scope.accountId = holder->sourceAccountId();
        scope.accountVersion = holder->contextVersion();
    }
    return scope;
}

void AppearancePreviewState::holdersChanged()
{
    const std::optional<Scope> scope = currentScope();
    if (scope == scope_)
        return;
    scope_ = scope;
    profile_.reset();
    loading_ = false;
    ++generation_;
    if (scope_)
        start(*scope_);
}

void AppearancePreviewState::start(const Scope &scope)
{
    // Set before the call because a QCoro task starts at once and may finish before `load`
    // returns; set afterwards, the flag could stay true for good.
    loading_ = true;
    profile_.reset();
    load(scope, generation_);
}

void AppearancePreviewState::retry()
{
    const std::optional<Scope> scope = currentScope();
    if (!scope || scope != scope_ || loading_)
        return;
    ++generation_;
    start(*scope);
    Q_EMIT changed();
}

// `scope` is taken by value because the coroutine can outlive the caller's object, here `scope_`
// itself, which a notification may replace during the wait.
QCoro::Task<> AppearancePreviewState::load(Scope scope, quint64 generation)
{
    QPointer<AppearancePreviewState> self(this);
    std::optional<QJsonObject> profile;
    try {
        AuthService service(client());
        const QJsonObject answer = co_await service.getProfile();
        const QJsonValue inner = answer.value(QStringLiteral("profile"));
        // The profile may come wrapped under "profile" or be the whole answer.
        profile = inner.isObject() ? inner.toObject() : answer;
    } catch (...) {
        profile.reset();
    }
    // The generation catches what the scope cannot: after sessions A, B and A again (generations
    // 1, 2, 3), the first answer has a matching scope but generation 1. `currentScope()` also
    // catches a session that moved before any notification arrived.
    if (!self || self->generation_ != generation || self->scope_ != scope || self->currentScope() != scope)
        co_return;
    self->loading_ = false;
    // A profile of anybody else is never shown.
    if (profile && profile->value(QStringLiteral("user_id")).toVariant().toString() != scope.userId)
        profile.reset();
    // The active account's tier replaces the one in the answer; without an active tier the
    // answer's value stays.
    if (profile && scope.accounts) {
        if (const std::optional<QString> tier = self->accounts() ? self->accounts()->activeAppearanceTier() : std::nullopt)
            profile->insert(QStringLiteral("account_tier_code"), *tier);
    }
    self->profile_ = profile;
    Q_EMIT self->changed();
}

QString AppearancePreviewState::status() const
{
    if (!scope_ || currentScope() != scope_)
        return QStringLiteral("signedOut");
    if (loading_)
        return QStringLiteral("loading");
    return profile_ ? QStringLiteral("ready") : QStringLiteral("unavailable");
}

// A missing or null key gives an empty text, and a numeric value is converted, so 42 reads as
// "42".
QString AppearancePreviewState::textOf(const char *key) const
{
    if (!profile_)
        return QString();
    return profile_->value(QLatin1String(key)).toVariant().toString().trimmed();
}

QString AppearancePreviewState::displayName() const
{
    const QString full = (textOf("first_name") + QLatin1Char(' ') + textOf("last_name")).trimmed();
    if (!full.isEmpty())
        return full;
    const QString name = textOf("display_name");
    return name.isEmpty() ? QStringLiteral("Mon profil") : name;
}

// "Anne Marie Blanc" gives "AM"; without any name the fallback "Mon profil" gives "MP". Skipping
// empty parts is what makes `at(0)` valid after double spaces.
QString AppearancePreviewState::initials() const
{
    QString letters;
    for (const QString &part : displayName().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        letters.append(part.at(0).toUpper());
        if (letters.size() == 2)
            break;
    }
    return letters;
}

QString AppearancePreviewState::accountNumber() const
{
    return textOf("account_number");
}

QString AppearancePreviewState::tierLabel() const
{
    const QString tier = textOf("account_tier_code");
    if (tier == u"gold")
        return QStringLiteral("Compte Or");
    if (tier == u"diamond")
        return QStringLiteral("Compte Diamant");
    return QString();
}

bool AppearancePreviewState::showQrAction() const
{
    if (!profile_ || accountNumber().isEmpty())
        return false;
    const QJsonValue agent = profile_->value(QStringLiteral("professional_agent"));
    const QJsonValue wallet = profile_->value(QStringLiteral("has_personal_wallet"));
    // Only an explicit true for the agent flag or an explicit false for the wallet flag hides the
    // action; absent or non-boolean values leave it shown.
    return !(agent.isBool() && agent.toBool()) && !(wallet.isBool() && !wallet.toBool());
}

bool AppearancePreviewState::identityVerified() const
{
    if (!profile_)
        return false;
    const IdentityCompletion completion = computeIdentityCompletion(profile_);
    return completion.done >= completion.total && completion.rootApproved;
}

QVariantMap AppearancePreviewState::record() const
{
    return profile_ ? profile_->toVariantMap() : QVariantMap();
}
