/*
 * Gives appearance pages one view of the session and its holders, and ties root reads and saves to
 * the session they began in. The constructor or bind() sets the holders, and connectAll() turns
 * their change signals into holdersChanged() followed by changed(). A caller takes a
 * sessionScope() string first and passes it to the read and save helpers, which compare it again
 * after waiting, so a result arriving after a logout, lock or change of user is not reported as
 * current.
 */
#include "foundation/appearance/appearance_page_base.h"

#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/appearance/personal_appearance_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>

AppearancePageBase::AppearancePageBase(QObject *parent)
    : QObject(parent)
{
    // Without a current app no holder is taken from it. Unlike bind(), construction calls neither
    // holdersChanged() nor changed().
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        presentation_ = app->holderAs<AppPresentationProvider>(HolderSlot::appPresentation);
        personal_ = app->holderAs<PersonalAppearanceProvider>(HolderSlot::personalAppearance);
        accountsObject_ = app->holder(HolderSlot::moneyAccounts);
        client_ = &app->client();
    }
    connectAll();
}

AppearancePageBase::~AppearancePageBase()
{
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
    connectAll();
    holdersChanged();
    Q_EMIT changed();
}

void AppearancePageBase::connectAll()
{
    // Old connections go first, so a second bind() neither notifies twice for one change nor
    // leaves a former holder reaching this page.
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
    // The cast gives null both for an empty slot and for an object without this interface, so
    // callers must test the result.
    return dynamic_cast<MoneyAccountsHolder *>(accountsObject_.data());
}

HttpClient &AppearancePageBase::client() const
{
    return client_ ? *client_ : HttpClient::instance();
}

std::optional<QString> AppearancePageBase::unlockedUserId() const
{
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || !auth_->userId() || auth_->userId()->isEmpty())
        return std::nullopt;
    return auth_->userId();
}

bool AppearancePageBase::activeRoot() const
{
    return auth_ && auth_->isRoot() && auth_->isAuthenticated() && !auth_->isLocked();
}

// Joins user id, user type, signed in, locked and session epoch. User "u1" of type "t", signed in
// and unlocked at epoch 4, gives "u1|t|true|false|4"; without auth_ it is "null|null|null|null|4".
QString AppearancePageBase::sessionScope() const
{
    const QString null = QStringLiteral("null");
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    if (!auth_)
        return QStringList{null, null, null, null, QString::number(client().sessionEpoch())}.join(QLatin1Char('|'));
    return QStringList{auth_->userId().value_or(null), auth_->userType().value_or(null), flag(auth_->isAuthenticated()),
                       flag(auth_->isLocked()), QString::number(client().sessionEpoch())}
        .join(QLatin1Char('|'));
}

bool AppearancePageBase::isCurrentScope(const QString &scope) const
{
    // An equal string is not enough: a scope taken while locked still fails, because activeRoot()
    // must hold now.
    return activeRoot() && sessionScope() == scope;
}

AppPresentationProvider::CurrentCheck AppearancePageBase::currentCheck(const QString &scope)
{
    // The holder may call this check after the page is gone; the guarded pointer then makes it
    // answer false.
    QPointer<AppearancePageBase> self(this);
    return [self, scope] { return self && self->isCurrentScope(scope); };
}

// Prefers the root style once there is one, else the general presentation. The pointer leads into
// the holder's own data, so fetch it again after a change.
const AppPresentation *AppearancePageBase::document() const
{
    if (!presentation_)
        return nullptr;
    return presentation_->rootStyle() ? &*presentation_->rootStyle() : &presentation_->presentation();
}

void AppearancePageBase::readRootDocumentSoon(const QString &scope, bool always)
{
    QPointer<AppearancePageBase> self(this);
    // A zero timer runs once control returns to the event loop, when session and holder may
    // differ, hence the fresh checks. Without `always`, a style already present or loading
    // prevents a second read.
    QTimer::singleShot(0, this, [self, scope, always] {
        if (!self || !self->isCurrentScope(scope) || !self->presentation_)
            return;
        if (always || (!self->presentation_->rootStyle() && !self->presentation_->isRootLoading()))
            self->readRootDocument();
    });
}

// `scope` is taken by value so that the coroutine keeps its own copy while suspended.
QCoro::Task<bool> AppearancePageBase::refreshRootFor(QString scope)
{
    QPointer<AppearancePageBase> self(this);
    QPointer<AppPresentationProvider> holder(presentation_);
    if (!holder)
        co_return false;
    const AppPresentationProvider::CurrentCheck isCurrent = currentCheck(scope);
    bool read = false;
    try {
        read = co_await holder->refreshForRoot(isCurrent);
    } catch (...) {
        read = false;
    }
    // A successful read counts only if page, holder and scope all survived the wait and a root
    // style is present.
    co_return read && self && holder && self->isCurrentScope(scope) && holder->rootStyle().has_value();
}

// An empty result means there was no holder or the scope ended meanwhile; it does not tell whether
// the save took effect.
QCoro::Task<std::optional<PresentationSaveResult>> AppearancePageBase::saveRootFor(QString scope, SaveCall save)
{
    QPointer<AppearancePageBase> self(this);
    QPointer<AppPresentationProvider> holder(presentation_);
    std::optional<PresentationSaveResult> outcome;
    if (!holder)
        co_return outcome;
    const AppPresentationProvider::CurrentCheck isCurrent = currentCheck(scope);
    PresentationSaveResult result = PresentationSaveResult::unconfirmed();
    try {
        result = co_await save(*holder, isCurrent);
    } catch (...) {
        // An exception does not show whether the save went through, so it is reported as
        // unconfirmed.
        result = PresentationSaveResult::unconfirmed();
    }
    if (self && self->isCurrentScope(scope))
        outcome = result;
    co_return outcome;
}
