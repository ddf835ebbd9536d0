/*
 * Supplies the agent profile's texts and guards the trip to the identity wizard. openKyc notes the
 * user and session before giving the route, and kycClosed compares them with the present ones
 * before it asks for the profile again.
 */
#include "agent_profile_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/identity_review.h"
#include "foundation/shell/wallet_app.h"

AgentProfileScreenState::AgentProfileScreenState(QObject *parent)
    : AgentProfileScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

AgentProfileScreenState::AgentProfileScreenState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AgentProfileScreenState::changed);
}

QString AgentProfileScreenState::personalNote() const
{
    if (auth_ && auth_->hasPersonalWallet())
        return QStringLiteral("Votre compte personnel d’origine est conservé par une exception explicite. Elle ne donne "
                              "aucun droit supplémentaire sur les comptes de l’entreprise.");
    return QStringLiteral("Votre usage personnel nécessite un compte client distinct, créé après le numéro 1001.");
}

QString AgentProfileScreenState::title() const
{
    // A name made of spaces alone is empty after trimming and gets the default title too.
    const QString name = auth_ ? auth_->displayNameText().trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Agent Zorvane") : name;
}

QString AgentProfileScreenState::openKyc()
{
    if (!auth_)
        return QStringLiteral("/kyc");
    opening_ = Opening{auth_->userIdText(), auth_->sessionGeneration()};
    const std::optional<KycProfileReview> review = auth_->kycProfileReview();
    return review && review->requestedLevel == 3 ? QStringLiteral("/kyc?level=3") : QStringLiteral("/kyc");
}

bool AgentProfileScreenState::kycClosed()
{
    // Cleared whatever the checks say, so a second call without a new opening returns false.
    const std::optional<Opening> opening = opening_;
    opening_.reset();
    // The user id alone is not enough: the same person signing out and in again may have a new
    // session generation, and the old opening must not act on it.
    if (!opening || !auth_ || !auth_->isAuthenticated() || auth_->isLocked() || auth_->userIdText() != opening->userId
        || auth_->sessionGeneration() != opening->generation)
        return false;
    auth_->refreshProfile();
    return true;
}
