/*
 * Feeds the tontine list page from the shared holder and runs its creation and invitation flows.
 * Loads are coroutines started by refresh() or the timer; the holder's changed signal makes the
 * page read its properties again. A flow begins by taking a generation from the guard, carries
 * that number through the sheet or scanner and the service call, and must hand it back with end()
 * on each way out, or flowRunning stays true. After each await the object may be gone and the
 * session may have changed, so both are tested before anything is shown.
 */
#include "tontines_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/json/ordered_json.h"
#include "foundation/shell/wallet_app.h"
#include "tontine_creation.h"
#include "tontine_provider.h"
#include "tontine_rules.h"
#include "group_page_refresh.h"
#include "holder_read.h"

#include <QTimer>

namespace {

double progressOf(const QVariant &value)
{
    bool ok = false;
    const double read = value.toString().trimmed().toDouble(&ok);
    if (!ok || !(read == read))
        return 0;
    return qBound(0.0, read, 1.0);
}

QString shownText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

TontinesScreenState::TontinesScreenState(QObject *parent)
    : TontinesScreenState(WalletApp::current()
                              ? WalletApp::current()->holderAs<TontineProvider>(HolderSlot::tontines)
                              : nullptr,
                          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                          std::chrono::seconds(18), parent)
{
}

TontinesScreenState::TontinesScreenState(TontineProvider *holder, AuthProvider *auth,
                                         std::chrono::milliseconds refreshEvery, QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
    , guard_(auth)
{
    if (holder_) {
        connect(holder_, &TontineProvider::changed, this, &TontinesScreenState::changed);
        connect(holder_, &TontineProvider::wasReset, this, [this] {
            // The reload waits for the event loop, so it does not start inside the holder's own
            // reset signal. With this as context, the call is dropped if the page is destroyed
            // first.
            QTimer::singleShot(0, this, [this] {
                if (pageCurrent_ && guard_.isCurrent(guard_.generation()))
                    refresh();
            });
        });
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &TontinesScreenState::sessionChanged);
    timer_ = new QTimer(this);
    timer_->setInterval(refreshEvery);
    connect(timer_, &QTimer::timeout, this, &TontinesScreenState::tick);
    timer_->start();
    // After the first frame: the first visible load.
    QTimer::singleShot(0, this, [this] {
        if (guard_.isCurrent(guard_.generation()))
            refresh();
    });
}

TontinesScreenState::~TontinesScreenState() = default;

void TontinesScreenState::sessionChanged()
{
    // The guard must be updated before the signal, because sheetStale is read from it as soon as
    // the page reacts.
    guard_.update();
    Q_EMIT changed();
}

QVariantList TontinesScreenState::rows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const QVariant &entry : holder_->tontines()) {
        const QVariantMap t = entry.toMap();
        // Only a missing status key means open; a status that is present but null passes an empty
        // text to the label and role rules.
        const QString status = t.contains(QStringLiteral("status")) ? shownText(t.value("status")) : QStringLiteral("open");
        const QString name = shownText(t.value("name"));
        out.append(QVariantMap{
            {"tontineId", shownText(t.value("tontine_id"))},
            {"name", name.isEmpty() ? QStringLiteral("Tontine") : name},
            {"statusLabel", TontineRules::statusLabel(status)},
            {"statusRole", TontineRules::statusRole(status)},
            {"line", TontineRules::money(t.value("contribution_amount")) + u' ' + shownText(t.value("currency"))
                         + QStringLiteral(" par membre - ") + shownText(t.value("member_count"))
                         + QStringLiteral(" membres")},
            {"progress", progressOf(t.value("cycle_progress"))},
            {"cycleText", QStringLiteral("Cycle ") + shownText(t.value("current_cycle")) + u'/'
                              + shownText(t.value("cycle_count"))},
            {"dueText", QStringLiteral("A payer: ") + TontineRules::money(t.value("my_pending_amount"))},
        });
    }
    return out;
}

int TontinesScreenState::groupCount() const
{
    return holder_ ? int(holder_->tontines().size()) : 0;
}

