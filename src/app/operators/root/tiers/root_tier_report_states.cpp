/*
 * Holds the paged lists of two tabs, holders' premium requests and paid migrations. The shared
 * load() checks the viewer, keeps the loading flag and error text, and leaves fetching and merging
 * one page to each tab's readPage(). A reload starts at offset 0 and replaces the list; loadMore()
 * continues at nextOffset_. The requests tab adds a review: it reads the request's page again,
 * asks for the dialog, and stays in review until reviewClosed() reports how it ended.
 */
#include "root_tier_report_states.h"

#include "client/core/http_client.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_tier_review.h"
#include "root_tier_texts.h"

#include <QHash>

using RootTierTexts::textOf;

RootTierTabState::RootTierTabState(QObject *parent)
    : QObject(parent)
{
    if (HttpClient *client = RootTierViewer::client())
        service_ = std::make_unique<RootAccountTiersService>(*client);
}

RootTierTabState::~RootTierTabState() = default;

void RootTierTabState::setActorId(const QString &actorId)
{
    if (actorId == actorId_)
        return;
    actorId_ = actorId;
    Q_EMIT changed();
}

void RootTierTabState::setViewerScope(const QString &scope)
{
    if (scope == viewerScope_)
        return;
    viewerScope_ = scope;
    Q_EMIT changed();
}

QVariantList RootTierTabState::tiers() const
{
    return RootTierTexts::toVariantList(tiers_);
}

void RootTierTabState::setTiers(const QVariantList &tiers)
{
    tiers_ = RootTierTexts::fromVariantList(tiers);
    Q_EMIT changed();
}

// False without a service, so code behind this check may use service_. The scope is compared again
// after each wait, since the viewer can change while a page is being read.
bool RootTierTabState::isCurrent() const
{
    return service_ && !viewerScope_.isEmpty() && viewerScope_ == rootTierViewerScope();
}

QCoro::Task<void> RootTierTabState::load(bool append)
{
    if (!isCurrent())
        co_return;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    QPointer<RootTierTabState> self(this);
    try {
        QCoro::Task<bool> reading = readPage(append);
        // False means the tab is gone or its viewer changed during the reading, so no member may
        // be touched from here on.
        if (!co_await std::move(reading))
            co_return;
    } catch (...) {
        if (!self || !isCurrent())
            co_return;
        error_ = RootAccountTiersService::failure(std::current_exception());
    }
    loading_ = false;
    Q_EMIT changed();
}

void RootTierTabState::reload()
{
    QCoro::Task<void> running = load(false);
    Q_UNUSED(running);
}

// Calls made while a page is loading are dropped, so scrolling twice quickly asks for one page,
// not two.
void RootTierTabState::loadMore()
{
    if (loading_ || !hasMore_)
        return;
    QCoro::Task<void> running = load(true);
    Q_UNUSED(running);
}

// ---- holder requests -----------------------------------------------------

RootPremiumTierRequestsState::RootPremiumTierRequestsState(QObject *parent)
    : RootTierTabState(parent)
{
}

// Flattens the stored pages into one row per approval_id. A request can turn up on two pages when
// the list shifts between readings: it keeps its first place but takes the data and offset of the
// later page. If it is found at offsets 0 and 20, it stays near the top and runReview() reads
// offset 20.
QList<std::pair<OrderedJson, qint64>> RootPremiumTierRequestsState::requests() const
{
    QList<std::pair<OrderedJson, qint64>> unique;
    QHash<QString, qsizetype> places;
    for (const auto &[offset, rows] : pages_) {
        for (const OrderedJson &row : rows) {
            const QString id = row.value(u"approval_id").scalarText();
            const auto found = places.constFind(id);
            if (found != places.constEnd()) {
                unique[*found] = {row, offset};
            } else {
                places.insert(id, unique.size());
                unique.append({row, offset});
            }
        }
    }
    return unique;
}

QVariantList RootPremiumTierRequestsState::rows() const
{
    QVariantList list;
    for (const auto &[request, offset] : requests()) {
        const std::optional<OrderedJson> before = rootTierBefore(request);
        const std::optional<OrderedJson> after = rootTierAfter(request);
        list.append(QVariantMap{
            {QStringLiteral("approvalId"), request.value(u"approval_id").scalarText()},
            {QStringLiteral("title"), RootTierTexts::tierName(tiers_, before ? textOf(*before) : QString()) + QStringLiteral(" → ")
                                          + RootTierTexts::tierName(tiers_, after ? textOf(*after) : QString())},
            {QStringLiteral("requester"), rootTierText(request.value(u"requester_name"))},
            {QStringLiteral("account"),
             QStringLiteral("Compte · ") + rootTierText(rootTierPayload(request).value(u"account_number"))},
        });
    }
    return list;
}

QCoro::Task<bool> RootPremiumTierRequestsState::readPage(bool append)
{
    QPointer<RootPremiumTierRequestsState> self(this);
    QCoro::Task<RootPremiumTierRequestPage> reading = service_->premiumRequests(actorId_, append ? nextOffset_ : 0);
    const RootPremiumTierRequestPage page = co_await std::move(reading);
    if (!self || !isCurrent())
        co_return false;
    // Cleared only once the new page has arrived, so a failed reload leaves the old rows on view.
    if (!append)
        pages_.clear();
    bool replaced = false;
    // A page read again at the same offset takes the old one's place instead of being added twice.
    for (auto &stored : pages_) {
        if (stored.first == page.offset) {
            stored.second = page.requests;
            replaced = true;
        }
    }
    if (!replaced)
        pages_.append({page.offset, page.requests});
    // Advances by the page size, not by the rows received: offset 20 with limit 20 gives 40 even
    // if the page came back short.
    nextOffset_ = page.offset + page.limit;
    hasMore_ = page.hasMore;
    co_return true;
}

