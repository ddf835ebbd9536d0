/*
 * Fills three lists from TicketingService and turns them into QML rows on each property read. A
 * load goes through the guard, which hands out a generation; doLoad starts one fetch per tab and
 * stores the results only if that generation is still current. loadMore extends one tab from the
 * number of records it already holds, dropping repeats by identity. The transport flag picks the
 * endpoints, the routes and whether tab 0 counts as private. The route methods only return a path,
 * and opening it is left to the caller.
 */
#include "personal/ticketing/ticketing_screen_state.h"

#include "foundation/shell/launch_links.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/ticketing/ticketing_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QUrl>
#include <QTimer>

namespace {

// Encodes an id so that it stays one segment of a route: "a/b" becomes "a%2Fb" and adds no extra
// level.
QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

TicketingScreenState::TicketingScreenState(QObject *parent)
    : TicketingScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
}

TicketingScreenState::TicketingScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TicketingScreenState::changed);
    // Without a client there is no service, and load and loadMore then fetch nothing. It is
    // created before attach, so that a load the guard asks for from there on finds it.
    if (client)
        service_ = std::make_unique<TicketingService>(*client);
    guard_->attach(auth);
}

// Defined here because the header only forward-declares TicketingService, and unique_ptr needs the
// full type to delete it.
TicketingScreenState::~TicketingScreenState()
{
    guard_->dispose();
}

void TicketingScreenState::setTransport(bool transport)
{
    if (transport_ == transport)
        return;
    transport_ = transport;
    clearPrivate();
    // clearPrivate empties tab 0 only in transport mode. Going back to events, the old offers are
    // removed here, or they would show as events.
    lists_[0].clear();
    hasMore_[0] = false;
    Q_EMIT changed();
}

QVariantList TicketingScreenState::hasMore() const
{
    return {hasMore_[0], hasMore_[1], hasMore_[2]};
}

QVariantList TicketingScreenState::cards(int tab) const
{
    QVariantList list;
    // Tab 1 holds orders while tabs 0 and 2 hold events or offers, so the tab decides which text
    // function reads the record.
    for (const OrderedJson &item : lists_.at(tab))
        list.append(tab == 1 ? TicketingTexts::orderRow(item) : TicketingTexts::eventCard(item));
    return list;
}

void TicketingScreenState::clearPrivate()
{
    lists_[1].clear();
    lists_[2].clear();
    hasMore_[1] = false;
    hasMore_[2] = false;
    // Events in tab 0 come from a public read and may outlive the session. Transport offers are
    // read for an actor, so they go with it.
    if (transport_)
        lists_[0].clear();
    canPublish_ = false;
    Q_EMIT changed();
}

QCoro::Task<TicketingScreenState::Page> TicketingScreenState::fetch(int tab, QString actor, int offset) const
{
    Page page;
    if (transport_) {
        // Transport has no public read: signed out, each tab gets an empty page and no request is
        // sent.
        if (actor.isEmpty())
            co_return page;
        if (tab == 0) {
            page.items = co_await service_->transportOffers(actor, offset);
        } else if (tab == 1) {
            page.items = co_await service_->transportTickets(actor, offset);
        } else {
            const OrderedJson space = co_await service_->transportMine(actor, offset);
            const OrderedJson *publish = space.find(u"can_publish");
            // Anything but a boolean true counts as no right to publish. The optional is set in
            // this branch only; elsewhere it stays empty, which tells the callers to leave
            // canPublish_ alone.
            page.canPublish = publish && publish->isBool() && publish->toBool();
            // An operator space without the key is an empty tab, not an error. A key that holds
            // something other than an array still throws in listOf.
            if (space.find(u"events"))
                page.items = TicketingService::listOf(space, u"events");
        }
        co_return page;
    }
    if (tab == 0)
        page.items = co_await service_->events(offset);
    else if (tab == 1)
        page.items = co_await service_->tickets(actor, offset);
    else
        page.items = co_await service_->mine(actor, offset);
    co_return page;
}

void TicketingScreenState::load()
{
    const std::optional<qint64> generation = guard_->startLoad(service_ != nullptr);
    if (generation)
        doLoad(*generation, guard_->actorIdText());
}

