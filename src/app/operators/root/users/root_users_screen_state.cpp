/*
 * Turns a search text and two filters into page requests for a list of users and derives what QML
 * shows from that list. Typing restarts a timer, while a filter change loads at once; both end in
 * loadUsers(), which gives the page controller a loader with fixed criteria. The controller keeps
 * the rows and the loading state, and its changed signal is passed on as this object's own, so the
 * flags here are computed on each read.
 */
#include "root_users_screen_state.h"

#include "operators/admin/admin_page_controller.h"
#include "foundation/auth/auth_provider.h"
#include "operators/root/workspace/root_provider.h"
#include "root_user_session.h"
#include "foundation/shell/background_page_sync.h"

#include <QJsonObject>
#include <QVariantMap>

namespace {

QVariantList table(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    QVariantList out;
    for (const auto &[key, label] : rows)
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromUtf8(key)}, {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}

} // namespace

RootUsersScreenState::RootUsersScreenState(QObject *parent)
    : RootUsersScreenState(RootUserSession::appRoot(), RootUserSession::appAuth(), parent)
{
}

RootUsersScreenState::RootUsersScreenState(RootProvider *root, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , root_(root)
    , auth_(auth)
    , list_(new AdminPageController(this))
{
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(searchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, &RootUsersScreenState::load);
    connect(list_, &AdminPageController::changed, this, &RootUsersScreenState::changed);
    if (root_) {
        // The closure keeps a guarded pointer, so once the root is destroyed it yields an invalid
        // QVariant instead of touching a dead object.
        QPointer<RootProvider> holder = root_;
        list_->bindSession(root_, [holder] { return holder ? QVariant(holder->sessionEpoch()) : QVariant(); });
    }
    QPointer<AuthProvider> authRef = auth_;
    // The refresh goes straight to the controller and not through loadUsers(), so a search still
    // waiting on its timer stays pending.
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [authRef]() -> const AuthProvider * { return authRef.data(); },
        [this]() -> QCoro::Task<void> { return list_->refreshSilently(); });
}

RootUsersScreenState::~RootUsersScreenState()
{
    searchTimer_.stop();
    // The list is a child that the QObject base deletes only after this class's members are gone,
    // so it is disposed while they still exist.
    list_->dispose();
}

void RootUsersScreenState::setSearch(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    // Starting a running timer restarts it: changes at 0, 200 and 300 ms give one load at 650 ms.
    searchTimer_.start();
    Q_EMIT changed();
}

void RootUsersScreenState::setRoleFilter(const QString &key)
{
    // An empty key is ignored, so the filter holds a real key or "all", which loadUsers() relies
    // on.
    if (key.isEmpty() || key == roleFilter_)
        return;
    roleFilter_ = key;
    Q_EMIT changed();
    load();
}

void RootUsersScreenState::setStatusFilter(const QString &key)
{
    if (key.isEmpty() || key == statusFilter_)
        return;
    statusFilter_ = key;
    Q_EMIT changed();
    load();
}

QVariantList RootUsersScreenState::roleFilters() const
{
    return table({{"all", "Tous rôles"},
                  {"individual", "Clients"},
                  {"superuser", "Superutilisateurs"},
                  {"merchant", "Marchands"},
                  {"agency", "Agents cabine"},
                  {"agency_admin", "Admin agence"},
                  {"bank_staff", "Guichetiers"},
                  {"bank_admin", "Admin banque"},
                  {"admin", "Admin"},
                  {"superadmin", "Superadmin"},
                  {"root", "Root"}});
}

QVariantList RootUsersScreenState::statusFilters() const
{
    return table({{"all", "Tous statuts"}, {"active", "Actifs"}, {"banned", "Bannis"}});
}

QVariantList RootUsersScreenState::rows() const
{
    QVariantList out;
    // A row that is not a JSON object becomes an empty map, so positions here still match those in
    // the list.
    for (const OrderedJson &row : list_->items())
        out.append(row.toQJson().toObject().toVariantMap());
    return out;
}

bool RootUsersScreenState::spinnerShown() const
{
    // While loading, 0 rows show the spinner and 50 rows the progress; 0 rows without a load show
    // the empty state. At most one of the three is true.
    return list_->isLoading() && list_->count() == 0;
}

bool RootUsersScreenState::progressShown() const
{
    return list_->isLoading() && list_->count() > 0;
}

bool RootUsersScreenState::emptyShown() const
{
    return !list_->isLoading() && list_->count() == 0;
}

bool RootUsersScreenState::searchBusy() const
{
    return list_->isLoading();
}

QCoro::Task<void> RootUsersScreenState::loadUsers()
{
    // This load already takes the latest text, so a timer left running would only repeat it.
    searchTimer_.stop();
    if (!root_)
        co_return;
    // The criteria are copied, so the loader keeps asking with the same ones even if the user
    // types or filters in between.
    const QString search = search_.trimmed();
    const QString role = roleFilter_;
    const QString status = statusFilter_;
    QPointer<RootProvider> holder = root_;
    AdminPageController::Loader loader = [holder, search, role, status](qint64 offset, qint64 limit) -> QCoro::Task<OrderedJson> {
        if (!holder)
            throw std::logic_error("Session terminée");
        std::optional<QString> roleSent;
        std::optional<QString> searchSent;
        std::optional<QString> statusSent;
        if (role != u"all")
            roleSent = role;
        if (!search.isEmpty())
            searchSent = search;
        if (status != u"all")
            statusSent = status;
        return holder->readUsersPage(limit, offset, roleSent, searchSent, statusSent);
    };
    // " ali " with the merchant role and no status gives "ali|merchant|all"; "all" stays in the
    // key although it is not sent.
    const QString queryKey = search + u'|' + role + u'|' + status;
    co_await list_->reload(QStringLiteral("users"), std::move(loader), queryKey);
}

void RootUsersScreenState::load()
{
    loadUsers();
}

void RootUsersScreenState::submitSearch()
{
    // Text typed during a load is not lost: its own timer still loads it.
    if (list_->isLoading())
        return;
    load();
}

void RootUsersScreenState::clearSearch()
{
    if (list_->isLoading())
        return;
    // Written directly and not through setSearch(), which would also start the delay timer.
    search_.clear();
    Q_EMIT changed();
    load();
}
