/*
 * Reduces the viewer and the service's answer to one flag, manual queue or history. follow()
 * compares a key of the viewer with the last one; on a change it raises generation_, falls back to
 * history and, for a signed-in, unlocked administrator, starts askMode(), whose answer counts
 * while its generation is still the latest. The constructor connects follow() without calling it,
 * so the first question waits for a call or an auth change.
 */
#include "admin_mobile_money_screen_state.h"

#include "personal/deposit/manual_fulfillment.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"

AdminMobileMoneyScreenState::AdminMobileMoneyScreenState(QObject *parent)
    : AdminMobileMoneyScreenState(WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                                  WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

AdminMobileMoneyScreenState::AdminMobileMoneyScreenState(HttpClient *client, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (client)
        service_ = std::make_unique<ManualFulfillmentService>(*client);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AdminMobileMoneyScreenState::follow);
}

AdminMobileMoneyScreenState::~AdminMobileMoneyScreenState()
{
    ++generation_;
}

QString AdminMobileMoneyScreenState::viewerKey() const
{
    if (!auth_)
        return QString();
    // An unlocked, signed-in user 42 of type "admin" gives "42|admin|0|1"; locking alone makes it
    // "42|admin|1|1", a new viewer.
    return auth_->userIdText() + u'|' + auth_->userTypeText() + u'|' + (auth_->isLocked() ? u'1' : u'0') + u'|'
        + (auth_->isAuthenticated() ? u'1' : u'0');
}

void AdminMobileMoneyScreenState::follow()
{
    const QString viewer = viewerKey();
    // The auth signal may come with the same key, and then nothing is asked again. bound_ lets the
    // first call through even when the key is empty, like the initial viewer_.
    if (bound_ && viewer == viewer_)
        return;
    bound_ = true;
    viewer_ = viewer;
    // Raised before any return below, so a question still running for the former viewer is
    // outdated even when no new one starts.
    const quint64 generation = ++generation_;
    if (manualMode_) {
        manualMode_ = false;
        Q_EMIT changed();
    }
    if (!auth_ || !service_ || !auth_->isAuthenticated() || auth_->isLocked()
        || !AppPermissions::isAdmin(AppPermissions::parseRole(auth_->userTypeText())))
        return;
    QCoro::Task<void> asking = askMode(generation);
    Q_UNUSED(asking);
}

QCoro::Task<void> AdminMobileMoneyScreenState::askMode(quint64 generation)
{
    QPointer<AdminMobileMoneyScreenState> self(this);
    bool manual = false;
    try {
        QCoro::Task<OrderedJson> asking = service_->capabilities(ManualServiceKind::mobileMoney, auth_->userIdText());
        const OrderedJson answer = co_await std::move(asking);
        const OrderedJson *availability = answer.find(u"availability");
        // The mode is read inside "availability" when that is an object, else at the top level of
        // the answer.
        const OrderedJson &mode = availability && availability->isObject() ? *availability : answer;
        manual = manualText(mode, u"mode") == u"manual";
    } catch (...) {
        // The history stays.
        co_return;
    }
    // self is tested first: after the wait the object may be gone, and generation_ is its member.
    if (!self || generation != generation_ || manual == manualMode_)
        co_return;
    manualMode_ = manual;
    Q_EMIT changed();
}
