#include "ticketing/ticket_event_screen_state.h"

#include "client/core/wallet_exception.h"
#include "shell/exact_money.h"
#include "shell/launch_links.h"
#include "shell/money_input.h"
#include "ticketing/ticketing_service.h"
#include "ticketing/ticketing_texts.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

namespace {

bool isTrue(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && value->isBool() && value->toBool();
}

QString textOf(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

// The objects of a list field; anything else counts as none.
QList<OrderedJson> mapsOf(const OrderedJson &object, QStringView key)
{
    QList<OrderedJson> items;
    const OrderedJson *list = object.find(key);
    if (!list || !list->isArray())
        return items;
    for (const OrderedJson &item : list->elements()) {
        if (item.isObject())
            items.append(item);
    }
    return items;
}

QVariantList variants(const QList<OrderedJson> &items)
{
    QVariantList list;
    for (const OrderedJson &item : items)
        list.append(item.toQJson().toVariant());
    return list;
}

} // namespace

TicketEventScreenState::TicketEventScreenState(QObject *parent)
    : TicketEventScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
}

TicketEventScreenState::TicketEventScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TicketEventScreenState::changed);
    if (client)
        service_ = std::make_unique<TicketingService>(*client);
    guard_->attach(auth);
}

TicketEventScreenState::~TicketEventScreenState()
{
    guard_->dispose();
}

void TicketEventScreenState::routeChanged()
{
    clearPrivate();
    // Set by the route before the first frame: the guard's first load
    // reads them. A later change reloads the new sheet after the frame.
    if (!started_)
        return;
    QPointer<TicketEventScreenState> self(this);
    guard_->beginLoad();
    QTimer::singleShot(0, this, [self] {
        if (self && !self->guard_->disposed())
            self->load();
    });
}

void TicketEventScreenState::setEventId(const QString &id)
{
    if (id == eventId_)
        return;
    eventId_ = id;
    routeChanged();
}

void TicketEventScreenState::setToken(const QString &token)
{
    if (token == token_)
        return;
    token_ = token;
    routeChanged();
}

void TicketEventScreenState::setTransport(bool transport)
{
    if (transport == transport_)
        return;
    transport_ = transport;
    routeChanged();
}

void TicketEventScreenState::clearPrivate()
{
    event_.reset();
    orders_.clear();
    staff_.clear();
    payouts_.clear();
    ordersHaveMore_ = false;
    staffHasMore_ = false;
    payoutsHaveMore_ = false;
    Q_EMIT changed();
}

QString TicketEventScreenState::currentEventId() const
{
    return event_ ? textOf(*event_, u"event_id") : QString();
}

void TicketEventScreenState::load()
{
    started_ = true;
    const qint64 generation = guard_->beginLoad();
    guard_->setError(std::nullopt);
    guard_->setLoading(true);
    if (!service_) {
        guard_->setLoading(false);
        return;
    }
    doLoad(generation, guard_->actorIdText());
}

