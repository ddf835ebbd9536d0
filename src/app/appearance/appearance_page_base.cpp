/*
 * Gives the appearance pages one set of sources, the holders and the HTTP client, and turns a
 * signal from any of them into one reaction: holdersChanged(), then changed. The constructor takes
 * the sources from the running application and bind() replaces them, both ending in connectAll().
 * Derived pages use the session helpers to decide what is allowed and to recognise an answer that
 * comes back after the session has moved.
 */
#include "appearance/appearance_page_base.h"

#include "appearance/app_presentation_provider.h"
#include "appearance/personal_appearance_provider.h"
#include "auth/auth_provider.h"
#include "client/core/http_client.h"
#include "shell/holder_interfaces.h"
#include "shell/wallet_app.h"

AppearancePageBase::AppearancePageBase(QObject *parent)
    : QObject(parent)
{
    // Without an application object the holders stay null and client() falls back to the shared
    // instance.
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        presentation_ = app->holderAs<AppPresentationProvider>(HolderSlot::appPresentation);
        personal_ = app->holderAs<PersonalAppearanceProvider>(HolderSlot::personalAppearance);
        accountsObject_ = app->holder(HolderSlot::moneyAccounts);
        client_ = &app->client();
    }
    // holdersChanged() is not called here: during base construction a virtual call would not reach
    // the derived page, which has to make the first call itself.
    connectAll();
}

AppearancePageBase::~AppearancePageBase()
{
    // The connected lambdas call a virtual method, so they are cut before the rest of this object
    // goes.
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        disconnect(connection);
}

void AppearancePageBase::bind(AuthProvider *auth, AppPresentationProvider *presentation,
                              PersonalAppearanceProvider *personal, QObject *accounts, HttpClient *client)
{
    auth_ = auth;
    presentation_ = presentation;
    personal_ = personal;
    accountsObject_ = accounts;
    client_ = client;
    // The connections follow the new members, and the state is rebuilt before changed tells
    // readers to look at it.
    connectAll();
    holdersChanged();
    Q_EMIT changed();
}

void AppearancePageBase::connectAll()
{
    // Without this, binding twice would leave the old sources connected and run the reaction twice
    // for a source kept in both.
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
    auto notify = [this] {
        holdersChanged();
        Q_EMIT changed();
    };
    if (auth_) {
        connections_.append(connect(auth_.data(), &AuthProvider::changed, this, notify));
        connections_.append(connect(auth_.data(), &AuthProvider::sessionGenerationChanged, this, notify));
    }
    if (presentation_)
        connections_.append(connect(presentation_.data(), &AppPresentationProvider::changed, this, notify));
    if (personal_)
        connections_.append(connect(personal_.data(), &PersonalAppearanceProvider::changed, this, notify));
    if (MoneyAccountsHolder *holder = accounts())
        connections_.append(holder->listen(this, notify));
    if (client_)
        connections_.append(connect(client_, &HttpClient::sessionEpochChanged, this, notify));
}

AuthProvider *AppearancePageBase::auth() const
{
    return auth_.data();
}

AppPresentationProvider *AppearancePageBase::presentation() const
{
    return presentation_.data();
}

PersonalAppearanceProvider *AppearancePageBase::personal() const
{
    return personal_.data();
}

MoneyAccountsHolder *AppearancePageBase::accounts() const
{
    // Null when the object is gone or does not implement the interface.
    return dynamic_cast<MoneyAccountsHolder *>(accountsObject_.data());
}

HttpClient &AppearancePageBase::client() const
{
    // client_ is a plain pointer, unlike the holders, so a bound client must outlive this page.
    return client_ ? *client_ : HttpClient::instance();
}

std::optional<QString> AppearancePageBase::unlockedUserId() const
{
    // A missing and an empty id both count as no user.
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || !auth_->userId() || auth_->userId()->isEmpty())
        return std::nullopt;
    return auth_->userId();
}

bool AppearancePageBase::activeRoot() const
{
    return auth_ && auth_->isRoot() && auth_->isAuthenticated() && !auth_->isLocked();
}

QString AppearancePageBase::sessionScope() const
{
    const QString null = QStringLiteral("null");
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // With no session holder and epoch 7 the text is "null|null|null|null|7".
    if (!auth_)
        return QStringList{null, null, null, null, QString::number(client().sessionEpoch())}.join(QLatin1Char('|'));
    // For user u1 of type root, unlocked, at epoch 7: "u1|root|true|false|7". Locking turns the
    // fourth part to true, so work begun before the lock no longer matches.
    return QStringList{auth_->userId().value_or(null), auth_->userType().value_or(null), flag(auth_->isAuthenticated()),
                       flag(auth_->isLocked()), QString::number(client().sessionEpoch())}
        .join(QLatin1Char('|'));
}
