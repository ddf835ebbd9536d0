/*
 * Feeds a QML list of staff with searched, filtered pages and turns the loaded entries into
 * display rows. Search text and filters end in doLoad(), which hands the page controller a loader;
 * the loader asks the wallet service for a page and passes it through checkedPage() before the
 * controller gets it. The controller holds the items, the loading flags and the error text, and
 * its signal is passed on as changed() so that QML reads the computed properties again. The
 * session values captured in the constructor are never renewed, and usable() compares against them
 * before a load or a route.
 */
#include "root_personnel_screen_state.h"

#include "operators/admin/admin_page_controller.h"
#include "foundation/auth/auth_provider.h"
#include "client/wallet/wallet_service.h"
#include "personnel_rules.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QUrl>
#include <QVariantMap>

using namespace PersonnelRules;

namespace {

// Parameters are taken by value because the coroutine outlives the call that starts it: references
// would dangle after the first suspension. A malformed answer throws from here, so the controller
// sees it as a failed read and not as a page.
QCoro::Task<OrderedJson> readCheckedPage(std::shared_ptr<WalletService> service, QString viewer, qint64 limit,
                                         qint64 offset, std::optional<QString> search, std::optional<QString> role,
                                         std::optional<QString> status)
{
    OrderedJson answer = co_await service->rootPersonnelPage(viewer, limit, offset, search, role, status);
    co_return RootPersonnelScreenState::checkedPage(std::move(answer));
}

} // namespace

RootPersonnelScreenState::RootPersonnelScreenState(QObject *parent)
    : QObject(parent)
    , list_(new AdminPageController(this))
{
    WalletApp *app = WalletApp::current();
    root_ = RootProvider::current();
    auth_ = app ? app->authProvider() : nullptr;
    viewer_ = auth_ ? auth_->userIdText() : QString();
    // The epoch seen now is the one usable() tests later; -1 only stands in when there is no root
    // holder, and usable() then stops at root_ first.
    revision_ = root_ ? root_->sessionEpoch() : -1;
    if (app)
        service_ = std::make_shared<WalletService>(app->client(), false);
    if (root_) {
        // The lambda holds a QPointer, not the raw holder, so it gives an invalid QVariant once
        // the holder is destroyed.
        QPointer<RootProvider> root = root_;
        list_->bindSession(root_, [root] { return root ? QVariant(root->sessionEpoch()) : QVariant(); });
        root_->listen(this, [this] { Q_EMIT changed(); });
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootPersonnelScreenState::changed);
    connect(list_, &AdminPageController::changed, this, &RootPersonnelScreenState::changed);
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(searchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { load(); });
}

RootPersonnelScreenState::~RootPersonnelScreenState()
{
    searchTimer_.stop();
    list_->dispose();
}

// root_ is a QPointer and turns null with its object, so the test order matters: isCurrent() is
// reached only with a live holder.
bool RootPersonnelScreenState::usable() const
{
    return root_ && service_ && hasSession(auth_, viewer_) && root_->isCurrent(revision_);
}

void RootPersonnelScreenState::setSearch(const QString &text)
{
    if (text == search_)
        return;
    search_ = text.left(80);
    // Starting a running QTimer restarts it, so a burst of keys gives one load. Keys at 0, 200 and
    // 400 ms load once, at 750 ms.
    searchTimer_.start();
    Q_EMIT changed();
}

void RootPersonnelScreenState::setRoleFilter(const QString &key)
{
    if (key == roleFilter_ || (key != u"all" && !roleKeys().contains(key)))
        return;
    roleFilter_ = key;
    Q_EMIT changed();
    load();
}

void RootPersonnelScreenState::setStatusFilter(const QString &key)
{
    // A key counts as known when it has a label. "all" is accepted apart from that test, and
    // "unavailable" is refused even if it has a label.
    if (key == statusFilter_ || (statusLabel(key).isEmpty() && key != u"all") || key == u"unavailable")
        return;
    statusFilter_ = key;
    Q_EMIT changed();
    load();
}

QVariantList RootPersonnelScreenState::roleFilters() const
{
    return roleFilterOptions();
}

QVariantList RootPersonnelScreenState::statusFilters() const
{
    return statusFilterOptions();
}

OrderedJson RootPersonnelScreenState::checkedPage(OrderedJson answer)
{
    // An answer that isn't an object, or whose staff is missing or not an array, is refused; an
    // empty array passes and gives an empty registry.
    const OrderedJson *staff = answer.isObject() ? answer.find(u"staff") : nullptr;
    if (!staff || !staff->isArray())
        throw WalletDataFormatError(invalidRegistry);
    for (const OrderedJson &entry : staff->elements()) {
        if (!entry.isObject() || !staffNumber(entry.find(u"user_number")) || text(entry, u"user_id").isEmpty())
            throw WalletDataFormatError(invalidRegistry);
    }
    return answer;
}

