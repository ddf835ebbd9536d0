/*
 * Shapes the holder's one dashboard answer into what the root home shows. Each getter asks the
 * holder again through dashboard(), so no copy of the answer is kept here and changed() is all a
 * reader needs to follow. start() binds a holder, load() binds if needed and then requests, and
 * the holder's notifications come back through holderChanged(), which compares session epochs to
 * tell a new session from plain news.
 */
#include "root_dashboard_screen_state.h"

#include "root_home_hub.h"
#include "root_provider.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>

RootDashboardScreenState::RootDashboardScreenState(QObject *parent)
    : QObject(parent)
{
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr,
        []() -> const AuthProvider * { return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr; },
        [this]() -> QCoro::Task<void> {
            // The refresh expects a task even with no holder bound, so an empty coroutine that
            // ends at once stands in.
            if (!link_.holder)
                return []() -> QCoro::Task<void> { co_return; }();
            return link_.holder->refreshDashboardSilently();
        });
}

// Defined here because the header only forward-declares BackgroundPageRefresh, and unique_ptr
// needs the complete type to delete it.
RootDashboardScreenState::~RootDashboardScreenState() = default;

QStringList RootDashboardScreenState::tabs() const
{
    return RootHomeHub::tabTitles();
}

void RootDashboardScreenState::setCurrentTab(int tab)
{
    if (tab == currentTab_ || tab < 0 || tab >= RootHomeHub::tabTitles().size())
        return;
    currentTab_ = tab;
    Q_EMIT changed();
}

void RootDashboardScreenState::setHolder(RootProvider *holder)
{
    if (!link_.bind(holder, this, [this] { holderChanged(); }))
        return;
    // Taken at binding, so the first notification of the same session is not mistaken for a new
    // one.
    if (link_.holder)
        epoch_ = link_.holder->sessionEpoch();
    Q_EMIT changed();
}

void RootDashboardScreenState::start()
{
    if (!link_.holder)
        setHolder(RootProvider::current());
}

void RootDashboardScreenState::load()
{
    start();
    if (!link_.holder)
        return;
    // Set before the request, so a session change during the first load also loads again; before
    // any load() it only resets the tab.
    loaded_ = true;
    // Dropping the task does not stop it: a QCoro task runs on by itself.
    QCoro::Task<void> running = link_.holder->loadDashboard();
    Q_UNUSED(running);
}

void RootDashboardScreenState::holderChanged()
{
    // With epoch_ 3 and a holder at 4, the tab returns to 0 and 4 is stored, so later
    // notifications of session 4 only emit changed().
    if (link_.holder && link_.holder->sessionEpoch() != epoch_) {
        epoch_ = link_.holder->sessionEpoch();
        currentTab_ = 0;
        // The new session's dashboard, once the holder's notification is over.
        if (loaded_)
            QTimer::singleShot(0, this, [this] { load(); });
    }
    Q_EMIT changed();
}

QVariantMap RootDashboardScreenState::dashboard() const
{
    return link_.holder ? link_.holder->dashboardMap() : QVariantMap();
}

QVariantList RootDashboardScreenState::sectionLinks(const QString &section) const
{
    return RootHomeHub::sectionLinks(section);
}

bool RootDashboardScreenState::isLoading() const
{
    return link_.holder && link_.holder->isLoading();
}

QString RootDashboardScreenState::band() const
{
    if (!link_.holder)
        return QStringLiteral("none");
    // The error is tested before loading: while the holder still has one, a retry keeps showing
    // "stale" or "unavailable". An empty error text counts as none.
    if (link_.holder->error() && !link_.holder->error()->isEmpty())
        return link_.holder->hasDashboard() ? QStringLiteral("stale") : QStringLiteral("unavailable");
    if (link_.holder->isLoading() && !link_.holder->hasDashboard())
        return QStringLiteral("loading");
    return QStringLiteral("none");
}

QString RootDashboardScreenState::bandText() const
{
    const QString state = band();
    if (state == u"unavailable")
        return QStringLiteral("Indicateurs indisponibles");
    if (state == u"stale")
        return QStringLiteral("Derniers indicateurs connus");
    return {};
}

QVariantList RootDashboardScreenState::statistics() const
{
    const QVariant stats = dashboard().value(QStringLiteral("stats"));
    return RootHomeHub::statisticTiles(stats.typeId() == QMetaType::QVariantMap ? stats.toMap() : QVariantMap());
}

QVariantList RootDashboardScreenState::recent() const
{
    const QVariant list = dashboard().value(QStringLiteral("recent_operations"));
    return RootHomeHub::recentOperations(list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList());
}

QString RootDashboardScreenState::recentEmptyText() const
{
    if (!recent().isEmpty())
        return {};
    // A list that yields no rows means no activity; a missing key or another type means the
    // activity is unavailable.
    const QVariant list = dashboard().value(QStringLiteral("recent_operations"));
    return list.typeId() == QMetaType::QVariantList ? QStringLiteral("Aucune opération récente")
                                                    : QStringLiteral("Activité indisponible");
}

QVariantMap RootDashboardScreenState::dailyActivity() const
{
    const QVariant activity = dashboard().value(QStringLiteral("daily_activity"));
    return activity.typeId() == QMetaType::QVariantMap ? activity.toMap() : QVariantMap();
}

bool RootDashboardScreenState::opens(const QString &route) const
{
    return ScreenCatalogue::opens(route);
}