int TontinesScreenState::activeCount() const
{
    int count = 0;
    if (holder_) {
        for (const QVariant &entry : holder_->tontines())
            count += entry.toMap().value(QStringLiteral("status")).toString() == u"active" ? 1 : 0;
    }
    return count;
}

QString TontinesScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

bool TontinesScreenState::showLoading() const
{
    // With an empty list, isBusy() picks either this or showEmpty(), never both. Once there are
    // rows neither shows, so a reload keeps the cards on screen.
    return holder_ && holder_->isBusy() && holder_->tontines().isEmpty();
}

bool TontinesScreenState::showEmpty() const
{
    return holder_ && !holder_->isBusy() && holder_->tontines().isEmpty();
}

void TontinesScreenState::refresh()
{
    // A QCoro task starts running at once and goes on after its Task object is destroyed, so the
    // local can be dropped here. The same holds for the other tasks started in this class.
    QCoro::Task<void> loading = load(false);
    Q_UNUSED(loading);
}

void TontinesScreenState::tick()
{
    // A silent reload is skipped while a flow holds the guard or another route is on top. A
    // skipped tick is not made up for; the next interval tries again.
    if (!holder_ || guard_.busy() || !pageCurrent_ || !guard_.isCurrent(guard_.generation()))
        return;
    if (!groupPageMayRefresh(auth_))
        return;
    QCoro::Task<void> loading = load(true);
    Q_UNUSED(loading);
}

QCoro::Task<void> TontinesScreenState::load(bool silent)
{
    if (!holder_)
        co_return;
    // The page can be closed while the load is waiting, so members are touched after the await
    // only through this check.
    const QPointer<TontinesScreenState> self(this);
    if (!silent)
        setRefreshing(true);
    try {
        co_await holder_->loadTontines(silent);
    } catch (...) {
        // The holder keeps its failures in its error text.
    }
    if (self && !silent)
        setRefreshing(false);
}

void TontinesScreenState::setRefreshing(bool refreshing)
{
    refreshing_ = refreshing;
    Q_EMIT changed();
}

// The generation kept in flow_ links the later submitCreation() or cancelCreation() to this start.
// Without it both do nothing.
void TontinesScreenState::startCreation()
{
    const std::optional<qint64> g = guard_.begin();
    if (!g)
        return;
    flow_ = g;
    createErrors_.clear();
    Q_EMIT changed();
    Q_EMIT creationRequested();
}

QVariantMap TontinesScreenState::creationDefaults() const
{
    return TontineCreation::defaults();
}

bool TontinesScreenState::creationShows(const QVariantMap &form, const QString &field) const
{
    return TontineCreation::shows(form, field);
}