// Rebuilt from the controller's items on each read. detailRoute() takes an index into those items,
// not into these rows, so the two agree only while no entry is skipped; checkedPage() keeps that
// true by refusing entries without a number.
QVariantList RootPersonnelScreenState::rows() const
{
    QVariantList list;
    for (const OrderedJson &entry : list_->items()) {
        const std::optional<int> number = staffNumber(entry.find(u"user_number"));
        if (!number)
            continue;
        const QString role = roleLabel(text(entry, u"user_type"));
        const QString status = statusLabel(text(entry, u"status"));
        QStringList active;
        if (const OrderedJson *assignments = entry.find(u"assignments"); assignments && assignments->isArray())
            for (const OrderedJson &assignment : assignments->elements())
                if (assignment.isObject() && text(assignment, u"status") == u"active")
                    active << text(assignment, u"entity_name");
        list.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("personnel-") + QString::number(*number)},
            {QStringLiteral("number"), *number},
            {QStringLiteral("userId"), text(entry, u"user_id")},
            {QStringLiteral("title"), QStringLiteral("N°") + QString::number(*number) + QStringLiteral(" · ") + name(entry, *number)},
            {QStringLiteral("subtitle"), (role.isEmpty() ? QStringLiteral("Rôle indisponible") : role) + QStringLiteral(" · ")
                                             + (status.isEmpty() ? QStringLiteral("Statut indisponible") : status)},
            {QStringLiteral("assignments"), active.isEmpty() ? QStringLiteral("Aucune affectation active") : active.join(QStringLiteral(" · "))},
        });
    }
    return list;
}

// Loading a further page doesn't count, so submitSearch() and clearSearch() still work while more
// rows are being fetched.
bool RootPersonnelScreenState::firstPageLoading() const
{
    return list_->isLoading() && !list_->isLoadingMore();
}

bool RootPersonnelScreenState::emptyShown() const
{
    // An error rules out the empty state, so a failed load is not shown as a registry without
    // staff.
    return !list_->isLoading() && list_->errorText().isEmpty() && list_->count() == 0;
}

void RootPersonnelScreenState::load()
{
    // A QCoro task starts at once and runs on after its Task object is destroyed, so dropping it
    // here cancels nothing.
    QCoro::Task<void> running = doLoad();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPersonnelScreenState::doLoad()
{
    if (!usable())
        co_return;
    // This load already carries the newest search text. A filter changed during the search delay
    // would otherwise be followed by a second, identical load.
    searchTimer_.stop();
    const QString search = search_.trimmed();
    const std::optional<QString> role = roleFilter_ == u"all" ? std::nullopt : std::optional<QString>(roleFilter_);
    const std::optional<QString> status = statusFilter_ == u"all" ? std::nullopt : std::optional<QString>(statusFilter_);
    // Local copies let the loader work without this object when the controller calls it for later
    // offsets, and keep those pages under the filters of the first one.
    std::shared_ptr<WalletService> service = service_;
    const QString viewer = viewer_;
    // Not a coroutine itself: the page read owns its values in its own frame.
    AdminPageController::Loader loader = [service, viewer, search, role, status](qint64 offset, qint64 limit) {
        return readCheckedPage(service, viewer, limit, offset,
                               search.isEmpty() ? std::nullopt : std::optional<QString>(search), role, status);
    };
    // Identifies the query by its three parts: search "ann", every role and active status give
    // "ann|all|active".
    const QString queryKey = search + u'|' + roleFilter_ + u'|' + statusFilter_;
    try {
        co_await list_->reload(QStringLiteral("staff"), std::move(loader), queryKey);
    } catch (...) {
        // The controller keeps its own error text; nothing more here.
    }
}

void RootPersonnelScreenState::submitSearch()
{
    if (firstPageLoading())
        return;
    searchTimer_.stop();
    load();
}

void RootPersonnelScreenState::clearSearch()
{
    if (firstPageLoading())
        return;
    searchTimer_.stop();
    search_.clear();
    Q_EMIT changed();
    load();
}

QString RootPersonnelScreenState::detailRoute(int index) const
{
    if (!usable() || index < 0 || index >= list_->items().size())
        return {};
    const OrderedJson &entry = list_->items().at(index);
    const std::optional<int> number = staffNumber(entry.find(u"user_number"));
    const QString userId = text(entry, u"user_id");
    if (!number || userId.isEmpty())
        return {};
    // Encoding keeps the user id in one path segment: number 12 with id "a/b" gives
    // "/root/personnel/12/a%2Fb".
    return QStringLiteral("/root/personnel/") + QString::number(*number) + u'/'
        + QString::fromUtf8(QUrl::toPercentEncoding(userId));
}
