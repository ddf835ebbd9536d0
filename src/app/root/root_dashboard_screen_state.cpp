/*
 * Presents the dashboard of a shared RootProvider to QML and keeps just the selected tab and the
 * session epoch for itself. load attaches the current holder when none is set and starts its
 * request; the holder's changed signal then comes back through holderChanged, which passes it on
 * so that QML reads the derived values again. A change of epoch in that signal means another
 * session, which resets the tab and loads again. A background refresher updates the same holder
 * silently.
 */
#include "root_dashboard_screen_state.h"

#include "root_home_hub.h"
#include "root_provider.h"
#include "shell/background_page_sync.h"
#include "shell/route_table.h"
#include "shell/wallet_app.h"

#include <QTimer>

RootDashboardScreenState::RootDashboardScreenState(QObject *parent)
    : QObject(parent)
{
    // The auth provider is looked up through WalletApp at each call instead of being stored, so
    // the refresher follows whichever application object is current.
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr,
        []() -> const AuthProvider * { return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr; },
        [this]() -> QCoro::Task<void> {
            // The callback must return a task even without a holder, so it returns one that
            // completes at once.
            if (!holder_)
                return []() -> QCoro::Task<void> { co_return; }();
            return holder_->refreshDashboardSilently();
        });
}

RootDashboardScreenState::~RootDashboardScreenState()
{
    disconnect(holderConnection_);
}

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
    if (holder == holder_)
        return;
    // Dropping the old connection first keeps a replaced holder from driving this page.
    disconnect(holderConnection_);
    holder_ = holder;
    if (holder_) {
        // Taking the epoch on attachment keeps the holder's first notification from being mistaken
        // for a session change.
        epoch_ = holder_->sessionEpoch();
        holderConnection_ = connect(holder_, &RootProvider::changed, this, &RootDashboardScreenState::holderChanged);
    }
    Q_EMIT changed();
}

// A holder that was set beforehand is kept; the current one is taken only when there is none.
void RootDashboardScreenState::start()
{
    if (!holder_)
        setHolder(RootProvider::current());
}

void RootDashboardScreenState::load()
{
    start();
    if (!holder_)
        return;
    // Set once a holder exists, and read in holderChanged: a page that never loaded does not start
    // a request when the session changes.
    loaded_ = true;
    // A QCoro task runs without being awaited, and letting go of the task object does not cancel
    // it; the result arrives through the holder's changed signal.
    QCoro::Task<void> running = holder_->loadDashboard();
    Q_UNUSED(running);
}

void RootDashboardScreenState::holderChanged()
{
    if (holder_ && holder_->sessionEpoch() != epoch_) {
        // Stored before the reload is queued, so further notifications of the same session do not
        // queue another.
        epoch_ = holder_->sessionEpoch();
        currentTab_ = 0;
        // The new session's dashboard, once the holder's notification is over.
        if (loaded_)
            QTimer::singleShot(0, this, [this] { load(); });
    }
    Q_EMIT changed();
}

QVariantMap RootDashboardScreenState::dashboard() const
{
    return holder_ ? holder_->dashboardMap() : QVariantMap();
}

QVariantList RootDashboardScreenState::sectionLinks(const QString &section) const
{
    return RootHomeHub::sectionLinks(section);
}

bool RootDashboardScreenState::isLoading() const
{
    return holder_ && holder_->isLoading();
}

// The error is tested before loading, so a retry after a failure keeps showing "stale" or
// "unavailable" while the holder still reports the error. A refresh without error over existing
// data shows no band.
QString RootDashboardScreenState::band() const
{
    if (!holder_)
        return QStringLiteral("none");
    if (holder_->error() && !holder_->error()->isEmpty())
        return holder_->hasDashboard() ? QStringLiteral("stale") : QStringLiteral("unavailable");
    if (holder_->isLoading() && !holder_->hasDashboard())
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

// Tells an empty activity from an absent one: an empty list gives "Aucune opération récente", a
// missing or mistyped value "Activité indisponible".
QString RootDashboardScreenState::recentEmptyText() const
{
    if (!recent().isEmpty())
        return {};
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