void RootPremiumTierRequestsState::review(const QString &approvalId)
{
    QCoro::Task<void> running = runReview(approvalId);
    Q_UNUSED(running);
}

// Takes the id by value, because the coroutine outlives the call that started it and a reference
// could dangle after the first wait.
QCoro::Task<void> RootPremiumTierRequestsState::runReview(QString approvalId)
{
    if (!isCurrent() || reviewing_ || loading_)
        co_return;
    std::optional<qint64> offset;
    for (const auto &[request, page] : requests())
        if (request.value(u"approval_id").scalarText() == approvalId)
            offset = page;
    // An id that is no longer listed has no page to read again, so nothing starts.
    if (!offset)
        co_return;
    reviewing_ = true;
    error_.clear();
    message_.clear();
    Q_EMIT changed();
    QPointer<RootPremiumTierRequestsState> self(this);
    try {
        // Reads the page again so that the dialog judges the request as it stands now, not as it
        // was when the list loaded.
        QCoro::Task<RootPremiumTierRequestPage> reading = service_->premiumRequests(actorId_, *offset);
        const RootPremiumTierRequestPage fresh = co_await std::move(reading);
        if (!self || !isCurrent())
            co_return;
        std::optional<OrderedJson> chosen;
        for (const OrderedJson &request : fresh.requests)
            if (!chosen && request.value(u"approval_id").scalarText() == approvalId)
                chosen = request;
        if (chosen) {
            // Kept for finishReview(), which takes the account to refresh from it after the list
            // has been cleared.
            reviewed_ = *chosen;
            Q_EMIT approvalDialogRequested(RootTierTexts::toVariant(*chosen));
            co_return; // reviewing lasts until the dialog closes
        }
        // The request has left its page: the whole list is read again from the start instead of
        // opening a dialog on old data.
        QCoro::Task<void> reloading = load(false);
        co_await std::move(reloading);
        if (!self || !isCurrent())
            co_return;
        // Set after load(), which clears error_ when it begins; a failure of the reload itself
        // takes precedence over this text.
        if (error_.isEmpty())
            error_ = QStringLiteral("La liste a changé. Vérifiez la demande actualisée.");
    } catch (...) {
        if (!self || !isCurrent())
            co_return;
        error_ = RootAccountTiersService::failure(std::current_exception());
    }
    reviewing_ = false;
    Q_EMIT changed();
}

// An empty status means the dialog closed without a decision: the list stays as it is and only the
// review ends.
void RootPremiumTierRequestsState::reviewClosed(const QString &status)
{
    QCoro::Task<void> running = finishReview(status);
    Q_UNUSED(running);
}

QCoro::Task<void> RootPremiumTierRequestsState::finishReview(QString status)
{
    if (!isCurrent() || !reviewing_)
        co_return;
    QPointer<RootPremiumTierRequestsState> self(this);
    if (!status.isEmpty()) {
        // Emptied before the reload, unlike in readPage(), so the decided request disappears at
        // once and does not come back if the reading fails.
        pages_.clear();
        // Any status other than "applied" gets the rejection text. load() clears error_ but not
        // message_, so this stays on view after the reload.
        message_ = status == u"applied" ? QStringLiteral("Demande validée. Le nouveau niveau a été appliqué.")
                                        : QStringLiteral("La demande du titulaire a été rejetée.");
        Q_EMIT changed();
        if (status == u"applied")
            Q_EMIT accountRefreshRequested(textOf(reviewed_.value(u"entity_id")));
        QCoro::Task<void> reloading = load(false);
        co_await std::move(reloading);
    }
    if (!self || !isCurrent())
        co_return;
    // Released last, so no other review can start while the list is being refreshed.
    reviewing_ = false;
    Q_EMIT changed();
}

// ---- paid migrations -----------------------------------------------------

RootPaidTierMigrationsState::RootPaidTierMigrationsState(QObject *parent)
    : RootTierTabState(parent)
{
}

QVariantList RootPaidTierMigrationsState::rows() const
{
    QVariantList list;
    for (const OrderedJson &migration : migrations_) {
        QStringList lines = RootTierTexts::migrationLines(tiers_, migration);
        // takeFirst() needs a non-empty list, so migrationLines() has to return at least the
        // title; the remaining lines become the details.
        const QString title = lines.takeFirst();
        list.append(QVariantMap{{QStringLiteral("operationId"), migration.value(u"operation_id").scalarText()},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("lines"), lines}});
    }
    return list;
}

// Rows loaded so far against the service's total, such as "20 sur 57"; empty when nothing is
// loaded.
QString RootPaidTierMigrationsState::countText() const
{
    if (migrations_.isEmpty())
        return QString();
    return QString::number(migrations_.size()) + QStringLiteral(" sur ") + QString::number(total_);
}

QCoro::Task<bool> RootPaidTierMigrationsState::readPage(bool append)
{
    QPointer<RootPaidTierMigrationsState> self(this);
    QCoro::Task<RootTierMigrationPage> reading = service_->migrations(actorId_, append ? nextOffset_ : 0);
    const RootTierMigrationPage page = co_await std::move(reading);
    if (!self || !isCurrent())
        co_return false;
    // Rows may move between pages while the list grows, so the joined list is reduced to one row
    // per operation_id. A reload replaces everything and needs no merging.
    if (append) {
        QList<OrderedJson> joined = migrations_;
        joined.append(page.migrations);
        migrations_ = RootTierTexts::uniqueBy(joined, u"operation_id");
    } else {
        migrations_ = page.migrations;
    }
    // Taken from the newest page, so the count follows a total that changes between readings.
    total_ = page.total;
    nextOffset_ = page.offset + page.limit;
    hasMore_ = page.hasMore;
    co_return true;
}