bool TontinesScreenState::submitCreation(const QVariantMap &form)
{
    // Refused fields leave the flow open, so the sheet can be corrected and submitted again under
    // the same generation. True means only that the request was started; its outcome arrives later
    // through notice() or navigate().
    if (!flow_ || !guard_.isCurrent(*flow_))
        return false;
    createErrors_ = TontineCreation::errors(form);
    if (!createErrors_.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    const qint64 g = *flow_;
    OrderedJson body = TontineCreation::body(form);
    QCoro::Task<void> creating = create(g, std::move(body));
    Q_UNUSED(creating);
    return true;
}

void TontinesScreenState::cancelCreation()
{
    if (!flow_)
        return;
    guard_.end(*flow_);
    flow_.reset();
    Q_EMIT changed();
}

// The body is taken by value because a coroutine keeps its parameters across suspension, while a
// reference to the caller's local would dangle.
QCoro::Task<void> TontinesScreenState::create(qint64 generation, OrderedJson body)
{
    const QPointer<TontinesScreenState> self(this);
    std::optional<QVariantMap> created;
    try {
        if (holder_)
            created = co_await holder_->createTontine(std::move(body));
    } catch (...) {
        created.reset();
    }
    if (!self)
        co_return;
    // Read before end() gives the generation back. If the session changed meanwhile, the flow is
    // still released, but no notice or navigation from the earlier session appears.
    const bool current = guard_.isCurrent(generation);
    guard_.end(generation);
    flow_.reset();
    Q_EMIT changed();
    if (!current)
        co_return;
    if (!created) {
        // Told from what the write did: a refusal in the service's words, a
        // creation not confirmed as such, never a failure.
        const WriteOutcome outcome = holder_ ? holder_->lastOutcome() : WriteOutcome::notConfirmed();
        const QString fallback = errorText().isEmpty() ? QStringLiteral("Creation impossible.") : errorText();
        // Applied without the record to open: told as done, in the
        // service's words (the list shows it).
        const HolderTold told = holderTold(outcome, QString(), fallback);
        Q_EMIT notice(told.text, told.refused(), told.tone);
        co_return;
    }
    Q_EMIT navigate(QStringLiteral("/tontines/") + created->value(QStringLiteral("tontine_id")).toString());
}

void TontinesScreenState::setPageCurrent(bool current)
{
    // Returning to the page does not load by itself; it lets the next tick through again.
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
}

void TontinesScreenState::startScan()
{
    const std::optional<qint64> g = guard_.begin();
    if (!g)
        return;
    scanFlow_ = g;
    Q_EMIT changed();
    Q_EMIT scanRequested();
}

void TontinesScreenState::joinScanned(const QString &payload, bool isTontineInvitation)
{
    if (!scanFlow_)
        return;
    const qint64 g = *scanFlow_;
    // Cleared before anything else, so a second payload, or a cancelScan() when the scanner closes
    // after reading, finds no flow and cannot end the join under way.
    scanFlow_.reset();
    if (!guard_.isCurrent(g)) {
        guard_.end(g);
        Q_EMIT changed();
        return;
    }
    if (!isTontineInvitation) {
        guard_.end(g);
        Q_EMIT changed();
        Q_EMIT notice(QStringLiteral("QR tontine invalide."), true);
        return;
    }
    // The generation passes to join(), which from here on is responsible for ending it.
    QCoro::Task<void> joining = join(g, payload);
    Q_UNUSED(joining);
}

void TontinesScreenState::cancelScan()
{
    if (!scanFlow_)
        return;
    guard_.end(*scanFlow_);
    scanFlow_.reset();
    Q_EMIT changed();
}

void TontinesScreenState::joinWith(const QString &payload)
{
    const std::optional<qint64> g = guard_.begin();
    if (!g)
        return;
    // begin() has made flowRunning true, so the page is told before the request starts.
    Q_EMIT changed();
    QCoro::Task<void> joining = join(*g, payload);
    Q_UNUSED(joining);
}

QCoro::Task<void> TontinesScreenState::join(qint64 generation, QString payload)
{
    const QPointer<TontinesScreenState> self(this);
    // Repeated here because joinWith() brings text no scanner has classified. Case and outer
    // spaces are ignored, so " ZORVANE:TONTINE:42" passes, but the holder receives the payload as
    // it was read.
    if (!payload.trimmed().startsWith(QStringLiteral("zorvane:tontine:"), Qt::CaseInsensitive)) {
        guard_.end(generation);
        Q_EMIT changed();
        Q_EMIT notice(QStringLiteral("QR tontine invalide."), true);
        co_return;
    }
    bool joined = false;
    try {
        if (holder_)
            joined = co_await holder_->joinByQr(payload);
    } catch (...) {
        joined = false;
    }
    if (!self)
        co_return;
    const bool current = guard_.isCurrent(generation);
    guard_.end(generation);
    Q_EMIT changed();
    if (!current)
        co_return;
    // The notice is drawn from the holder's write outcome, which says more than the plain yes or
    // no.
    Q_UNUSED(joined);
    const WriteOutcome outcome = holder_ ? holder_->lastOutcome() : WriteOutcome::notConfirmed();
    const QString fallback = errorText().isEmpty() ? QStringLiteral("Echec.") : errorText();
    const HolderTold told = holderTold(outcome, QStringLiteral("Demande envoyee au gestionnaire."), fallback);
    Q_EMIT notice(told.text, told.refused(), told.tone);
}
