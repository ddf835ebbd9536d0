/*
 * Holds the requests left without a definite answer in a table parented to its authentication
 * holder, so a child lookup finds it again and it is destroyed with that holder. Reads and writes
 * of entries first pass owns(). The holder's change signal drops the entries once the user id or
 * role differs.
 */
#include "company_funding_unconfirmed.h"

#include "foundation/auth/auth_provider.h"

CompanyFundingUnconfirmed *CompanyFundingUnconfirmed::of(AuthProvider *auth)
{
    if (!auth)
        return nullptr;
    if (auto *table = auth->findChild<CompanyFundingUnconfirmed *>(QString(), Qt::FindDirectChildrenOnly))
        return table;
    return new CompanyFundingUnconfirmed(auth);
}

CompanyFundingUnconfirmed::CompanyFundingUnconfirmed(AuthProvider *auth)
    : QObject(auth)
    , auth_(auth)
{
    connect(auth, &AuthProvider::changed, this, &CompanyFundingUnconfirmed::onAuthChanged);
    // Records the user already signed in; otherwise owns() would refuse that user until the next
    // change signal.
    onAuthChanged();
}

// The lock keeps the table: the same user unlocks and sends again.
void CompanyFundingUnconfirmed::onAuthChanged()
{
    const bool signedIn = auth_ && auth_->isAuthenticated();
    const QString id = signedIn ? auth_->userIdText() : QString();
    const QString role = signedIn ? auth_->userTypeText() : QString();
    // Signing out gives two empty strings, which differ from a recorded owner and so clear the
    // table.
    if (id == ownerId_ && role == ownerRole_)
        return;
    requests_.clear();
    ownerId_ = id;
    ownerRole_ = role;
}

bool CompanyFundingUnconfirmed::owns(const QString &actor) const
{
    // Compares with the live provider too, in case it has moved on before onAuthChanged() ran.
    return !actor.isEmpty() && auth_ && auth_->isAuthenticated() && actor == ownerId_ && actor == auth_->userIdText()
           && ownerRole_ == auth_->userTypeText();
}

std::optional<CompanyFundingUnconfirmed::Kept> CompanyFundingUnconfirmed::find(const QString &actor,
                                                                               const QByteArray &content) const
{
    if (!owns(actor))
        return std::nullopt;
    const auto kept = requests_.constFind(content);
    if (kept == requests_.cend())
        return std::nullopt;
    return *kept;
}

void CompanyFundingUnconfirmed::keep(const QString &actor, const QByteArray &content, const Kept &kept)
{
    if (owns(actor) && !content.isEmpty())
        requests_.insert(content, kept);
}

void CompanyFundingUnconfirmed::forget(const QString &actor, const QByteArray &content)
{
    if (owns(actor))
        requests_.remove(content);
}