QCoro::Task<> TicketEventScreenState::doLoad(qint64 generation, QString actor)
{
    QPointer<TicketEventScreenState> self(this);
    const bool signedIn = !actor.isEmpty();
    try {
        std::optional<OrderedJson> answer;
        if (token_.isEmpty()) {
            if (!signedIn) {
                clearPrivate();
            } else {
                QCoro::Task<OrderedJson> reading = transport_ ? service_->transportDetail(actor, eventId_)
                                                              : service_->detail(actor, eventId_);
                OrderedJson read = co_await std::move(reading);
                // The page may have closed while the detail was read.
                if (!self || !guard_->current(generation))
                    co_return;
                if (read.find(u"transport_mode") != nullptr && !transport_)
                    throw WalletException(wrongServiceText);
                if (read.find(u"transport_mode") == nullptr && transport_)
                    throw WalletException(wrongServiceText);
                answer = std::move(read);
            }
        } else {
            if (!TicketingLinks::validToken(token_))
                throw WalletException(TicketingLinks::invalidLinkText);
            const QString token = token_.toLower();
            QCoro::Task<OrderedJson> reading = signedIn ? service_->invite(actor, token) : service_->preview(token);
            OrderedJson read = co_await std::move(reading);
            if (!self || !guard_->current(generation))
                co_return;
            const std::optional<QString> confirmed = TicketingLinks::tokenFrom(textOf(read, u"share_url"));
            if (!confirmed || *confirmed != token)
                throw WalletException(mismatchText);
            answer = std::move(read);
        }
        if (!self || !guard_->current(generation))
            co_return;
        if (answer) {
            event_ = std::move(answer);
            Q_EMIT changed();
        }
        if (signedIn && event_) {
            const QString id = currentEventId();
            QCoro::Task<OrderedJson> ordering = page(List::Orders, actor, id, 0);
            const OrderedJson mine = co_await std::move(ordering);
            if (!self || !guard_->current(generation))
                co_return;
            orders_ = mapsOf(mine, u"orders");
            ordersHaveMore_ = isTrue(mine, u"has_more");
            Q_EMIT changed();
            if (isTrue(*event_, u"is_owner")) {
                const bool withPayouts = event_->value(u"payout_count").isNumber()
                    && event_->value(u"payout_count").numberText().toDouble() > 0;
                QCoro::Task<OrderedJson> staffing = page(List::Staff, actor, id, 0);
                const OrderedJson agents = co_await std::move(staffing);
                if (!self || !guard_->current(generation))
                    co_return;
                staff_ = mapsOf(agents, u"staff");
                staffHasMore_ = isTrue(agents, u"has_more");
                Q_EMIT changed();
                if (withPayouts) {
                    QCoro::Task<OrderedJson> paying = page(List::Payouts, actor, id, 0);
                    const OrderedJson paid = co_await std::move(paying);
                    if (!self || !guard_->current(generation))
                        co_return;
                    payouts_ = mapsOf(paid, u"payouts");
                    payoutsHaveMore_ = isTrue(paid, u"has_more");
                    Q_EMIT changed();
                }
            }
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    if (self && guard_->current(generation))
        guard_->setLoading(false);
}

QCoro::Task<OrderedJson> TicketEventScreenState::page(List list, QString actor, QString eventId, int offset) const
{
    if (list == List::Staff)
        co_return co_await service_->staff(actor, eventId, offset);
    if (list == List::Payouts)
        co_return co_await service_->payouts(actor, eventId, offset);
    if (transport_)
        co_return co_await service_->transportOrders(actor, eventId, offset);
    co_return co_await service_->orders(actor, eventId, offset);
}

void TicketEventScreenState::moreOrders()
{
    more(List::Orders);
}

void TicketEventScreenState::moreStaff()
{
    more(List::Staff);
}

void TicketEventScreenState::morePayouts()
{
    more(List::Payouts);
}

void TicketEventScreenState::more(List list)
{
    bool &loading = list == List::Orders ? loadingMoreOrders_ : list == List::Staff ? loadingMoreStaff_ : loadingMorePayouts_;
    if (loading || !guard_->signedIn() || !service_ || !event_)
        return;
    const QList<OrderedJson> &held = list == List::Orders ? orders_ : list == List::Staff ? staff_ : payouts_;
    loading = true;
    Q_EMIT changed();
    doMore(guard_->generation(), guard_->actorIdText(), currentEventId(), list, int(held.size()));
}

QCoro::Task<> TicketEventScreenState::doMore(qint64 generation, QString actor, QString eventId, List list, int offset)
{
    QPointer<TicketEventScreenState> self(this);
    const QStringView key = list == List::Orders ? u"orders" : list == List::Staff ? u"staff" : u"payouts";
    const QStringView identity = list == List::Orders ? u"order_id" : list == List::Staff ? u"mandate_id" : u"operation_id";
    try {
        QCoro::Task<OrderedJson> reading = page(list, actor, eventId, offset);
        const OrderedJson answer = co_await std::move(reading);
        if (self && guard_->current(generation)) {
            QList<OrderedJson> &held = list == List::Orders ? orders_ : list == List::Staff ? staff_ : payouts_;
            QSet<QString> seen;
            for (const OrderedJson &item : held)
                seen.insert(textOf(item, identity));
            for (const OrderedJson &item : mapsOf(answer, key)) {
                const QString id = textOf(item, identity);
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                held.append(item);
            }
            (list == List::Orders ? ordersHaveMore_ : list == List::Staff ? staffHasMore_ : payoutsHaveMore_) =
                isTrue(answer, u"has_more");
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    if (self && !guard_->disposed()) {
        (list == List::Orders ? loadingMoreOrders_ : list == List::Staff ? loadingMoreStaff_ : loadingMorePayouts_) = false;
        Q_EMIT changed();
    }
}

QVariantMap TicketEventScreenState::view() const
{
    if (!event_)
        return {};
    const OrderedJson &event = *event_;
    QVariantMap view = TicketingTexts::eventCard(event);
    view.insert(QStringLiteral("description"), textOf(event, u"description"));
    const OrderedJson *opens = event.find(u"checkin_opens_at");
    view.insert(QStringLiteral("opensLine"),
                (transport_ ? QStringLiteral("Début de validité") : QStringLiteral("Ouverture du contrôle"))
                    + QStringLiteral(" : ") + ticketDate(opens && !opens->isNull() ? *opens : event.value(u"starts_at"))
                    + QStringLiteral(" (Kinshasa)"));
    const QString organizer = textOf(event, u"organizer_display_name");
    view.insert(QStringLiteral("organizerLine"),
                (transport_ ? QStringLiteral("Compte de versement : ") : QStringLiteral("Organisateur : "))
                    + (organizer.isEmpty() ? QStringLiteral("Compte Zorvane identifié") : organizer));
    view.insert(QStringLiteral("staffConsent"), isTrue(event, u"staff_consent_required"));
    view.insert(QStringLiteral("terms"), TicketingTexts::terms(event));
    view.insert(QStringLiteral("owner"), isTrue(event, u"is_owner"));
    view.insert(QStringLiteral("canScan"), isTrue(event, u"can_scan"));
    view.insert(QStringLiteral("hasPanel"), event.find(u"paid_amount") != nullptr);
    view.insert(QStringLiteral("currency"), textOf(event, u"currency"));
    view.insert(QStringLiteral("paidAmount"), textOf(event, u"paid_amount"));
    view.insert(QStringLiteral("payableAmount"), textOf(event, u"payable_amount"));
    view.insert(QStringLiteral("protectedAmount"), textOf(event, u"protected_amount"));
    const OrderedJson *payout = event.find(u"payout");
    view.insert(QStringLiteral("payoutLine"), payout && payout->isObject()
                                                  ? QStringLiteral("Recettes versées · ") + textOf(*payout, u"operation_id")
                                                  : QString());
    QString heading = textOf(event, u"title");
    if (heading.isEmpty())
        heading = transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement");
    view.insert(QStringLiteral("heading"), heading);
    return view;
}

QVariantList TicketEventScreenState::categories() const
{
    QVariantList list;
    if (!event_)
        return list;
    const QString currency = textOf(*event_, u"currency");
    for (const OrderedJson &category : mapsOf(*event_, u"categories")) {
        const QString remaining = textOf(category, u"remaining");
        list.append(QVariantMap{
            {QStringLiteral("name"), textOf(category, u"name")},
            {QStringLiteral("line"), financialMoneyText(textOf(category, u"price"), currency) + QStringLiteral(" · ")
                                         + (remaining.isEmpty() ? QStringLiteral("—") : remaining)
                                         + QStringLiteral(" place(s) disponible(s)")},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::orders() const
{
    QVariantList list;
    for (const OrderedJson &order : orders_) {
        QStringList lines;
        lines << financialMoneyText(textOf(order, u"amount"), textOf(order, u"currency"))
              << QStringLiteral("État : ") + TicketingTexts::status(order.value(u"status"))
              << QStringLiteral("Compte d’origine : ") + textOf(order, u"source_account_label") + QStringLiteral(" · ")
                     + textOf(order, u"source_account_number")
              << QStringLiteral("Référence achat : ") + textOf(order, u"operation_id");
        if (order.find(u"refund_operation_id") && !textOf(order, u"refund_operation_id").isEmpty())
            lines << QStringLiteral("Remboursement : ") + textOf(order, u"refund_operation_id");
        list.append(QVariantMap{
            {QStringLiteral("orderId"), textOf(order, u"order_id")},
            {QStringLiteral("title"), textOf(order, u"category_name") + QStringLiteral(" · ") + textOf(order, u"quantity")
                                          + QStringLiteral(" billet(s)")},
            {QStringLiteral("lines"), lines},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::staff() const
{
    QVariantList list;
    for (const OrderedJson &mandate : staff_) {
        QString masked = textOf(mandate, u"account_masked");
        if (masked.isEmpty())
            masked = textOf(mandate, u"account_number_masked");
        const QString name = textOf(mandate, u"display_name");
        const QString state = isTrue(mandate, u"consent_required")
            ? QStringLiteral("À réattribuer après protection du compte organisateur")
            : isTrue(mandate, u"is_active") ? QStringLiteral("Actif") : QStringLiteral("Révoqué");
        list.append(QVariantMap{
            {QStringLiteral("title"), name.isEmpty() ? QStringLiteral("Compte Zorvane identifié") : name},
            {QStringLiteral("subtitle"), masked + QStringLiteral(" · ") + state},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::payouts() const
{
    return variants(payouts_);
}

QString TicketEventScreenState::shareToken() const
{
    return event_ ? TicketingLinks::tokenFrom(textOf(*event_, u"share_url")).value_or(QString()) : QString();
}

QString TicketEventScreenState::share()
{
    const QString token = shareToken();
    if (token.isEmpty())
        guard_->showNotice(unverifiableShareText);
    return token;
}