QCoro::Task<> TicketingScreenState::doLoad(qint64 generation, QString actor)
{
    // The screen can be destroyed while an answer is awaited, so self is tested before a member is
    // touched again.
    QPointer<TicketingScreenState> self(this);
    // Carried out of the catch block so that success and failure both end in the same endLoad
    // call.
    std::exception_ptr failure;
    try {
        const bool personal = !actor.isEmpty();
        // All three at once; applied together once all have answered.
        QCoro::Task<Page> first = fetch(0, actor, 0);
        std::optional<QCoro::Task<Page>> second;
        std::optional<QCoro::Task<Page>> third;
        if (personal) {
            second.emplace(fetch(1, actor, 0));
            third.emplace(fetch(2, actor, 0));
        }
        Page offers = co_await std::move(first);
        Page tickets;
        Page own;
        if (personal) {
            tickets = co_await std::move(*second);
            own = co_await std::move(*third);
        }
        // A stale answer leaves before any list is changed. A failed fetch skips the assignments
        // too, so the three tabs keep what they held.
        if (!self || !guard_->current(generation))
            co_return;
        lists_[0] = std::move(offers.items);
        lists_[1] = std::move(tickets.items);
        lists_[2] = std::move(own.items);
        // A full page suggests more: 100 records set the flag, 99 clear it. If exactly 100 exist,
        // the next read comes back empty and clears it.
        for (int tab = 0; tab < 3; ++tab)
            hasMore_[tab] = lists_[tab].size() == TicketingService::pageSize;
        if (own.canPublish)
            canPublish_ = *own.canPublish;
        Q_EMIT changed();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        guard_->endLoad(generation, failure);
}

QString TicketingScreenState::identity(int tab, const OrderedJson &item) const
{
    // Names a record for the duplicate check in doLoadMore. A record without a usable id falls
    // back to its share link's token, prefixed so that it can't equal an id; with neither, the
    // result is empty.
    const OrderedJson *id = item.find(tab == 1 ? u"order_id" : u"event_id");
    if (id && !id->isNull() && !id->scalarText().isEmpty())
        return id->scalarText();
    const OrderedJson *share = item.find(u"share_url");
    const std::optional<QString> token = share && share->isString() ? TicketingLinks::tokenFrom(share->toString())
                                                                     : std::nullopt;
    return token ? QStringLiteral("token:") + *token : QString();
}

void TicketingScreenState::loadMore(int tab)
{
    // One flag serves all three tabs, so a second request waits for the first. Only tab 0 may be
    // extended while signed out.
    if (tab < 0 || tab > 2 || loadingMore_ || !service_ || (tab > 0 && !guard_->signedIn()))
        return;
    loadingMore_ = true;
    Q_EMIT changed();
    doLoadMore(guard_->generation(), guard_->actorIdText(), tab, int(lists_[tab].size()));
}

QCoro::Task<> TicketingScreenState::doLoadMore(qint64 generation, QString actor, int tab, int offset)
{
    return guard_->loadMore<Page>(
        generation, [this, actor, tab, offset] { return fetch(tab, actor, offset); },
        [this, tab](const Page &page) {
            QList<OrderedJson> &list = lists_[tab];
            QSet<QString> seen;
            for (const OrderedJson &item : list)
                seen.insert(identity(tab, item));
            seen.remove(QString());
            for (const OrderedJson &item : page.items) {
                const QString id = identity(tab, item);
                // Records without an identity can't be compared, so they are appended as they
                // come.
                if (!id.isEmpty() && seen.contains(id))
                    continue;
                // Also catches a record that appears twice within the new page.
                if (!id.isEmpty())
                    seen.insert(id);
                list.append(item);
            }
            // Counts what was received, not what was appended: 100 records with 3 repeats add 97
            // rows, and the flag stays true.
            hasMore_[tab] = page.items.size() == TicketingService::pageSize;
            if (page.canPublish)
                canPublish_ = *page.canPublish;
        },
        [this] {
            // Until this is reset, loadMore refuses every call.
            loadingMore_ = false;
            Q_EMIT changed();
        });
}

QString TicketingScreenState::routeOf(int tab, int index)
{
    if (tab < 0 || tab > 2 || index < 0 || index >= lists_[tab].size())
        return QString();
    const OrderedJson &item = lists_[tab].at(index);
    const QString eventId = item.value(u"event_id").scalarText();
    if (transport_)
        return eventId.isEmpty() ? QString() : QStringLiteral("/transport/") + segment(eventId);
    if (tab > 0)
        return eventId.isEmpty() ? QString() : QStringLiteral("/ticket-events/") + segment(eventId);
    const OrderedJson *share = item.find(u"share_url");
    // A public event opens through its share link, not its id, and the notice appears when no
    // route can be drawn from that link.
    const std::optional<QString> route =
        share && share->isString() ? TicketingLinks::destination(share->toString()) : std::nullopt;
    if (!route) {
        guard_->showNotice(unreadableEventText);
        return QString();
    }
    return *route;
}

QString TicketingScreenState::routeOfLink(const QString &text)
{
    const std::optional<QString> route = TicketingLinks::destination(text);
    if (!route) {
        guard_->showNotice(unknownLinkText);
        return QString();
    }
    return *route;
}

QString TicketingScreenState::routeOfCreated(const QVariantMap &created) const
{
    const QString eventId = created.value(QStringLiteral("event_id")).toString();
    if (eventId.isEmpty())
        return QString();
    return (transport_ ? QStringLiteral("/transport/") : QStringLiteral("/ticket-events/")) + segment(eventId);
}

QString TicketingScreenState::clipboardText() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void TicketingScreenState::returned()
{
    // Reloading starts again at offset 0, so pages added by loadMore are replaced by the first
    // one.
    if (!guard_->disposed())
        load();
}
